---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A decimal amount with two places and no size limit; operators +, -, *, /, <, <= take big numbers, numbers and decimal texts on either side
---@class CBigInteger
---@field DECIMAL_COUNT integer (read-only)
---@field DECIMAL_COUNT_WHEN_TOSTRING string (read-only)
---@field DECIMAL_FILL_IN string (read-only)
---@field FACTOR integer (read-only)
---@field UNITS_CHAR string[] (read-only)
---@overload fun(): CBigInteger
---@overload fun(value: CBigInteger): CBigInteger
---@overload fun(value: integer): CBigInteger
---@overload fun(value: number): CBigInteger
---@overload fun(value: string): CBigInteger
CBigInteger = {}

--- Equality with a big number, a text or a number: use it for big == 5, which Lua 5.4 answers false without asking (== compares a big number only with another big number)
---@param other CBigInteger
---@return boolean
---@overload fun(self: CBigInteger, other: string): boolean
---@overload fun(self: CBigInteger, other: integer): boolean
---@overload fun(self: CBigInteger, other: number): boolean
function CBigInteger:Equal(other) end

---@param p1 CBigInteger
---@return boolean
---@overload fun(self: CBigInteger, p1: string): boolean
function CBigInteger:Equals(p1) end

---@return integer
function CBigInteger:GetHashCode() end

---@param p1 CBigInteger
---@return boolean
---@overload fun(self: CBigInteger, p1: string): boolean
---@overload fun(self: CBigInteger, p1: integer): boolean
---@overload fun(self: CBigInteger, p1: number): boolean
function CBigInteger:Greater(p1) end

---@param p1 CBigInteger
---@return boolean
---@overload fun(self: CBigInteger, p1: string): boolean
---@overload fun(self: CBigInteger, p1: integer): boolean
---@overload fun(self: CBigInteger, p1: number): boolean
function CBigInteger:GreaterOrEqual(p1) end

---@param p1 CBigInteger
---@return boolean
---@overload fun(self: CBigInteger, p1: string): boolean
---@overload fun(self: CBigInteger, p1: integer): boolean
---@overload fun(self: CBigInteger, p1: number): boolean
function CBigInteger:Less(p1) end

---@param p1 CBigInteger
---@return boolean
---@overload fun(self: CBigInteger, p1: string): boolean
---@overload fun(self: CBigInteger, p1: integer): boolean
---@overload fun(self: CBigInteger, p1: number): boolean
function CBigInteger:LessOrEqual(p1) end

---@param p1 CBigInteger
---@return boolean
---@overload fun(self: CBigInteger, p1: string): boolean
---@overload fun(self: CBigInteger, p1: integer): boolean
---@overload fun(self: CBigInteger, p1: number): boolean
function CBigInteger:NotEqual(p1) end

---@param p1 CBigInteger
---@return number
function CBigInteger:Proportion(p1) end

---@param p1? boolean
---@return string
function CBigInteger:ToNumberWithUnits(p1) end

---@param p1? boolean
---@return string
function CBigInteger:ToString(p1) end

