---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A scrolling list that shows many entries with a few reused views
---@class CUIList : Component
---@field activeList table (read-only) Visible views by layout index (a new table each read)
---@field adsorbRange number Distance from the viewport's centre within which entries grow
---@field adsorbSize Vector2 Scale added at the centre, per axis (0.2: 1.2 times)
---@field direction integer Scroll axis: 0 vertical, 1 horizontal
---@field enabled boolean An enabled component of an active node gets its updates
---@field hideCount integer (read-only) Views waiting in the pool
---@field isAdsorb boolean Snaps to the nearest entry once a fling slows below m_RollSpeed
---@field isLoop boolean Endless: the entries repeat in both directions
---@field isScale boolean Grows the entries near the viewport's centre (adsorbRange, adsorbSize)
---@field mAdsorbDirection CUIList.EAdsorbDirection (read-only) Direction the list snaps towards after a drag
---@field m_AnimSpeed number Snap glide speed in pixels per second, default 100
---@field m_EndIndex integer (read-only) End of the live window of layout indexes
---@field m_IsDown boolean (read-only) True while the primary button or touch is held, wherever it pressed
---@field m_IsInit boolean (read-only) True once Init has run
---@field m_IsRolling boolean (read-only) Set when the content moves with speed; a snapping list clears it as its snap starts
---@field m_LoopVector3 Vector3 (read-only) Content position of the last snap target (an endless list also starts there)
---@field m_MaxIndex integer (read-only) Number of entries
---@field m_MaxVelocity number Speed an endless list keeps at most, in pixels per second, when it wraps; default 1000
---@field m_MousePos Vector3 (read-only) Pointer position at the last press
---@field m_PoolSize integer (read-only) Number of views made
---@field m_RollSpeed number Scroll speed in pixels per second below which snapping starts, default 500
---@field m_ScrollFirstPosition number (read-only) Endless lists: the scroll offset below which the content wraps by one copy
---@field m_ScrollLastPosition number (read-only) Endless lists: the scroll offset above which the content wraps by one copy
---@field m_StartIndex integer (read-only) First layout index of the live window (the viewport, plus bufferSize in CUINextList)
---@field m_hideItemIndex integer Layout index whose view is kept hidden, set during ItemToIndex (-1: none)
---@field spacing Vector2 Gap between entries in pixels (x across a horizontal list, y down a vertical one)
CUIList = {}

--- Calls fn(table) whenever the list scrolls (nil clears)
---@param fn? function
---@param table? table
function CUIList:BindValueChangedCallback(fn, table) end

--- Builds the list for num entries; the first call keeps the table whose `this` gets the show/hide calls
---@param num number
---@param listener? table
function CUIList:Init(num, listener) end

--- Scrolls to targetIndex while flying the startIndex view there, then calls callback
---@param startIndex integer
---@param targetIndex integer
---@param contentSpeed number
---@param itemSpeed number
---@param delay? number
---@param callback function
function CUIList:ItemToIndex(startIndex, targetIndex, contentSpeed, itemSpeed, delay, callback) end

--- Shows every visible entry again
function CUIList:RefreshAllItem() end

--- Shows one entry again if it is visible
---@param index integer
function CUIList:RefreshItemByItem(index) end

--- Scrolls to an entry (contentType 0 start edge, 1 centre, 2 end edge), then calls callback
---@param index integer
---@param contentType integer
---@param speed number
---@param ease integer
---@param delay? number
---@param callback function
function CUIList:RollToIndex(index, contentType, speed, ease, delay, callback) end

--- Resizes a rectangle about its pivot
---@param rect RectTransform
---@param size Vector2
function CUIList:SetRectTransformSize(rect, size) end

---@enum CUIList.EAdsorbDirection
CUIList.EAdsorbDirection = {
    PositiveDirection = 0,
    NegativeDirection = 1,
}

---@enum CUIList.EDirection
CUIList.EDirection = {
    Vertical = 0,
    Horizontal = 1,
}

--- One entry view of a list, reused as the list scrolls
---@class CUIList.Item
---@field go Node? (read-only) The view's node
---@field index integer (read-only) Data index it shows
---@field x number (read-only) Its last local x (horizontal lists)
---@field y number (read-only) Its last local y (vertical lists)
CUIList.Item = {}

