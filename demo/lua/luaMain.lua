-- Coin Garden: a tiny idle game that shows the framework's services at work.
-- Every half second a gardener harvests coins; the total grows past what machine integers
-- hold and is shown in the abbreviated form the interface uses.

local garden = require("garden")
-- Written when the content is published: which content version is running.
local okBuild, build = pcall(require, "build")

luaMain = {}

function luaMain:init()
    Debug.Log("Coin Garden: init, content " .. (okBuild and build.version or "unversioned")
        .. " (platform " .. tostring(CUtility.GetPlatform()) .. ", language "
        .. tostring(CUtility.GetSystemLanguage()) .. ")")
    self.garden = garden.new()
    self.nextReport = 0.5
    self:openSignboard()
end

-- The garden's signboard comes from the "garden/ui" bundle: a texture, a template and a text.
function luaMain:openSignboard()
    local res = CResourceMgr.Instance
    local sign = res:LoadResSync("garden/ui", "sign", "Texture")
    local welcome = res:LoadResSync("garden/ui", "welcome", "TextAsset")
    local template = res:LoadGameObject("garden/ui", "signboard")
    if IsNull(sign) or IsNull(welcome) or template == nil then
        Debug.LogWarning("Coin Garden: the signboard bundle is missing")
        return
    end
    local board = template:Instantiate()
    Debug.Log("Coin Garden: " .. welcome.text .. " (sign " .. sign.width .. "x" .. sign.height .. ", "
        .. board.name .. " with " .. board.transform.childCount .. " parts)")
    res:DebugInfo()
end

function luaMain:onUpdate()
    self.garden:grow(Time.deltaTime)
    if Time.time >= self.nextReport then
        self.nextReport = self.nextReport + 0.5
        Debug.Log(self.garden:report())
    end
end

function luaMain:onCoUpdate() end

function luaMain:onLateUpdate() end

function luaMain:onFixedUpdate()
    self.garden:tick(Time.fixedDeltaTime)
end

function luaMain:onLuaException(message)
    Debug.LogError("Coin Garden: script error: " .. tostring(message))
end

function luaMain:onApplicationPause(paused) end

function luaMain:onApplicationFocus(focused) end

configMgr = {}
function configMgr:getLanguage(id)
    return ({ [1001] = "Coins", [1002] = "Gardener" })[id]
end
