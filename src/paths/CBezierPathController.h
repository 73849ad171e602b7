#pragma once
// A path through the children of this component's node, in child order: a child with more
// than two children of its own is a curve node whose first three children are the control
// points of a quadratic Bezier curve; any other child is a plain point. The path runs as
// lines between nodes and curves through curve nodes, and is measured once into a table of
// segments; points along it are asked for by the fraction t of the whole length.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace tb {

// One segment of a measured path.
struct CPathItemData {
    CPathItemData(int index, bool isCur, float itemLength) : isCurvy(isCur), length(itemLength), childIndex(index) {}

    bool isCurvy = false;
    float length = 0;
    int childIndex = 0;         // the node the segment starts from
    Vector3 lineDirection{};    // unit direction of a line; zero for curves and very short lines
    Vector3 startPoint{};       // start of a line; zero for curves

    // "index:0,isCurvy:False,length:5,startPoint:(0.00, 0.00, 0.00),lineDirection:(1.00, 0.00, 0.00)"
    [[nodiscard]] std::string ToString() const;
};

class CBezierPathController : public Declared<CBezierPathController> {
public:
    static constexpr const char* TypeName = "CBezierPathController";
    static void Declare(TypeBuilder<CBezierPathController>& t);

    static constexpr int kCurveCuts = 30;
    static constexpr float kMinLineLength = 0.00001f;

    // Node `index`'s world position when num < 0, else that of its child `num`; zero when
    // either index is out of range.
    [[nodiscard]] Vector3 GetPathPoint(int index, int num) const;
    // Moves the same object; out-of-range indices do nothing. Lengths are not re-measured.
    void SetPathPoint(int index, int num, Vector3 value);

    // The measured total, measuring first while it is 0.
    float GetPathAllLength();
    void RefreshPathAllLength();
    // Number of segments, measuring first when there are none.
    [[nodiscard]] int MaxCount();

    // The point and the unit direction at fraction t of the whole length; t >= 1 is the end.
    [[nodiscard]] Vector3 GetPoint(float t);
    [[nodiscard]] Vector3 GetDirection(float t);
    // Segment index plus the fraction within it; the segment count when t is past the end.
    [[nodiscard]] float GetPathItemIndex(float t);

    [[nodiscard]] static Vector3 Bezier(Vector3 p0, Vector3 p1, Vector3 p2, float s) noexcept;
    [[nodiscard]] static float GetCurvyLength(int cutCount, Vector3 p0, Vector3 p1, Vector3 p2) noexcept;
    // Length from startPoint to the entry of node `index` (its position, or its first
    // control point when it is a curve node); direction gets the unit direction or zero.
    [[nodiscard]] float GetLineLength(int index, Vector3 startPoint, Vector3& direction) const;

    [[nodiscard]] const std::vector<CPathItemData>& PathItems() const noexcept { return m_PathItemList; }

    float m_AllPathDistance = 0;

private:
    [[nodiscard]] int NodeCount() const;
    [[nodiscard]] bool IsCurveNode(int index) const;
    void Build();
    // Segment and fraction for t; the end of the last segment when t is at or past the end.
    [[nodiscard]] std::pair<const CPathItemData*, float> Locate(float t);

    std::vector<CPathItemData> m_PathItemList;
};

// Follows a path: first straight to the path's first node, then along the path, looping.
class CTestController : public Declared<CTestController> {
public:
    static constexpr const char* TypeName = "CTestController";
    static void Declare(TypeBuilder<CTestController>& t);

    void Start() override;
    void FixedUpdate() override { isUpdate = true; }
    void Update() override;

    Handle<CBezierPathController> spline;
    float moveSpeed = 20;
    float progress = 0;
    float maxLength = 1;
    Vector3 startPoint{};
    bool isInPath = false;
    bool isUpdate = false;
};

// Shortest text that reads back as the same float ("5", "2.5").
[[nodiscard]] std::string FloatText(float value);

void RegisterPathsTypes();

}  // namespace tb
