-- The shop screen: 100,000 upgrades in a virtualized list. A handful of recycled views
-- show whichever entries are in sight; each view's Buy button buys on a click and keeps
-- buying while held (long press).
local lang = require("lang")
local garden = require("garden")

local shopScreen = {}
shopScreen.__index = shopScreen

function shopScreen.new(game, root)
    local self = setmetatable({ game = game, root = root, shown = {}, views = {} }, shopScreen)
    local panel = root:Find("panel")
    self.panel = panel
    self.counter = panel:Find("coins"):GetComponent("CUIText")
    lang.bind(panel:Find("title"):GetComponent("CUIText"), "shopTitle")
    lang.bind(panel:Find("btnBack/label"):GetComponent("CUIText"), "back")
    lang.bind(panel:Find("btnLang/label"):GetComponent("CUIText"), "switch")
    panel:Find("btnBack"):GetComponent("CUIButton"):AddClick(function() game:showGarden() end)
    panel:Find("btnLang"):GetComponent("CUIButton"):AddClick(function() game:switchLanguage() end)
    self.list = panel:Find("list"):GetComponent("CUIList")
    self.list:Init(garden.upgradeCount, { this = self })
    return self
end

-- A view came into sight showing entry item.index; its button is wired once per view.
function shopScreen:onItemShow(item)
    local go = item.go
    self.shown[go.name] = item.index
    local view = self.views[go.name]
    if not view then
        view = {
            name = go:Find("name"):GetComponent("CUIText"),
            price = go:Find("price"):GetComponent("CUIText"),
            owned = go:Find("owned"):GetComponent("CUIText"),
            label = go:Find("btnBuy/label"):GetComponent("CUIText"),
        }
        self.views[go.name] = view
        local button = go:Find("btnBuy"):GetComponent("CUIButton")
        local buy = function() self:buy(go.name) end
        button:AddClick(buy)
        button:AddLongPress(buy)
    end
    self:fill(view, item.index)
end

function shopScreen:onItemHide(item)
    self.shown[item.go.name] = nil
end

function shopScreen:fill(view, index)
    view.name.text = lang.get("upgrade", index + 1)
    view.price.text = lang.get("price", garden.price(index):ToNumberWithUnits(false))
    view.owned.text = lang.get("owned", self.game.garden.owned[index] or 0)
    view.label.text = lang.get("buy")
end

function shopScreen:buy(viewName)
    local index = self.shown[viewName]
    if index == nil then return end
    self.game:buy(index)
    self:refresh()
end

-- Texts of every view in sight again (after a purchase or a language switch).
function shopScreen:refresh()
    for viewName, index in pairs(self.shown) do self:fill(self.views[viewName], index) end
    self.counter.text = self.game.garden.coins:ToNumberWithUnits(false)
end

return shopScreen
