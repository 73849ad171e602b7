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
    self.gardener = panel:Find("gardener")
    self.tween = CDoTweenHelper()

    panel:Find("btnShop"):GetComponent("CUIButton"):AddClick(function() game:showShop() end)
    panel:Find("btnLang"):GetComponent("CUIButton"):AddClick(function() game:switchLanguage() end)
    panel:Find("btnConsole"):GetComponent("CUIButton"):AddClick(function() game:openConsole() end)

    -- Coins that fly on a harvest come from a pool: made once, reused for ever.
    local coinTemplate = panel:Find("coinTemplate")
    self.coinParent = panel
    CUnityObjectPoolMgr.Instance:CreateUnityObjectPool(coinTemplate, COIN_POOL, 4, 16)

    CEventMgr.Instance:RegisterEvent(events.harvest, function(gain) self:onHarvest(gain) end)
    return self
end

function gardenScreen:onHarvest(gain)
    self.counter.text = self.game.garden.coins:ToNumberWithUnits(false)
    if not self.visible then return end
    -- A chime from where the gardener stands, following him as he walks on.
    CAudioMgr.Instance:PlaySound3D("harvest", self.gardener, 1, 20, false, false)
    local coin = CUnityObjectPoolMgr.Instance:Allocate(COIN_POOL)
    if IsNull(coin) then return end
    coin:SetParent(self.coinParent, false)
    coin:SetActive(true)
    local rt = coin:GetComponent("RectTransform")
    local from = self.gardener:GetComponent("RectTransform").anchoredPosition
    rt.anchoredPosition = from
    -- Up to the counter, then back to the pool.
    self.tween:Move(coin, Vector2(-330, 690), 21, 0.45, function(go)
        go:SetActive(false)
        CUnityObjectPoolMgr.Instance:Recycle(COIN_POOL, go)
        self.tween:ScaleXYZ(self.coinIcon, Vector3(1, 1, 1), 1, 0.1, nil, 0)
    end, 0, false)
end

-- Frame step: the gardener walks a loop between the beds.
function gardenScreen:update(t)
    local rt = self.gardener:GetComponent("RectTransform")
    rt.anchoredPosition = Vector2(math.cos(t * 0.8) * 300, 50 + math.sin(t * 1.6) * 300)
end

return gardenScreen
