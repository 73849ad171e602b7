-- The garden screen: the beds, the coin counter and the buttons to the shop, the language
-- switch and the debug console. Each harvest pops a coin from the pool towards the counter.
local lang = require("lang")
local events = require("events")

local gardenScreen = {}
gardenScreen.__index = gardenScreen

local COIN_POOL = "gardenCoin"

function gardenScreen.new(game, root)
    local self = setmetatable({ game = game, root = root }, gardenScreen)
    local panel = root:Find("panel")
    self.panel = panel
    self.counter = panel:Find("coins"):GetComponent("CUIText")
    lang.bind(panel:Find("title"):GetComponent("CUIText"), "title")
    lang.bind(panel:Find("btnShop/label"):GetComponent("CUIText"), "shop")
    lang.bind(panel:Find("btnLang/label"):GetComponent("CUIText"), "switch")
    self.coinIcon = panel:Find("coinIcon")
    self.tween = CDoTweenHelper()

    panel:Find("btnShop"):GetComponent("CUIButton"):AddClick(function() game:showShop() end)
    panel:Find("btnLang"):GetComponent("CUIButton"):AddClick(function() game:switchLanguage() end)
    panel:Find("btnConsole"):GetComponent("CUIButton"):AddClick(function() game:openConsole() end)

    -- Coins that fly on a harvest come from a pool: made once, reused for ever.
    local coinTemplate = panel:Find("coinTemplate")
    self.coinParent = panel
    CUnityObjectPoolMgr.Instance:CreateUnityObjectPool(coinTemplate, COIN_POOL, 4, 16)

    -- A burst of sparkles over the coin icon at every harvest (interface particles).
    local fx = panel:Find("fx")
    local ps = fx:AddComponent("ParticleSystem")
    ps.playOnAwake = false
    ps.loop = false
    ps.rateOverTime = 0
    ps.startLifetime = 0.5
    ps.startSpeed = 900
    ps.startSize = 20
    ps.startColor = Color(1, 0.95, 0.45, 1)
    ps.randomSeed = 23
    fx:AddComponent("CUIParticleSystem")
    ps:Play()
    self.sparkles = ps

    CEventMgr.Instance:RegisterEvent(events.harvest, function(gain) self:onHarvest(gain) end)
    return self
end

function gardenScreen:onHarvest(gain)
    self.counter.text = self.game.garden.coins:ToNumberWithUnits(false)
    if not self.visible then return end
    self.sparkles:Emit(12)
    -- The harvest is one gardener's: the chime sounds where he stands, the coin flies from him.
    local crowd = self.game.crowd
    local a = crowd.agents[(self.game.garden.harvests % #crowd.agents) + 1]
    CAudioMgr.Instance:PlaySound3D("harvest", Vector3(a.pos.x, a.pos.y, 0), 1, 20, false, false)
    local coin = CUnityObjectPoolMgr.Instance:Allocate(COIN_POOL)
    if IsNull(coin) then return end
    coin:SetParent(self.coinParent, false)
    coin:SetActive(true)
    local rt = coin:GetComponent("RectTransform")
    rt.anchoredPosition = Vector2(a.pos.x * 100, a.pos.y * 100)
    -- Up to the counter, then back to the pool.
    self.tween:Move(coin, Vector2(-330, 690), 21, 0.45, function(go)
        go:SetActive(false)
        CUnityObjectPoolMgr.Instance:Recycle(COIN_POOL, go)
        self.tween:ScaleXYZ(self.coinIcon, Vector3(1, 1, 1), 1, 0.1, nil, 0)
    end, 0, false)
end

return gardenScreen
