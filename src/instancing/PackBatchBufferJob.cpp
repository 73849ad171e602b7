#include "src/instancing/PackBatchBufferJob.h"

#include <cstring>

namespace tb {

void PackBatchBufferJob::Compose(const ItemData& item, PackedMatrix& o2w, PackedMatrix& w2o) noexcept {
    // The look rotation's basis, built directly: forward is the fixed (1, 1, 1), right is
    // up x forward, and the true up completes it (the same fallbacks as LookRotation when
    // up is parallel to forward).
    constexpr float kInvSqrt3 = 0.57735026918962576f;
    const Vector3 f{kInvSqrt3, kInvSqrt3, kInvSqrt3};
    Vector3 r = Vector3::Cross(item.up, f);
    float rr = r.sqrMagnitude();
    if (rr < 1e-10f) {
        r = Vector3::Cross(Vector3::forward(), f);
        rr = r.sqrMagnitude();
    }
    r = r * (1.0f / std::sqrt(rr));
    const Vector3 u = Vector3::Cross(f, r);
    const Vector3 s = item.scale, t = item.position;

    o2w.c0x = r.x * s.x, o2w.c0y = r.y * s.x, o2w.c0z = r.z * s.x;
    o2w.c1x = u.x * s.y, o2w.c1y = u.y * s.y, o2w.c1z = u.z * s.y;
    o2w.c2x = f.x * s.z, o2w.c2y = f.y * s.z, o2w.c2z = f.z * s.z;
    o2w.c3x = t.x, o2w.c3y = t.y, o2w.c3z = t.z;

    if (s.x == 0 || s.y == 0 || s.z == 0) {
        w2o = PackedMatrix{};
        return;
    }
    // Inverse of T R S: rows of R scaled by 1/s, and the translation taken back through them.
    const Vector3 rs = r * (1.0f / s.x), us = u * (1.0f / s.y), fs = f * (1.0f / s.z);
    w2o.c0x = rs.x, w2o.c0y = us.x, w2o.c0z = fs.x;
    w2o.c1x = rs.y, w2o.c1y = us.y, w2o.c1z = fs.y;
    w2o.c2x = rs.z, w2o.c2y = us.z, w2o.c2z = fs.z;
    w2o.c3x = -Vector3::Dot(rs, t), w2o.c3y = -Vector3::Dot(us, t), w2o.c3z = -Vector3::Dot(fs, t);
}

void PackBatchBufferJob::Execute(std::size_t begin, std::size_t end) const noexcept {
    // Walk the window and slot along with the index instead of dividing for each one.
    std::size_t slot = begin % layout.perWindow;
    std::uint8_t* window = buffer + layout.WindowStart(begin);
    const std::size_t w2oOffset = layout.WorldToObjectOffset(), colorOffset = layout.BaseColorOffset();
    for (std::size_t i = begin; i < end; ++i) {
        const ItemData& item = items[i];
        PackedMatrix o2w, w2o;
        Compose(item, o2w, w2o);
        std::memcpy(window + slot * sizeof o2w, &o2w, sizeof o2w);
        std::memcpy(window + w2oOffset + slot * sizeof w2o, &w2o, sizeof w2o);
        std::memcpy(window + colorOffset + slot * sizeof item.animaInfo, &item.animaInfo, sizeof item.animaInfo);
        if (++slot == layout.perWindow) {
            slot = 0;
            window += layout.windowSize;
        }
    }
}

void PackBatchBufferJob::Run(JobSystem& jobs) const {
    jobs.ParallelFor(items.size(), kBatchSize, [this](std::size_t begin, std::size_t end) { Execute(begin, end); });
}

}  // namespace tb
