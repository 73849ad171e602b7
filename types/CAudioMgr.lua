---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Music and sounds: one music player, pooled sound emitters, switches and volumes
---@class CAudioMgr : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field m_Audio3DList CAudioInfo[] (read-only) Playing placed sounds
---@field m_AudioList CAudioInfo[] (read-only) Playing flat sounds
---@field m_BGMusicPlayer AudioSource? (read-only) The music player's source
---@field m_Counter integer Sound records made so far
---@field m_CurBGMusicName string (read-only) Name of the current music track
---@field m_MusicInitVolume number Music volume at start
---@field m_MusicSwitch boolean Music switch value
---@field m_MusicVolume number Stored music volume
---@field m_SameSoundMaxCount integer Most copies of one sound playing at once
---@field m_SoundInitVolume number Sound volume at start
---@field m_SoundRoot Node? (read-only) The node holding the sound emitters
---@field m_SoundSwitch boolean Sound switch value
---@field m_SoundVolume number Stored sound volume
---@field m_SoundsMap table<string, integer> (read-only) Playing sounds by name
---@field m_TotalSoundMaxCount integer Most sounds playing at once
---@field musicSwitch boolean Music on or off; off silences the player
---@field musicVolume number Stored music volume (kept only while music is on)
---@field soundSwitch boolean Sounds on or off; off stops new sounds
---@field Instance CAudioMgr? (read-only) The one audio manager
---@field PoolName string (read-only) Name of the sound emitters' pool
CAudioMgr = {}

--- Stops every sound and empties the lists
function CAudioMgr:DestroyAllSounds() end

--- Prepares the music player and the sound pool (the framework calls it at start)
function CAudioMgr:Init() end

--- Pauses the music
function CAudioMgr:PauseMusic() end

--- Plays a music track by name; the same name again does nothing
---@param name string
---@param isLoop? boolean
function CAudioMgr:PlayMusic(name, isLoop) end

--- Plays a flat sound; nil when over a limit or missing; isForce skips the same-sound limit
---@param name string
---@param isForce? boolean
---@param isLoop? boolean
---@return CAudioInfo
function CAudioMgr:PlaySound(name, isForce, isLoop) end

--- Plays a placed sound at a point or following a node (record returned for a node)
---@param name string
---@param position Vector3
---@param minDistance number
---@param maxDistance number
---@param isForce? boolean
---@param isLoop? boolean
---@overload fun(self: CAudioMgr, name: string, target?: Transform, minDistance: number, maxDistance: number, isForce?: boolean, isLoop?: boolean): CAudioInfo
---@overload fun(self: CAudioMgr, name: string, target?: Node, minDistance: number, maxDistance: number, isForce?: boolean, isLoop?: boolean): CAudioInfo
function CAudioMgr:PlaySound3D(name, position, minDistance, maxDistance, isForce, isLoop) end

--- Goes on with paused music
function CAudioMgr:ResumeMusic() end

--- Sets the volume of playing sounds: tag 0 all, 1 placed, 2 flat
---@param tag integer
---@param volume number
function CAudioMgr:SetAllSoundVolumeByTag(tag, volume) end

--- Sets the player's volume now, leaving the stored volume as it is
---@param value number
function CAudioMgr:SetMusicVolume(value) end

--- Stops one sound by its record; nil or a reclaimed record does nothing
---@param ... any
function CAudioMgr:StopAudioByAudioInfo(...) end

--- Stops the music
function CAudioMgr:StopMusic() end

