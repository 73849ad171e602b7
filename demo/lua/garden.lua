-- The game state: the coin total, what a harvest is worth, and the upgrades bought.
-- Amounts are big integers: the total soon outgrows machine integers.
local events = require("events")

local garden = {}
garden.__index = garden

garden.upgradeCount = 100000

function garden.new()
    local self = setmetatable({}, garden)
    self.coins = CBigInteger(1000)   -- a starting purse for the first upgrades
    self.perHarvest = CBigInteger("1.5")
    self.harvests = 0
    self.purchases = 0
    self.owned = {}   -- entry index -> count; sparse, most of the 100,000 are never bought
    self.timer = 0
    return self
end

-- Upgrade `index` (0-based) costs 100 * 10^(index / 20): ten times more every 20 entries,
-- so the last ones cost numbers some 5,000 digits long. Built from text, cheap to make.
function garden.price(index)
    local mantissa = math.floor(100 * 10 ^ ((index % 20) / 20))
    return CBigInteger(tostring(mantissa) .. string.rep("0", index // 20))
end

-- Fixed step: every 0.25 s a harvest, each worth 40% more than the last.
function garden:tick(step)
    self.timer = self.timer + step
    if self.timer < 0.25 then return end
    self.timer = self.timer - 0.25
    self.harvests = self.harvests + 1
    local gain = self.perHarvest
    self.coins = self.coins + gain
    self.perHarvest = self.perHarvest * "1.4"
    CEventMgr.Instance:BroadcastEvent(events.harvest, false, gain)
end

-- Buys upgrade `index` if the coins reach; each one adds a tenth of its price to a harvest.
function garden:buy(index)
    local price = garden.price(index)
    if self.coins < price then return false end
    self.coins = self.coins - price
    self.perHarvest = self.perHarvest + price / 10
    self.owned[index] = (self.owned[index] or 0) + 1
    self.purchases = self.purchases + 1
    CEventMgr.Instance:BroadcastEvent(events.purchase, false, { index = index, price = price })
    return true
end

return garden
