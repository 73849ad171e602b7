-- The game state: a gardener walking between flower beds and a coin total.
local garden = {}
garden.__index = garden

-- Big amounts when the big-integer type is bound, plain numbers otherwise.
local function amount(text)
    if CBigInteger then return CBigInteger(text) end
    return tonumber(text)
end

local function shortForm(value)
    if CBigInteger and type(value) ~= "number" then return value:ToNumberWithUnits(false) end
    return string.format("%.2f", value)
end

function garden.new()
    local self = setmetatable({}, garden)
    self.coins = amount("0")
    self.perHarvest = amount("1.5")
    self.harvests = 0
    self.elapsed = 0
    self.node = Node("Gardener")
    self.node.transform.localPosition = Vector3(0, 0, 0)
    return self
end

-- Frame step: the gardener walks a circle around the beds.
function garden:grow(dt)
    self.elapsed = self.elapsed + dt
    local t = self.elapsed
    self.node.transform.localPosition = Vector3(math.cos(t) * 3, 0, math.sin(t) * 3)
end

-- Fixed step: every 0.25 s a harvest; each harvest is worth 40% more than the last.
function garden:tick(step)
    self.timer = (self.timer or 0) + step
    if self.timer >= 0.25 then
        self.timer = self.timer - 0.25
        self.harvests = self.harvests + 1
        self.coins = self.coins + self.perHarvest
        self.perHarvest = self.perHarvest * amount("1.4")
        -- A chime from where the gardener stands, following him as he walks on.
        if CAudioMgr then CAudioMgr.Instance:PlaySound3D("harvest", self.node, 1, 20, false, false) end
    end
end

function garden:report()
    local p = self.node.transform.localPosition
    return string.format("Coin Garden: frame %d, %d harvests, coins %s, gardener at (%.1f, %.1f)",
        Time.frameCount, self.harvests, shortForm(self.coins), p.x, p.z)
end

return garden
