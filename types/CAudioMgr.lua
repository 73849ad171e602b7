---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CAudioMgr : Component
---@field enabled boolean
---@field m_Audio3DList CAudioInfo[] (read-only)
---@field m_AudioList CAudioInfo[] (read-only)
---@field m_BGMusicPlayer AudioSource? (read-only)
---@field m_Counter integer
---@field m_CurBGMusicName string (read-only)
---@field m_MusicInitVolume number
---@field m_MusicSwitch boolean
---@field m_MusicVolume number
---@field m_SameSoundMaxCount integer
---@field m_SoundInitVolume number
---@field m_SoundRoot Node? (read-only)
---@field m_SoundSwitch boolean
---@field m_SoundVolume number
---@field m_SoundsMap table<string, integer> (read-only)
---@field m_TotalSoundMaxCount integer
---@field musicSwitch boolean
---@field musicVolume number
---@field soundSwitch boolean
---@field Instance CAudioMgr? (read-only)
---@field PoolName string (read-only)
CAudioMgr = {}

function CAudioMgr:DestroyAllSounds() end

function CAudioMgr:Init() end

function CAudioMgr:PauseMusic() end

---@param p1 string
---@param p2? boolean
function CAudioMgr:PlayMusic(p1, p2) end

---@param p1 string
---@param p2? boolean
---@param p3? boolean
---@return CAudioInfo
function CAudioMgr:PlaySound(p1, p2, p3) end

---@param p1 string
---@param p2 Vector3
---@param p3 number
---@param p4 number
---@param p5? boolean
---@param p6? boolean
---@overload fun(self: CAudioMgr, p1: string, p2?: Transform, p3: number, p4: number, p5?: boolean, p6?: boolean): CAudioInfo
---@overload fun(self: CAudioMgr, p1: string, p2?: Node, p3: number, p4: number, p5?: boolean, p6?: boolean): CAudioInfo
function CAudioMgr:PlaySound3D(p1, p2, p3, p4, p5, p6) end

function CAudioMgr:ResumeMusic() end

---@param p1 integer
---@param p2 number
function CAudioMgr:SetAllSoundVolumeByTag(p1, p2) end

---@param p1 number
function CAudioMgr:SetMusicVolume(p1) end

---@param ... any
function CAudioMgr:StopAudioByAudioInfo(...) end

function CAudioMgr:StopMusic() end

