/*
 * Measures a path laid out by child nodes and turns a fraction t of its length into a point or
 * direction. Build() walks the children into a table of curve and line segments and sums their
 * lengths; Locate() picks the segment and the fraction within it, which GetPoint() and
 * GetDirection() then evaluate. The table and the total are kept between calls, while curve
 * control points are read from the nodes each time. After nodes move, RefreshPathAllLength() has
 * to run before lengths and lines follow them.
 */
#include "src/paths/CBezierPathController.h"

#include "engine/core/Node.h"

#include <charconv>
#include <cstdio>

namespace tb {

std::string FloatText(float value) {
    char text[32];
    // Writes the shortest text that reads back as the same float, such as 0.1 rather than
    // 0.100000001.
    auto r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

namespace {
std::string VectorText(Vector3 v) {
    // Very large coordinates can need more than this; snprintf then cuts the text and still
    // terminates it.
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return text;
}
}  // namespace

std::string CPathItemData::ToString() const {
    return "index:" + std::to_string(childIndex) + ",isCurvy:" + (isCurvy ? "True" : "False") + ",length:" +
           FloatText(length) + ",startPoint:" + VectorText(startPoint) + ",lineDirection:" + VectorText(lineDirection);
}

void CBezierPathController::Declare(TypeBuilder<CBezierPathController>& t) {
    t.Field("m_AllPathDistance", &CBezierPathController::m_AllPathDistance);
    t.Method("RefreshPathAllLength", &CBezierPathController::RefreshPathAllLength);
}

int CBezierPathController::NodeCount() const { return node() ? node()->childCount() : 0; }

bool CBezierPathController::IsCurveNode(int index) const {
    Node* n = node() ? node()->GetChild(index) : nullptr;
    // A curve needs children 0, 1 and 2 as its control points; further children are ignored. A
    // node with fewer counts as a plain point at its own position.
    return n && n->childCount() > 2;
}

// A negative num means the node itself, otherwise its child of that number. An index or num out of
// range gives the zero vector.
Vector3 CBezierPathController::GetPathPoint(int index, int num) const {
    if (!node() || index < 0 || index >= NodeCount()) return {};
    Node* n = node()->GetChild(index);
    if (num < 0) return n->transform().position();
    if (num >= n->childCount()) return {};
    return n->GetChild(num)->transform().position();
}

// Uses the same addressing as GetPathPoint and ignores a point that does not exist. The segment
// table is left as it was.
void CBezierPathController::SetPathPoint(int index, int num, Vector3 value) {
    if (!node() || index < 0 || index >= NodeCount()) return;
    Node* n = node()->GetChild(index);
    if (num < 0) {
        n->transform().SetPosition(value);
    } else if (num < n->childCount()) {
        n->GetChild(num)->transform().SetPosition(value);
    }
}

Vector3 CBezierPathController::Bezier(Vector3 p0, Vector3 p1, Vector3 p2, float s) noexcept {
    // With p0 (0,0,0), p1 (1,2,0), p2 (2,0,0) and s 0.5, the inner steps give (0.5,1,0) and
    // (1.5,1,0), and the result is (1,1,0).
    s = s < 0 ? 0 : s > 1 ? 1 : s;
    // (1-s)^2 p0 + 2s(1-s) p1 + s^2 p2, evaluated by repeated interpolation so that
    // coincident control points give that very point (and a curve of length 0).
    return Vector3::Lerp(Vector3::Lerp(p0, p1, s), Vector3::Lerp(p1, p2, s), s);
}

// Sums cutCount straight chords, so the result comes out slightly short on a bent curve: the
// points (0,0,0), (1,2,0), (2,0,0) with two cuts give about 2.83 where the curve measures about
// 2.96.
float CBezierPathController::GetCurvyLength(int cutCount, Vector3 p0, Vector3 p1, Vector3 p2) noexcept {
    if (cutCount < 2) return 0;
    float length = 0;
    Vector3 last = Bezier(p0, p1, p2, 0);
    for (int i = 0; i < cutCount; ++i) {
        const Vector3 next = Bezier(p0, p1, p2, static_cast<float>(i + 1) / static_cast<float>(cutCount));
        length += Vector3::Distance(last, next);
        last = next;
    }
    return length;
}

float CBezierPathController::GetLineLength(int index, Vector3 start, Vector3& direction) const {
    // A line ends where the next node's own segment begins: at the first control point of a curve,
    // or at the node itself.
    const Vector3 end = IsCurveNode(index) ? GetPathPoint(index, 0) : GetPathPoint(index, -1);
    const float length = Vector3::Distance(start, end);
    // Points that nearly coincide get a zero direction, which avoids dividing by a length of zero.
    direction = length > kMinLineLength ? (end - start) / length : Vector3{};
    return length;
}

void CBezierPathController::Build() {
    m_PathItemList.clear();
    m_AllPathDistance = 0;
    const int count = NodeCount();
    // Sized for count - 1 lines plus a curve at each inner node: three nodes with a curve in the
    // middle give line, curve, line, which is 3. Curves at the ends make the vector grow.
    m_PathItemList.reserve(static_cast<std::size_t>(count > 1 ? 2 * count - 3 : 0));
    for (int i = 0; i < count; ++i) {
        Vector3 lineStart;
        if (IsCurveNode(i)) {
            const float length = GetCurvyLength(kCurveCuts, GetPathPoint(i, 0), GetPathPoint(i, 1), GetPathPoint(i, 2));
            m_PathItemList.emplace_back(i, true, length);
            m_AllPathDistance += length;
            lineStart = GetPathPoint(i, 2);
        } else {
            lineStart = GetPathPoint(i, -1);
        }
        // A line carries the index of the node it leaves, so a curve and the line after it share a
        // childIndex. The last node starts no line.
        if (i + 1 < count) {
            CPathItemData line(i, false, 0);
            line.startPoint = lineStart;
            line.length = GetLineLength(i + 1, lineStart, line.lineDirection);
            m_AllPathDistance += line.length;
            m_PathItemList.push_back(line);
        }
    }
}

float CBezierPathController::GetPathAllLength() {
    // Zero stands for "not built yet", so a path whose length really is 0 is rebuilt on every
    // call.
    if (m_AllPathDistance == 0) Build();
    return m_AllPathDistance;
}

void CBezierPathController::RefreshPathAllLength() {
    m_AllPathDistance = 0;
    Build();
}

int CBezierPathController::MaxCount() {
    if (m_PathItemList.empty()) Build();
    return static_cast<int>(m_PathItemList.size());
}

float CBezierPathController::GetPathItemIndex(float t) {
    // The loop would step over zero-length segments at the start, so t 0 is answered here as the
    // very beginning of the first one.
    if (t == 0) return 0;
    float d = t * GetPathAllLength();
    for (std::size_t k = 0; k < m_PathItemList.size(); ++k) {
        const float length = m_PathItemList[k].length;
        // A zero-length segment has no fraction to give (a t below 0 would divide by zero).
        if (d < length || (d < 0 && length <= 0)) return static_cast<float>(k) + (length > 0 ? d / length : 0.0f);
        d -= length;
    }
    return static_cast<float>(m_PathItemList.size());
}

// Asks for the length first because GetPathItemIndex(0) returns without building the table. The
// pointer handed back is valid until the next Build().
std::pair<const CPathItemData*, float> CBezierPathController::Locate(float t) {
    (void)GetPathAllLength();
    if (m_PathItemList.empty()) return {nullptr, 0};
    if (t >= 1) return {&m_PathItemList.back(), 1.0f};
    const float at = GetPathItemIndex(t);
    // Rounding can put a t just below 1 one past the table: that is the end of the last
    // segment. A NaN t lands there too.
    if (!(at < static_cast<float>(m_PathItemList.size()))) return {&m_PathItemList.back(), 1.0f};
    // A t below 0 stays on the first segment, with a negative fraction.
    const auto k = at > 0 ? static_cast<std::size_t>(at) : std::size_t{0};
    return {&m_PathItemList[k], at - static_cast<float>(k)};
}

Vector3 CBezierPathController::GetPoint(float t) {
    const auto [item, f] = Locate(t);
    // With no segments, as for a single plain node, the path is that node's position, or the zero
    // vector when there are no nodes.
    if (!item) return GetPathPoint(0, -1);
    if (item->isCurvy) {
        const int i = item->childIndex;
        // The length fraction is used directly as the curve parameter, so equal steps of t need
        // not cover equal distances along a curve. Bezier() clamps a negative fraction to the
        // start.
        return Bezier(GetPathPoint(i, 0), GetPathPoint(i, 1), GetPathPoint(i, 2), f);
    }
    // Nothing clamps here, so a t below 0 continues the first line backwards past its start.
    return item->startPoint + item->lineDirection * (item->length * f);
}

Vector3 CBezierPathController::GetDirection(float t) {
    const auto [item, f] = Locate(t);
    if (!item) return {};
    if (!item->isCurvy) return item->lineDirection;
    const int i = item->childIndex;
    const Vector3 p0 = GetPathPoint(i, 0), p1 = GetPathPoint(i, 1), p2 = GetPathPoint(i, 2);
    // The derivative of the curve: for (0,0,0), (1,2,0), (2,0,0) at f 0.5 it is (1,2,0) + (1,-2,0)
    // = (2,0,0), which becomes (1,0,0).
    const Vector3 d = (p1 - p0) * (2 * (1 - f)) + (p2 - p1) * (2 * f);
    const float length = d.magnitude();
    return length > kMinLineLength ? d / length : Vector3{};
}

}  // namespace tb
