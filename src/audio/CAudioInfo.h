#pragma once
// The record of one playing sound, pooled like every short-lived framework record. Scripts
// may keep one to stop its sound; each reclaim moves the record to a new generation, so a
// reference kept from before reads as destroyed instead of naming the next sound.
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "src/pools/CPool.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tb {

class CAudioInfo final : public IPoolable, public std::enable_shared_from_this<CAudioInfo> {
public:
    // A record from the pool with the four fields filled.
    [[nodiscard]] static std::shared_ptr<CAudioInfo> Allocate(int id, AudioSource* audio, bool bIs3DAudio, Node* target);

    // Moves the source's node to the track target's world position while both exist.
    void UpdatePos();
    void OnRecycle() override;

    [[nodiscard]] int id() const noexcept { return m_Id; }
    [[nodiscard]] AudioSource* audioSourceCom() const noexcept { return m_AudioSourceCom.get(); }
    [[nodiscard]] bool is3DAudio() const noexcept { return m_Is3DAudio; }
    [[nodiscard]] Node* trackTarget() const noexcept { return m_TrackTarget.get(); }
    // Changes every time the record is reclaimed.
    [[nodiscard]] std::uint32_t generation() const noexcept { return m_Generation; }

    int m_Id = -1;
    Handle<AudioSource> m_AudioSourceCom;
    bool m_Is3DAudio = false;
    Handle<Node> m_TrackTarget;

private:
    friend class CAudioMgr;
    std::uint32_t m_Generation = 1;
    // The name the sound is counted under, for when its emitter is gone before the reclaim.
    std::string m_SoundName;
};

} // namespace tb
