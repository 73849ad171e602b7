---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A decimal amount with two places and no size limit; operators +, -, *, /, <, <= take big numbers, numbers and decimal texts on either side
---@class CBigInteger
---@field DECIMAL_COUNT integer (read-only) Decimal places kept (2)
---@field DECIMAL_COUNT_WHEN_TOSTRING string (read-only) Number format of the text form ("0.00")
---@field DECIMAL_FILL_IN string (read-only) Decimal digits shown for a whole value ("00")
---@field FACTOR integer (read-only) The stored integer is the value times this (100)
---@field UNITS_CHAR string[] (read-only) Unit suffixes of ToNumberWithUnits, smallest first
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

--- Equality with a big number or a decimal text
---@param other CBigInteger
---@return boolean
---@overload fun(self: CBigInteger, other: string): boolean
function CBigInteger:Equals(other) end

--- A hash; equal values hash equally
---@return integer
function CBigInteger:GetHashCode() end

--- True when greater than a big number, text or number
---@param other CBigInteger
---@return boolean
---@overload fun(self: CBigInteger, other: string): boolean
---@overload fun(self: CBigInteger, other: integer): boolean
---@overload fun(self: CBigInteger, other: number): boolean
function CBigInteger:Greater(other) end

--- True when at least a big number, text or number
---@param other CBigInteger
---@return boolean
---@overload fun(self: CBigInteger, other: string): boolean
---@overload fun(self: CBigInteger, other: integer): boolean
---@overload fun(self: CBigInteger, other: number): boolean
function CBigInteger:GreaterOrEqual(other) end

--- True when less than a big number, text or number
---@param other CBigInteger
---@return boolean
---@overload fun(self: CBigInteger, other: string): boolean
---@overload fun(self: CBigInteger, other: integer): boolean
---@overload fun(self: CBigInteger, other: number): boolean
function CBigInteger:Less(other) end

--- True when at most a big number, text or number
---@param other CBigInteger
---@return boolean
---@overload fun(self: CBigInteger, other: string): boolean
---@overload fun(self: CBigInteger, other: integer): boolean
---@overload fun(self: CBigInteger, other: number): boolean
function CBigInteger:LessOrEqual(other) end

--- True when not equal to a big number, text or number
---@param other CBigInteger
---@return boolean
---@overload fun(self: CBigInteger, other: string): boolean
---@overload fun(self: CBigInteger, other: integer): boolean
---@overload fun(self: CBigInteger, other: number): boolean
function CBigInteger:NotEqual(other) end

--- This over other on their whole parts, for progress bars (0 when far apart)
---@param other CBigInteger
---@return number
function CBigInteger:Proportion(other) end

--- Short text with a unit ("1.23K", "45.6aa"); the whole part only when isInteger
---@param isInteger? boolean
---@return string
function CBigInteger:ToNumberWithUnits(isInteger) end

--- Plain decimal text ("123.45"); the whole part only when isInteger
---@param isInteger? boolean
---@return string
function CBigInteger:ToString(isInteger) end

