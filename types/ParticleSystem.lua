---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A particle effect on a node
---@class ParticleSystem : Component
---@field burstCounts table
---@field burstTimes table
---@field colorOverLifetimeColors table
---@field colorOverLifetimeEnabled boolean
---@field colorOverLifetimeTimes table
---@field duration number
---@field emissionEnabled boolean
---@field enabled boolean An enabled component of an active node gets its updates
---@field gravityModifier number
---@field isPaused boolean (read-only) True while paused
---@field isPlaying boolean (read-only) True while emitting
---@field loop boolean
---@field maxParticles integer
---@field numTilesX integer
---@field numTilesY integer
---@field particleCount integer (read-only) Number of live particles
---@field playOnAwake boolean
---@field randomSeed integer
---@field rateOverTime number
---@field scalingMode integer
---@field shapeAngle number
---@field shapeBoxSize Vector3
---@field shapeEnabled boolean
---@field shapeRadius number
---@field shapeType integer
---@field sheetAnimation integer
---@field sheetCycleCount number
---@field sheetRowIndex integer
---@field simulationSpace integer
---@field sizeOverLifetimeEnabled boolean
---@field sizeOverLifetimeTimes table
---@field sizeOverLifetimeValues table
---@field startColor Color
---@field startColorMax Color
---@field startColorMin Color
---@field startDelay number
---@field startFrame number
---@field startFrameMax number
---@field startFrameMin number
---@field startLifetime number
---@field startLifetimeMax number
---@field startLifetimeMin number
---@field startRotation number
---@field startRotationMax number
---@field startRotationMin number
---@field startSize number
---@field startSizeMax number
---@field startSizeMin number
---@field startSpeed number
---@field startSpeedMax number
---@field startSpeedMin number
---@field textureSheetEnabled boolean
---@field time number (read-only) Seconds the effect has played
ParticleSystem = {}

--- Removes the live particles
function ParticleSystem:Clear() end

--- Adds count particles now
---@param count integer
function ParticleSystem:Emit(count) end

--- The live particles, oldest first
---@return Particle[]
function ParticleSystem:GetParticles() end

--- True while playing or while particles remain
---@return boolean
function ParticleSystem:IsAlive() end

--- Starts emitting
function ParticleSystem:Play() end

--- Replaces the live particles
---@param particles Particle[]
function ParticleSystem:SetParticles(particles) end

--- Advances the effect by t seconds now and takes over its clock
---@param t number
---@param withChildren? boolean
---@param restart? boolean
function ParticleSystem:Simulate(t, withChildren, restart) end

--- Stops emitting; clear also removes the live particles
---@param clear? boolean
function ParticleSystem:Stop(clear) end

