-- Coin Garden: a small idle game that shows the framework's services at work together.
-- Harvests earn coins (big integers), the shop sells 100,000 upgrades, screens slide in
-- and out with tweens, the music follows the screen, and the texts switch to Arabic.
local garden = require("garden")
local lang = require("lang")
local events = require("events")
local gardenScreen = require("gardenScreen")
local shopScreen = require("shopScreen")
local crowd = require("crowd")
-- Written when the content is published: which content version is running.
local okBuild, build = pcall(require, "build")

luaMain = {}

-- How the content was published: "play" (the game), "idle" (the same scene, no script work
-- per frame: for measuring the engine alone), "startup" (quit at the garden's first frame).
local mode = okBuild and build.mode or "play"

-- CPU time between frames (os.clock: every thread of the process), for the measurements.
local frameCpu = { last = nil, samples = {} }
local function sampleFrame()
    local now = os.clock()
    if frameCpu.last then
        local ms = (now - frameCpu.last) * 1000
        frameCpu.samples[#frameCpu.samples + 1] = ms
        if ms > (frameCpu.worst or 0) then frameCpu.worst, frameCpu.worstFrame = ms, Time.frameCount end
    end
    frameCpu.last = now
end
local function frameCpuSummary()
    local all = frameCpu.samples
    if #all == 0 then return "no frames" end
    -- The worst after the first 30 frames leaves out one-time work (shader builds, first loads).
    local later = 0
    for i = 31, #all do later = math.max(later, all[i]) end
    local sorted = { table.unpack(all) }
    table.sort(sorted)
    return string.format("median %.2f ms, worst %.2f ms at frame %d (%.2f ms after the first 30) over %d frames",
        sorted[(#sorted + 1) // 2], sorted[#sorted], frameCpu.worstFrame, later, #sorted)
end

local function milestone(name)
    Debug.Log("Coin Garden: milestone " .. name .. " at frame " .. Time.frameCount)
end

function luaMain:init()
    Debug.Log("Coin Garden: init, content " .. (okBuild and build.version or "unversioned")
        .. " (platform " .. tostring(CUtility.GetPlatform()) .. ", language "
        .. tostring(CUtility.GetSystemLanguage()) .. ")")
    self.garden = garden.new()
    self.tween = CDoTweenHelper()
    self.elapsed = 0
    self.nextReport = 0.5
    self.screen = "garden"

    local res = CResourceMgr.Instance
    local welcome = res:LoadResSync("garden/ui", "welcome", "TextAsset")
    Debug.Log("Coin Garden: " .. (IsNull(welcome) and "no welcome text" or welcome.text))
    self.crowd = crowd.new(40)
    self.gardenScreen = gardenScreen.new(self, res:LoadGameObject("garden/ui", "garden"):Instantiate())
    self.gardenScreen.visible = true

    -- The shop's bundle loads in the background; its button works once it has arrived.
    local info = CLoadInfo()
    info.assetBundleName = "garden/shop"
    info.resName = "shop"
    info.assetBundlePath = CAppConst.AssetBundleRootPath .. "garden/shop"
    info.loadCompleted = function() self:shopLoaded() end
    res:LoadResAsync(info)

    CEventMgr.Instance:RegisterEvent(events.purchase, function(p) self:onPurchase(p) end)

    -- The stand-in login answers on a later frame through the receiver node.
    CVandrelLoginSDK.Login("guest")
    CVandrelAnalyticsSDK.CustomEvent("demo_start;{}")

    self.music = "garden"
    CAudioMgr.Instance:PlayMusic("garden", true)
    milestone("garden")
end

function luaMain:shopLoaded()
    self.shopScreen = shopScreen.new(self, CResourceMgr.Instance:LoadGameObject("garden/shop", "shop"):Instantiate())
    milestone("shop-loaded")
end

-- Music changes with the screen: the new track fades in on the music player while the old
-- one carries on from where it was on a second source, fading out.
function luaMain:crossfade(track)
    if self.music == track then return end
    local audio = CAudioMgr.Instance
    if not self.fadeOut then self.fadeOut = Node("MusicFadeOut"):AddComponent("AudioSource") end
    local out, player = self.fadeOut, audio.m_BGMusicPlayer
    out:Stop()
    if not IsNull(player) and not IsNull(player.clip) then
        out.clip = player.clip
        out.loop = true
        out:Play()
        out.time = player.time
        out.volume = player.volume
    end
    local from = out.volume
    self.music = track
    audio:PlayMusic(track, true)
    audio:SetMusicVolume(0)
    if self.fade then self.tween:Kill(self.fade, false) end
    self.fade = self.tween:Number(0, 1, 0.6, function(v)
        audio:SetMusicVolume(v)
        out.volume = from * (1 - v)
    end)
    Debug.Log("Coin Garden: music " .. track)
end

-- One screen slides out to one side while the other slides in from the other.
function luaMain:slide(out, into, dir, done)
    self.tween:Move(out, Vector2(-1080 * dir, 0), 21, 0.35, nil, 0, false)
    into:GetComponent("RectTransform").anchoredPosition = Vector2(1080 * dir, 0)
    self.tween:Move(into, Vector2(0, 0), 21, 0.35, function() done() end, 0, false)
end

function luaMain:showShop()
    if self.screen ~= "garden" or not self.shopScreen then return end
    self.screen = "toShop"
    self.gardenScreen.visible = false
    self.shopScreen:refresh()
    self:crossfade("shop")
    self:slide(self.gardenScreen.panel, self.shopScreen.panel, 1, function()
        self.screen = "shop"
        self.shopScreen.panel:Find("title"):GetComponent("CCombinationAnimation"):ExecuteAnimation(true)
        milestone("shop")
    end)
end

function luaMain:showGarden()
    if self.screen ~= "shop" then return end
    self.screen = "toGarden"
    self:crossfade("garden")
    self:slide(self.shopScreen.panel, self.gardenScreen.panel, -1, function()
        self.screen = "garden"
        self.gardenScreen.visible = true
        self.gardenScreen.panel:Find("title"):GetComponent("CCombinationAnimation"):ExecuteAnimation(true)
        milestone("garden-again")
    end)
end

function luaMain:buy(index)
    if self.garden:buy(index) then
        CAudioMgr.Instance:PlaySound("buy", false, false)
    end
end

function luaMain:onPurchase(p)
    CVandrelAnalyticsSDK.CustomEvent("purchase;{\"upgrade\":" .. (p.index + 1) .. ",\"price\":\""
        .. p.price:ToString() .. "\"}")
end

function luaMain:switchLanguage()
    local code = lang.current == "en" and "ar" or "en"
    local n = lang.set(code)
    if self.shopScreen then self.shopScreen:refresh() end
    CEventMgr.Instance:BroadcastEvent(events.language, false, code)
    Debug.Log("Coin Garden: language " .. code .. ", " .. n .. " texts set, title "
        .. self.gardenScreen.panel:Find("title"):GetComponent("CUIText").text)
    milestone("language-" .. code)
end

function luaMain:openConsole()
    if not self.console then self.console = Node("DebugConsole"):AddComponent("CVandrelDebugConsole") end
    self.console.m_IsOpenConsole = true
    milestone("console")
end

function luaMain:onUpdate()
    sampleFrame()
    if mode == "startup" then
        Debug.Log("Coin Garden: first garden frame " .. Time.frameCount)
        Application.Quit(0)
        return
    end
    if Time.frameCount % 60 == 0 then Debug.Log("Coin Garden: cpu per frame " .. frameCpuSummary()) end
    if mode == "idle" then return end
    self.elapsed = self.elapsed + Time.deltaTime
    self.crowd:update(Time.deltaTime, self.elapsed)
    if self.shopScreen and self.screen == "shop" then
        self.shopScreen.counter.text = self.garden.coins:ToNumberWithUnits(false)
    end
    if Time.time >= self.nextReport then
        self.nextReport = self.nextReport + 0.5
        Debug.Log(self:report())
    end
end

function luaMain:report()
    local g = self.garden
    return string.format("Coin Garden: frame %d, screen %s, %d harvests, coins %s, %d purchases, music %s, crowd %d agents, %d arrivals, door opened %d times",
        Time.frameCount, self.screen, g.harvests, g.coins:ToNumberWithUnits(false), g.purchases, self.music,
        self.crowd:agentCount(), self.crowd.arrivals, self.crowd.doorOpenings)
end

function luaMain:onCoUpdate() end

function luaMain:onLateUpdate() end

function luaMain:onFixedUpdate()
    if mode == "idle" then return end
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
