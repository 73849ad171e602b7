---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CDoTweenHelper
---@overload fun(): CDoTweenHelper
CDoTweenHelper = {}

---@param p1? Camera
---@param p2 number
---@param p3 number
---@param p4 function
---@return Tween?
function CDoTweenHelper:CameraOrthoSize(p1, p2, p3, p4) end

---@param p1? Camera
---@param p2 number
---@param p3 number
---@param p4 function
---@return Tween?
function CDoTweenHelper:CameraSize(p1, p2, p3, p4) end

---@param p1? Node
---@param p2 string
---@param p3 number
---@param p4 function
---@param p5 boolean
---@return Tween?
function CDoTweenHelper:ChineseText(p1, p2, p3, p4, p5) end

---@param p1? Node
---@param p2 number
---@param p3 integer
---@param p4 integer
---@param p5 number
---@param p6 integer
---@param p7 number
---@param p8 function
---@return Tween?
function CDoTweenHelper:DOShakePosition(p1, p2, p3, p4, p5, p6, p7, p8) end

---@param p1? Node
---@param p2 Vector2
---@param p3 integer
---@param p4 number
---@param p5 function
---@return Tween?
function CDoTweenHelper:DOSizeDelta(p1, p2, p3, p4, p5) end

---@param p1? Node
---@param p2 number
---@param p3 number
---@param p4 function
---@return Tween?
function CDoTweenHelper:DoValue(p1, p2, p3, p4) end

---@param p1 integer
---@param p2 number
---@param p3 function
---@return Tween?
function CDoTweenHelper:Empty(p1, p2, p3) end

---@param p1? Node
---@param p2 number
---@param p3 number
---@param p4 function
---@param p5 number
---@return Tween?
function CDoTweenHelper:Fade(p1, p2, p3, p4, p5) end

---@param ... any
function CDoTweenHelper:FadeGroup(...) end

---@param p1? Node
---@param p2 number
---@param p3 number
---@param p4 integer
---@param p5 function
---@param p6 integer
---@param p7 number
---@return Tween?
function CDoTweenHelper:FadeLoop(p1, p2, p3, p4, p5, p6, p7) end

---@param p1? Tween
---@param p2 boolean
function CDoTweenHelper:Kill(p1, p2) end

function CDoTweenHelper:KillAll() end

---@param p1? Node
function CDoTweenHelper:KillGameObjectTween(p1) end

---@param p1? Node
---@param p2 boolean
function CDoTweenHelper:KillUITextTween(p1, p2) end

---@param p1? Node
---@param p2 Vector3
---@param p3 integer
---@param p4 number
---@param p5 function
---@param p6 number
---@param p7 boolean
---@return Tween?
function CDoTweenHelper:LocalMove(p1, p2, p3, p4, p5, p6, p7) end

---@param p1? Node
---@param p2 Vector3
---@param p3 integer
---@param p4 number
---@param p5 integer
---@param p6 function
---@param p7 number
---@param p8 boolean
---@param p9 integer
---@return Tween?
function CDoTweenHelper:LocalMoveLoop(p1, p2, p3, p4, p5, p6, p7, p8, p9) end

---@param p1? Node
---@param p2 Vector2
---@param p3 integer
---@param p4 number
---@param p5 function
---@param p6 number
---@param p7 boolean
---@return Tween?
function CDoTweenHelper:Move(p1, p2, p3, p4, p5, p6, p7) end

---@param p1? Node
---@param p2 Vector3
---@param p3 integer
---@param p4 number
---@param p5 function
---@param p6 number
---@param p7 boolean
---@return Tween?
function CDoTweenHelper:MoveXYZ(p1, p2, p3, p4, p5, p6, p7) end

---@param p1 number
---@param p2 number
---@param p3 number
---@param p4 function
---@return Tween?
function CDoTweenHelper:Number(p1, p2, p3, p4) end

---@param p1? Node
function CDoTweenHelper:Pause(p1) end

---@param p1? Node
---@param p2 Vector3
---@param p3 integer
---@param p4 number
---@param p5 function
---@param p6 number
---@return Tween?
function CDoTweenHelper:Rotate(p1, p2, p3, p4, p5, p6) end

---@param p1? Node
---@param p2 Vector3
---@param p3 integer
---@param p4 number
---@param p5 integer
---@param p6 function
---@param p7 number
---@return Tween?
function CDoTweenHelper:RotateLoop(p1, p2, p3, p4, p5, p6, p7) end

---@param p1? Node
---@param p2 number
---@param p3 integer
---@param p4 number
---@param p5 function
---@param p6 number
---@param p7 boolean
---@return Tween?
function CDoTweenHelper:SCRMoveVertival(p1, p2, p3, p4, p5, p6, p7) end

---@param p1? Node
---@param p2 Vector2
---@param p3 integer
---@param p4 number
---@param p5 function
---@param p6 number
---@return Tween?
function CDoTweenHelper:ScaleXY(p1, p2, p3, p4, p5, p6) end

---@param p1? Node
---@param p2 Vector3
---@param p3 integer
---@param p4 number
---@param p5 function
---@param p6 number
---@return Tween?
function CDoTweenHelper:ScaleXYZ(p1, p2, p3, p4, p5, p6) end

---@param p1? Node
---@param p2 Vector3
---@param p3 integer
---@param p4 number
---@param p5 integer
---@param p6 function
---@param p7 integer
---@param p8 number
---@return Tween?
function CDoTweenHelper:ScaleXYZLoop(p1, p2, p3, p4, p5, p6, p7, p8) end

---@param p1? Object
---@param p2 integer
---@param p3 number
---@param p4 number
---@param p5 function
function CDoTweenHelper:ScrollRectSlideTo(p1, p2, p3, p4, p5) end

---@param p1? Node
---@param p2 string
---@param p3 number
---@param p4 function
---@param p5 boolean
---@return Tween?
function CDoTweenHelper:Text(p1, p2, p3, p4, p5) end

---@param p1? Node
---@param p2 Color
---@param p3 number
---@param p4 function
---@param p5 number
---@return Tween?
function CDoTweenHelper:TweenColor(p1, p2, p3, p4, p5) end

---@param p1? Node
---@param p2 Color
---@param p3 number
---@param p4 integer
---@param p5 function
---@param p6 integer
---@param p7 number
---@return Tween?
function CDoTweenHelper:TweenColorLoop(p1, p2, p3, p4, p5, p6, p7) end

