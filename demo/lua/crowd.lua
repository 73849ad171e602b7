-- The gardeners: an instanced crowd (one draw for all of them) walking the lawn's grid
-- between the flower beds. Routes come from path-finding jobs; a gardener that arrives
-- asks for the way to another bed. World units: 100 interface pixels each, seen by an
-- orthographic camera behind the garden screen.
local crowd = {}
crowd.__index = crowd

local GROUP = "gardeners"
local MAP = 1
local W, H = 11, 15              -- grid cells; cell (gx, gz) centres at world (gx - 5, gz - 7)
local SPEED = 2.2                -- cells a second

local function key(gx, gz) return gx .. "_0_" .. gz end

-- Boxes in the x-y plane, 0.4 deep, as one mesh.
local function boxesMesh(name, fill)
    local mesh = Mesh(name)
    local v, tris, colors = {}, {}, {}
    local function box(x0, y0, x1, y1, color)
        local base = #v
        for i = 0, 7 do
            v[#v + 1] = Vector3(i & 1 ~= 0 and x1 or x0, i & 2 ~= 0 and y1 or y0, i & 4 ~= 0 and 0.2 or -0.2)
            colors[#colors + 1] = color
        end
        for _, f in ipairs({ { 0, 2, 3, 1 }, { 4, 5, 7, 6 }, { 0, 1, 5, 4 }, { 2, 6, 7, 3 }, { 0, 4, 6, 2 }, { 1, 3, 7, 5 } }) do
            for _, k in ipairs({ f[1], f[3], f[2], f[1], f[4], f[3] }) do tris[#tris + 1] = base + k end
        end
    end
    fill(box)
    mesh.vertices = v
    mesh.colors = colors
    mesh:SetTriangles(tris)
    mesh:RecalculateNormals()
    mesh:RecalculateBounds()
    return mesh
end

-- A gardener: a box body on thin legs.
local function gardenerMesh()
    return boxesMesh("gardener", function(box)
        box(-0.22, -0.1, 0.22, 0.45, Color(1, 1, 1, 1))          -- body, tinted per gardener
        box(-0.14, 0.45, 0.14, 0.7, Color(0.98, 0.82, 0.66, 1))   -- head
        box(-0.2, -0.45, -0.05, -0.1, Color(0.3, 0.2, 0.1, 1))    -- legs
        box(0.05, -0.45, 0.2, -0.1, Color(0.3, 0.2, 0.1, 1))
    end)
end

local function show(node, mesh, color)
    node:AddComponent("MeshFilter").sharedMesh = mesh
    local material = Material(node.name, "Lit/Simple")
    material:SetColor("_Color", color)
    node:AddComponent("MeshRenderer").sharedMaterial = material
end

-- The garden gate at the bottom of the lawn, and a courier who walks through it and back:
-- the door (a trigger volume with a door controller) slides open as he comes near and
-- shuts behind him.
function crowd:openGate()
    local res = CResourceMgr.Instance
    local gate = res:LoadGameObject("garden/ui", "gate"):Instantiate()
    local post = boxesMesh("post", function(box) box(-0.12, -0.6, 0.12, 0.6, Color(1, 1, 1, 1)) end)
    show(gate:Find("postLeft"), post, Color(0.4, 0.25, 0.12, 1))
    show(gate:Find("postRight"), post, Color(0.4, 0.25, 0.12, 1))
    show(gate:Find("door/leaf"), boxesMesh("leaf", function(box) box(-0.53, -0.5, 0.53, 0.5, Color(1, 1, 1, 1)) end),
        Color(0.75, 0.5, 0.25, 1))
    self.door = gate:Find("door"):GetComponent("CDoorController")
    local courier = res:LoadGameObject("garden/ui", "courier"):Instantiate()
    show(courier, gardenerMesh(), Color(0.9, 0.2, 0.2, 1))
    -- Up through the gate onto the lawn and back, for ever.
    CDoTweenHelper():LocalMoveLoop(courier, Vector3(0, -3.6, 0), 1, 1.5, -1, nil, 0.3, false, 1)
    self.doorOpenings = 0
    self.wasOpen = false
end

-- Beds block their cells; the cells in front of them are where gardeners go.
local beds = { { 7, 10 }, { 1, 10 }, { 1, 4 }, { 7, 4 } }   -- lower-left cells of 3 x 2 beds

local function blocked(gx, gz)
    for _, b in ipairs(beds) do
        if gx >= b[1] and gx <= b[1] + 2 and gz >= b[2] and gz <= b[2] + 1 then return true end
    end
    return false
end

function crowd.new(count)
    local self = setmetatable({ agents = {}, count = count, arrivals = 0 }, crowd)
    local cam = Node("Main Camera")
    cam.transform.position = Vector3(0, 0, -10)
    local c = cam:AddComponent("Camera")
    c.orthographic = true
    c.orthographicSize = 9.6
    c.backgroundColor = Color(0.36, 0.62, 0.3, 1)

    -- A sun from behind the camera, a little from the left, so the boxes read as solid.
    local sun = Node("Sun")
    sun.transform.rotation = Quaternion.Euler(20, 25, 0)
    sun:AddComponent("Light").intensity = 1.3

    self.paths = CPathManager()
    self.paths:Init()
    local cells = {}
    for gz = 0, H - 1 do
        for gx = 0, W - 1 do
            cells[#cells + 1] = { pointX = gx - 5, pointY = 0, pointZ = gz - 7,
                                  pointType = blocked(gx, gz) and 1 or 0, key = key(gx, gz) }
        end
    end
    self.paths:AddMapData(MAP, cells, { 0 })

    -- The walk is baked (demo/assets/anim/gardener.json, packed into a texture); every
    -- gardener plays it from the one material, so they all step in time.
    local walk = CResourceMgr.Instance:LoadResSync("garden/ui", "gardenerWalk", "GPUAnimationData")
    local mesh = walk.mesh
    mesh:RecalculateNormals()
    self.walk = walk.animationClips[1]
    self.walkFrames = 0
    self.material = Material("gardener", "Instanced/CrowdAnimation")
    self.material:SetTexture("_AnimTex", walk.texture2D)
    self.material:SetFloat("_AnimationFrameCount", self.walk.frameCount)
    local brg = BRGSystem.Instance
    brg:Init()
    brg:CreateBatchRendererGroup(GROUP, mesh, self.material, count, false)
    for i = 1, count do
        local gx, gz = (i * 7) % W, (i * 3) % H
        while blocked(gx, gz) do gx = (gx + 1) % W end
        local a = { cell = { gx, gz }, pos = Vector3(gx - 5, gz - 7, 0), route = nil, step = 0,
                    tint = Vector4(60 + (i * 37) % 180, 80 + (i * 53) % 150, 200 - (i * 29) % 120, 255) }
        a.id = brg:AddAgent(GROUP, a.pos, Vector3(0, 0, 1), Vector3(1, 1, 1))
        self.agents[i] = a
        self:walkToBed(a, i)
    end
    self:openGate()
    return self
end

-- Asks a path-finding job for the way from where the gardener stands to a bed's front.
function crowd:walkToBed(a, n)
    local b = beds[(n % #beds) + 1]
    local target = key(b[1] + 1, b[2] - 1)
    a.waiting = true
    self.paths:FindPath(MAP, key(a.cell[1], a.cell[2]), target, function(path)
        a.waiting = false
        a.route, a.step = path, #path   -- the end first: walk from the back of the list
    end)
end

function crowd:update(dt, t)
    self.paths:Update()   -- finished searches deliver here
    local brg = BRGSystem.Instance
    for i, a in ipairs(self.agents) do
        if a.route and a.step >= 1 then
            local p = a.route[a.step]
            local to = Vector3(p.x, p.z, 0)
            local dx, dy = to.x - a.pos.x, to.y - a.pos.y
            local dist = math.sqrt(dx * dx + dy * dy)
            local move = SPEED * dt
            if dist <= move then
                a.pos = to
                a.cell = { math.floor(p.x + 5 + 0.5), math.floor(p.z + 7 + 0.5) }
                a.step = a.step - 1
                if a.step < 1 then
                    a.route = nil
                    self.arrivals = self.arrivals + 1
                    self:walkToBed(a, i + self.arrivals)
                end
            else
                a.pos = Vector3(a.pos.x + dx / dist * move, a.pos.y + dy / dist * move, 0)
            end
        end
        brg:SetAgentTransform(GROUP, a.id, a.pos, Vector3(0, 0, 1), Vector3(1, 1, 1), a.tint)
    end
    -- The clip's frame: a counter that runs on; the shader wraps it by the clip's length.
    self.walkFrames = self.walkFrames + dt * self.walk.frameRate
    self.material:SetVector("_AnimationTime",
        Vector4(math.floor(self.walkFrames + 1e-4), self.walk.frameBegin, 1, 1))
    brg:Update()
    if self.door then
        local open = self.door.m_IsOpen
        if open and not self.wasOpen then self.doorOpenings = self.doorOpenings + 1 end
        self.wasOpen = open
    end
end

function crowd:agentCount()
    local info = BRGSystem.Instance:GetTestInfo(GROUP)
    return info and info.count or 0
end

return crowd
