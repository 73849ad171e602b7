---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A particle effect on a node
---@class ParticleSystem : Component
---@field burstCounts table Particles each burst adds, one per burst (with burstTimes)
---@field burstTimes table Seconds into each cycle at which each burst fires, one per burst (with burstCounts)
---@field colorOverLifetimeColors table Gradient key colours, multiplied into the start colour
---@field colorOverLifetimeEnabled boolean Tints each particle by the gradient over its life
---@field colorOverLifetimeTimes table Gradient key times, 0 at birth to 1 at death
---@field duration number Seconds in one cycle of emission
---@field emissionEnabled boolean Emits by rate and bursts while playing
---@field enabled boolean An enabled component of an active node gets its updates
---@field gravityModifier number Multiple of gravity (9.81 units per second squared, down y) on particles; 0 none
---@field isPaused boolean (read-only) True while paused
---@field isPlaying boolean (read-only) True while emitting
---@field loop boolean Starts a new cycle at the end; false stops emitting after one
---@field maxParticles integer Most live particles at once; emission beyond it adds none
---@field numTilesX integer Columns of the sheet (at least 1)
---@field numTilesY integer Rows of the sheet (at least 1)
---@field particleCount integer (read-only) Number of live particles
---@field playOnAwake boolean Starts playing when the node wakes
---@field randomSeed integer Seed of its random numbers: the same seed plays the same effect
---@field rateOverTime number Particles emitted per second (0 or more)
---@field scalingMode integer Scale world-space particles take: 0 the hierarchy's, 1 the node's own, 2 only the shape's positions
---@field shapeAngle number Cone half-angle in degrees; particles lean out more away from the axis
---@field shapeBoxSize Vector3 Size of the box particles start in (they head along z)
---@field shapeEnabled boolean Emits from the shape; off, all start at the centre heading along z
---@field shapeRadius number Radius of the cone's base, the sphere or the circle
---@field shapeType integer Emitter shape: 0 cone, 1 sphere, 2 box, 3 circle
---@field sheetAnimation integer 0 plays the whole sheet, 1 one row (sheetRowIndex)
---@field sheetCycleCount number Times the frames play over a particle's life
---@field sheetRowIndex integer Row played when sheetAnimation is 1, counted from 0
---@field simulationSpace integer 0 particles move with the node (local), 1 they stay where emitted in the world
---@field sizeOverLifetimeEnabled boolean Scales each particle by the curve over its life
---@field sizeOverLifetimeTimes table Curve key times, 0 at birth to 1 at death
---@field sizeOverLifetimeValues table Curve key values, multiplying the start size
---@field startColor Color Start colour of each particle; a write makes it constant, a read gives the minimum
---@field startColorMax Color Other end of the start colours
---@field startColorMin Color One end of the start colours, each particle blending at random to the other
---@field startDelay number Seconds after Play before emission starts
---@field startFrame number The frames added to a particle's sheet frame; a write makes it constant, a read gives the minimum
---@field startFrameMax number High end of the frames added to a particle's sheet frame, picked at random per particle
---@field startFrameMin number Low end of the frames added to a particle's sheet frame, picked at random per particle
---@field startLifetime number The lifetime of a particle in seconds; a write makes it constant, a read gives the minimum
---@field startLifetimeMax number High end of the lifetime of a particle in seconds, picked at random per particle
---@field startLifetimeMin number Low end of the lifetime of a particle in seconds, picked at random per particle
---@field startRotation number The start rotation in degrees; a write makes it constant, a read gives the minimum
---@field startRotationMax number High end of the start rotation in degrees, picked at random per particle
---@field startRotationMin number Low end of the start rotation in degrees, picked at random per particle
---@field startSize number The start size in units; a write makes it constant, a read gives the minimum
---@field startSizeMax number High end of the start size in units, picked at random per particle
---@field startSizeMin number Low end of the start size in units, picked at random per particle
---@field startSpeed number The start speed in units per second; a write makes it constant, a read gives the minimum
---@field startSpeedMax number High end of the start speed in units per second, picked at random per particle
---@field startSpeedMin number Low end of the start speed in units per second, picked at random per particle
---@field textureSheetEnabled boolean Shows frames of a texture sheet over each particle's life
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

