---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Tweens of positions, rotations, scales, colours, texts and numbers for scripts
---@class CDoTweenHelper
---@overload fun(): CDoTweenHelper
CDoTweenHelper = {}

--- Orthographic size; luafunc(camera's node) at the end
---@param camera? Camera
---@param endValue number
---@param duration number
---@param luafunc function
---@return Tween?
function CDoTweenHelper:CameraOrthoSize(camera, endValue, duration, luafunc) end

--- Field of view (degrees); luaFunc() at the end
---@param camera? Camera
---@param endValue number
---@param duration number
---@param luaFunc function
---@return Tween?
function CDoTweenHelper:CameraSize(camera, endValue, duration, luaFunc) end

--- As Text; nil and nothing started when go has no CUIText
---@param go? Node
---@param to string
---@param duration number
---@param callBack function
---@param rich boolean
---@return Tween?
function CDoTweenHelper:ChineseText(go, to, duration, callBack, rich) end

--- Shakes the local position round where it stands and comes back (yoyo loops)
---@param go? Node
---@param duration number
---@param eType integer
---@param loopNum integer
---@param strength number
---@param vibrato integer
---@param randomness number
---@param luaFunc function
---@return Tween?
function CDoTweenHelper:DOShakePosition(go, duration, eType, loopNum, strength, vibrato, randomness, luaFunc) end

--- Size delta of the rectangle
---@param go? Node
---@param endValue Vector2
---@param etype integer
---@param duration number
---@param luafunc function
---@return Tween?
function CDoTweenHelper:DOSizeDelta(go, endValue, etype, duration, luafunc) end

--- The slider's value
---@param go? Node
---@param endValue number
---@param duration number
---@param luafunc function
---@return Tween?
function CDoTweenHelper:DoValue(go, endValue, duration, luafunc) end

--- A timer: luaFunc() after duration seconds
---@param args integer
---@param duration number
---@param luaFunc function
---@return Tween?
function CDoTweenHelper:Empty(args, duration, luaFunc) end

--- Alpha of the Image, or of the CUIText when there is no image
---@param go? Node
---@param to number
---@param duration number
---@param luafunc function
---@param delay number
---@return Tween?
function CDoTweenHelper:Fade(go, to, duration, luafunc, delay) end

--- Canvas-group alpha: (go, to, ease, duration, delay, fn) kills after fn; (go, to, duration, delay, fn) kills before fn
---@param ... any
function CDoTweenHelper:FadeGroup(...) end

--- Alpha, looped; a text always fades back and forth
---@param go? Node
---@param to number
---@param duration number
---@param loopNum integer
---@param luafunc function
---@param loopType integer
---@param delay number
---@return Tween?
function CDoTweenHelper:FadeLoop(go, to, duration, loopNum, luafunc, loopType, delay) end

--- Ends the tween if it is still alive, completing it first when complete
---@param tw? Tween
---@param complete boolean
function CDoTweenHelper:Kill(tw, complete) end

--- Ends every tween without completing it
function CDoTweenHelper:KillAll() end

--- Ends every tween of the object's transform and rectangle
---@param obj? Node
function CDoTweenHelper:KillGameObjectTween(obj) end

--- Ends every tween of the object's CUIText (completing them when isComplete)
---@param go? Node
---@param isComplete boolean
function CDoTweenHelper:KillUITextTween(go, isComplete) end

--- Local position to endvalue; luaFunc(go) then a kill at the end
---@param go? Node
---@param endvalue Vector3
---@param etype integer
---@param duration number
---@param luaFunc function
---@param delayTime number
---@param isFrom boolean
---@return Tween?
function CDoTweenHelper:LocalMove(go, endvalue, etype, duration, luaFunc, delayTime, isFrom) end

--- Local position, looped (loopType 0 restart, 1 yoyo, 2 incremental; -1 loops for ever)
---@param go? Node
---@param endvalue Vector3
---@param etype integer
---@param duration number
---@param loopNum integer
---@param luaFunc function
---@param delayTime number
---@param isFrom boolean
---@param loopType integer
---@return Tween?
function CDoTweenHelper:LocalMoveLoop(go, endvalue, etype, duration, loopNum, luaFunc, delayTime, isFrom, loopType) end

--- Anchored position of the rectangle; the completion always kills, after luafunc(go) if given
---@param go? Node
---@param endvalue Vector2
---@param etype integer
---@param duration number
---@param luafunc function
---@param delayTime number
---@param isFrom boolean
---@return Tween?
function CDoTweenHelper:Move(go, endvalue, etype, duration, luafunc, delayTime, isFrom) end

--- World position to endValue; luaFunc(go) then a kill at the end
---@param go? Node
---@param endValue Vector3
---@param eType integer
---@param duration number
---@param luaFunc function
---@param delayTime number
---@param isFrom boolean
---@return Tween?
function CDoTweenHelper:MoveXYZ(go, endValue, eType, duration, luaFunc, delayTime, isFrom) end

--- A number from start to final; updateFunc(value) on every update
---@param start number
---@param final number
---@param duration number
---@param updateFunc function
---@return Tween?
function CDoTweenHelper:Number(start, final, duration, updateFunc) end

--- Does nothing
---@param go? Node
function CDoTweenHelper:Pause(go) end

--- World rotation to Euler angles, the shortest way
---@param go? Node
---@param endValue Vector3
---@param eType integer
---@param duration number
---@param luaFunc function
---@param delayTime number
---@return Tween?
function CDoTweenHelper:Rotate(go, endValue, eType, duration, luaFunc, delayTime) end

--- World rotation, each loop turning on from the last
---@param go? Node
---@param endValue Vector3
---@param eType integer
---@param duration number
---@param loopNum integer
---@param luaFunc function
---@param delayTime number
---@return Tween?
function CDoTweenHelper:RotateLoop(go, endValue, eType, duration, loopNum, luaFunc, delayTime) end

--- Vertical normalised position of the scroll view (0 bottom, 1 top)
---@param go? Node
---@param endvalue number
---@param etype integer
---@param duration number
---@param luafunc function
---@param delayTime number
---@param isFrom boolean
---@return Tween?
function CDoTweenHelper:SCRMoveVertival(go, endvalue, etype, duration, luafunc, delayTime, isFrom) end

--- Local scale of the rectangle to (x, y, 0); the delay is not applied
---@param go? Node
---@param endvalue Vector2
---@param etype integer
---@param duration number
---@param luafunc function
---@param delayTime number
---@return Tween?
function CDoTweenHelper:ScaleXY(go, endvalue, etype, duration, luafunc, delayTime) end

--- Local scale to endvalue
---@param go? Node
---@param endvalue Vector3
---@param etype integer
---@param duration number
---@param luafunc function
---@param delayTime number
---@return Tween?
function CDoTweenHelper:ScaleXYZ(go, endvalue, etype, duration, luafunc, delayTime) end

--- Local scale, looped
---@param go? Node
---@param endvalue Vector3
---@param etype integer
---@param duration number
---@param loopNum integer
---@param luafunc function
---@param lType integer
---@param delay number
---@return Tween?
function CDoTweenHelper:ScaleXYZLoop(go, endvalue, etype, duration, loopNum, luafunc, lType, delay) end

--- Content x to -position (direction ~= 0) or y to position (direction 0); luaFunc() at the end
---@param rtContent? Object
---@param direction integer
---@param position number
---@param time number
---@param luaFunc function
function CDoTweenHelper:ScrollRectSlideTo(rtContent, direction, position, time, luaFunc) end

--- Types the CUIText out to `to`; characters not yet typed show as spaces; rich keeps tags whole
---@param go? Node
---@param to string
---@param duration number
---@param callBack function
---@param rich boolean
---@return Tween?
function CDoTweenHelper:Text(go, to, duration, callBack, rich) end

--- Colour of the Image, or of the CUIText when there is no image
---@param go? Node
---@param col Color
---@param duration number
---@param luafunc function
---@param delay number
---@return Tween?
function CDoTweenHelper:TweenColor(go, col, duration, luafunc, delay) end

--- Colour, looped
---@param go? Node
---@param col Color
---@param duration number
---@param loopNum integer
---@param luafunc function
---@param lType integer
---@param delay number
---@return Tween?
function CDoTweenHelper:TweenColorLoop(go, col, duration, loopNum, luafunc, lType, delay) end

