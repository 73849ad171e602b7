/*
 * Turns a sprite into the mesh of an interface graphic and answers layout and hit-test queries
 * from the same sprite. OnPopulateMesh is the way in for drawing: it fits the rectangle to the
 * sprite's proportions where asked, then adds one plain quad or hands over to the bordered grid or
 * the partial fill, whose radial forms go through AddSector. Sprite lookups go through
 * overrideSprite(), which falls back to the plain sprite, and pixel sizes are divided by
 * pixelsPerUnit() to become interface units. Setters compare first and mark the graphic dirty only
 * on a real change.
 */
#include "engine/ui/Image.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {

struct Quad {
    Rect r;
    Vector4 uv;  // xMin, yMin, xMax, yMax
};

void AddQuad(VertexHelper& vh, const Rect& r, const Vector4& uv, Color c) {
    vh.AddUIVertexQuad({UIVertex{{r.xMin(), r.yMin(), 0}, c, {uv.x, uv.y}},
                        UIVertex{{r.xMin(), r.yMax(), 0}, c, {uv.x, uv.w}},
                        UIVertex{{r.xMax(), r.yMax(), 0}, c, {uv.z, uv.w}},
                        UIVertex{{r.xMax(), r.yMin(), 0}, c, {uv.z, uv.y}}});
}

// Borders in units, shrunk alike when the rectangle is smaller than they are.
Vector4 AdjustedBorders(Vector4 border, const Rect& r) {
    for (int axis = 0; axis < 2; ++axis) {
        const float size = axis == 0 ? r.width : r.height;
        float& lo = axis == 0 ? border.x : border.y;
        float& hi = axis == 0 ? border.z : border.w;
        // The sum is taken before either side changes, so both shrink by one factor: borders of 30
        // and 10 in a width of 20 become 15 and 5. They then meet exactly instead of crossing.
        const float sum = lo + hi;
        if (size < sum && sum > 0) {
            lo *= size / sum;
            hi *= size / sum;
        }
    }
    return border;
}

// The point where a ray from `c` (inside or on the rectangle) at `angle` leaves it.
Vector2 RayToEdge(const Rect& r, Vector2 c, float angle) {
    const float dx = std::cos(angle), dy = std::sin(angle);
    // Distance along the ray to the nearest side ahead of it; the direction has length 1, so t is
    // in the rectangle's own units.
    float t = 1e30f;
    // The small threshold matters when `c` lies on a side. The cosine of a float quarter turn is
    // about -4e-8, not 0; from the bottom-left corner a test against 0 would find the left side at
    // distance 0 and collapse the ray onto the corner.
    if (dx > 1e-6f) t = std::min(t, (r.xMax() - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, (r.xMin() - c.x) / dx);
    if (dy > 1e-6f) t = std::min(t, (r.yMax() - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, (r.yMin() - c.y) / dy);
    if (t > 1e29f) t = 0;
    return {c.x + dx * t, c.y + dy * t};
}

// The part of the rectangle swept from angle `start` through `sweep` radians around `c`
// (which lies in it, so the part is a fan from `c`), as triangles with UV by position.
void AddSector(VertexHelper& vh, const Rect& r, const Vector4& uv, Color color, Vector2 c, float start, float sweep) {
    if (sweep == 0) return;
    // A clockwise sweep is negative, so the ends are put in ascending order here and the rest need
    // not know the direction.
    const float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
    // The fan's outline needs a point at both ends and at each rectangle corner between them;
    // without the corners a triangle would cut straight across them.
    std::vector<float> angles{lo, hi};
    constexpr float kTwoPi = 6.2831853f;
    for (Vector2 corner : {Vector2{r.xMin(), r.yMin()}, Vector2{r.xMax(), r.yMin()}, Vector2{r.xMax(), r.yMax()},
                           Vector2{r.xMin(), r.yMax()}}) {
        // A corner that coincides with `c` has no direction to take an angle from. This happens in
        // quarter fills, which turn around a corner.
        if (std::fabs(corner.x - c.x) < 1e-6f && std::fabs(corner.y - c.y) < 1e-6f) continue;
        // The angle from atan2 lies within half a turn of 0, so the loops move it by whole turns
        // into the turn that begins at `lo`. With `lo` at 90°, a corner at -135° becomes 225° and
        // can be compared with `hi`.
        float a = std::atan2(corner.y - c.y, corner.x - c.x);
        while (a < lo) a += kTwoPi;
        while (a - kTwoPi >= lo) a -= kTwoPi;
        if (a > lo && a < hi) angles.push_back(a);
    }
    std::sort(angles.begin(), angles.end());
    const auto toUv = [&](Vector2 p) {
        const float u = r.width > 0 ? (p.x - r.xMin()) / r.width : 0, v = r.height > 0 ? (p.y - r.yMin()) / r.height : 0;
        return Vector2{uv.x + (uv.z - uv.x) * u, uv.y + (uv.w - uv.y) * v};
    };
    // The mesh may already hold vertices, so the triangles are indexed from the count before this
    // fan's first vertex.
    const int centre = vh.currentVertCount();
    vh.AddVert({c.x, c.y, 0}, color, toUv(c));
    for (float a : angles) {
        const Vector2 p = RayToEdge(r, c, a);
        vh.AddVert({p.x, p.y, 0}, color, toUv(p));
    }
    // The edge points follow the centre at offsets 1 to n, and n points give n - 1 triangles:
    // three angles give (0, 1, 2) and (0, 2, 3).
    for (int i = 1; i + 1 < int(angles.size()) + 1; ++i) vh.AddTriangle(centre, centre + i, centre + i + 1);
}

} // namespace

// Divides the pixel rectangle by the texture size: a 64 x 32 sprite at (64, 0) in a 256 x 128
// texture gives (0.25, 0, 0.5, 0.25).
Vector4 SpriteOuterUV(const Sprite& sprite) {
    const auto& tex = sprite.GetTexture();
    if (!tex || tex->Width() <= 0 || tex->Height() <= 0) return {0, 0, 1, 1};
    const SpriteRect r = sprite.Rect();
    const float tw = float(tex->Width()), th = float(tex->Height());
    return {r.x / tw, r.y / th, (r.x + r.width) / tw, (r.y + r.height) / th};
}

float SampleAlphaBilinear(const Texture& texture, float u, float v) {
    const int w = texture.Width(), h = texture.Height();
    if (w <= 0 || h <= 0 || texture.Pixels().empty()) return 0;
    // Pixel centres sit at half-pixel positions; rows are stored top first.
    const float fx = std::clamp(u, 0.0f, 1.0f) * float(w) - 0.5f;
    const float fy = std::clamp(v, 0.0f, 1.0f) * float(h) - 0.5f;
    // With a width of 4, u = 0.5 gives fx = 1.5, an even mix of columns 1 and 2. At u = 0, fx is
    // -0.5: the column and its weight both clamp to 0, so the edge column counts alone. At u = 1
    // both columns are 3.
    const int x0 = std::clamp(int(std::floor(fx)), 0, w - 1), y0 = std::clamp(int(std::floor(fy)), 0, h - 1);
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const float tx = std::clamp(fx - float(x0), 0.0f, 1.0f), ty = std::clamp(fy - float(y0), 0.0f, 1.0f);
    // Here y counts from the bottom while rows are stored from the top, hence the flip; element 3
    // of a pixel is its alpha.
    const auto a = [&](int x, int y) { return float(texture.GetPixel(x, h - 1 - y)[3]) / 255.0f; };
    const float bottom = a(x0, y0) + (a(x1, y0) - a(x0, y0)) * tx;
    const float top = a(x0, y1) + (a(x1, y1) - a(x0, y1)) * tx;
    return bottom + (top - bottom) * ty;
}

namespace {
// A field that shapes the mesh: a change from a script or a template shows in the
// next drawn frame, as a sprite or fill amount change does.
template <class M> TypeBuilder<Image>& ShapingField(TypeBuilder<Image>& t, const char* name, M Image::*member) {
    // Only writes through the property mark the mesh dirty. C++ code that assigns one of these
    // public fields directly has to call SetVerticesDirty itself.
    return t.Property(name, [member](const Image& i) { return i.*member; }, [member](Image& i, M value) {
        if (i.*member == value) return;
        i.*member = value;
        i.SetVerticesDirty();
    });
}
} // namespace

void Image::Declare(TypeBuilder<Image>& t) {
    ShapingField(t, "type", &Image::type).Doc("0 simple, 1 sliced, 2 tiled, 3 filled");
    ShapingField(t, "preserveAspect", &Image::preserveAspect)
        .Doc("Simple and filled images keep the sprite's proportions inside the rectangle");
    ShapingField(t, "fillMethod", &Image::fillMethod)
        .Doc("Filled images: 0 horizontal, 1 vertical, 2 radial 90°, 3 radial 180°, 4 radial 360°");
    ShapingField(t, "fillOrigin", &Image::fillOrigin)
        .Doc("Where the fill starts: 0 left or bottom, 1 right or top; radial fills 0 to 3 round the rectangle");
    ShapingField(t, "fillCenter", &Image::fillCenter).Doc("Sliced and tiled images draw their centre (off: only the border)");
    ShapingField(t, "fillClockwise", &Image::fillClockwise).Doc("Radial fills turn clockwise (off: anticlockwise)");
    // Goes through SetFillAmount for the clamp. The threshold after it is a plain field, since it
    // affects hit tests and not the mesh.
    t.Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Doc("Fraction a filled image shows, 0 to 1 (clamped)")
        .Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold)
        .Doc("Hits count only where the sprite's alpha is at least this (0: everywhere, above 1: nowhere)");
}

// Compares pointers, not contents, so a sprite altered in place does not count as a change.
// Everything is marked dirty, not just the vertices, because the texture and the preferred size
// come from the sprite too.
void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    SetAllDirty();
}

// Passing null removes the override and shows the plain sprite again.
void Image::SetOverrideSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == overrideSprite_) return;
    overrideSprite_ = std::move(sprite);
    SetAllDirty();
}

void Image::SetFillAmount(float v) {
    // Clamping before the comparison means that 1.5 on an already full image changes nothing and
    // causes no rebuild.
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == fillAmount_) return;
    fillAmount_ = v;
    SetVerticesDirty();
}

// A sprite of 200 pixels per unit on a canvas with reference 100 gives 2, so 100 sprite pixels
// cover 50 units. 100 stands in for a missing sprite or canvas.
float Image::pixelsPerUnit() const {
    const float spritePpu = overrideSprite() ? overrideSprite()->PixelsPerUnit() : 100.0f;
    const Canvas* c = canvas();
    const float reference = c != nullptr ? c->referencePixelsPerUnit() : 100.0f;
    return reference > 0 ? spritePpu / reference : 1.0f;
}

void Image::SetNativeSize() {
    const auto& s = overrideSprite();
    RectTransform* rt = rectTransform();
    if (!s || IsNullAsset(s.get()) || rt == nullptr) return;
    const float ppu = pixelsPerUnit();
    // With both anchors at one point, the size delta set next is the rectangle's whole size: a 200
    // x 100 sprite at 2 pixels per unit becomes 100 x 50.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({s->Rect().width / ppu, s->Rect().height / ppu});
    SetAllDirty();
}

// The same width SetNativeSize would apply, or 0 when there is no usable sprite.
float Image::preferredWidth() {
    const auto& s = overrideSprite();
    return s && !IsNullAsset(s.get()) ? s->Rect().width / pixelsPerUnit() : 0;
}

float Image::preferredHeight() {
    const auto& s = overrideSprite();
    return s && !IsNullAsset(s.get()) ? s->Rect().height / pixelsPerUnit() : 0;
}

std::shared_ptr<Texture> Image::mainTexture() const {
    const auto& s = overrideSprite();
    if (s && !IsNullAsset(s.get())) return s->GetTexture();
    return Graphic::mainTexture();
}

bool Image::IsRaycastLocationValid(Vector2 screenPoint) {
    // Both limits are settled before any sprite is looked at: 0 or less accepts everything, and
    // alpha never exceeds 1, so a higher threshold accepts nothing.
    if (alphaHitTestMinimumThreshold <= 0) return true;
    if (alphaHitTestMinimumThreshold > 1) return false;
    const auto& s = overrideSprite();
    RectTransform* rt = rectTransform();
    // With no alpha to sample, the whole rectangle counts as hit.
    if (!s || IsNullAsset(s.get()) || !s->GetTexture() || rt == nullptr) return true;
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(*rt, screenPoint, local)) return false;
    const Rect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return false;
    const Vector4 uv = SpriteOuterUV(*s);
    // The point's fraction across the rectangle picks the same fraction of the sprite's UV range:
    // halfway across a sprite spanning 0.25 to 0.5 gives 0.375.
    const float u = uv.x + (uv.z - uv.x) * (local.x - r.xMin()) / r.width;
    const float v = uv.y + (uv.w - uv.y) * (local.y - r.yMin()) / r.height;
    return SampleAlphaBilinear(*s->GetTexture(), u, v) >= alphaHitTestMinimumThreshold;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    // Clearing comes first, so the early return for an empty fill leaves an empty mesh and not the
    // previous one.
    vh.Clear();
    RectTransform* rt = rectTransform();
    Rect r = rt->rect();
    const auto& s = overrideSprite();
    const bool live = s && !IsNullAsset(s.get());
    Vector4 uv{0, 0, 1, 1};
    if (live) {
        uv = SpriteOuterUV(*s);
        const bool keepsShape = type == ImageType::Simple || type == ImageType::Filled;
        // The size checks keep the two ratios below from dividing by zero.
        if (keepsShape && preserveAspect && s->Rect().width > 0 && s->Rect().height > 0 && r.width > 0 && r.height > 0) {
            const float spriteRatio = s->Rect().width / s->Rect().height;
            const float rectRatio = r.width / r.height;
            const Vector2 pv = rt->pivot();
            // The sprite is wider in proportion, so the height shrinks and the pivot shares out
            // the spare space. A 200 x 100 sprite in a 100 x 100 rectangle gets height 50, moved
            // up 25 with a pivot of 0.5 and not at all with 0.
            if (spriteRatio > rectRatio) {
                const float h = r.width / spriteRatio;
                r.y += (r.height - h) * pv.y;
                r.height = h;
            } else {
                const float w = r.height * spriteRatio;
                r.x += (r.width - w) * pv.x;
                r.width = w;
            }
        }
    }
    const Color c = color_;
    // Without a usable sprite there are no borders to read, so these types fall through to a plain
    // quad.
    if (live && (type == ImageType::Sliced || type == ImageType::Tiled)) {
        PopulateSlicedOrTiled(vh, r, uv, c);
        return;
    }
    // A full image of any fill method is just the whole rectangle, so it takes the plain quad
    // below.
    if (type == ImageType::Filled && fillAmount_ < 1.0f) {
        if (fillAmount_ <= 0) return;
        PopulateFilled(vh, r, uv, c);
        return;
    }
    AddQuad(vh, r, uv, c);
}

void Image::PopulateSlicedOrTiled(VertexHelper& vh, const Rect& r, const Vector4& uv, Color c) const {
    const Sprite& s = *overrideSprite();
    const auto& tex = s.GetTexture();
    const float tw = tex && tex->Width() > 0 ? float(tex->Width()) : s.Rect().width;
    const float th = tex && tex->Height() > 0 ? float(tex->Height()) : s.Rect().height;
    const auto b = s.Border();  // pixels: left, bottom, right, top
    const float ppu = pixelsPerUnit() > 0 ? pixelsPerUnit() : 1;
    // UV positions of the inner border lines: an 8-pixel border in a 256-pixel texture moves in by
    // 0.03125. They keep the full border even when AdjustedBorders shrinks it on screen, so a
    // squeezed corner shows all of its artwork.
    const Vector4 inner{uv.x + b[0] / tw, uv.y + b[1] / th, uv.z - b[2] / tw, uv.w - b[3] / th};
    const Vector4 border = AdjustedBorders({b[0] / ppu, b[1] / ppu, b[2] / ppu, b[3] / ppu}, r);
    // Four lines each way cut rectangle and sprite into the same three by three cells; cell (i, j)
    // lies between lines i and i + 1 across, j and j + 1 up.
    const float xs[4] = {r.xMin(), r.xMin() + border.x, r.xMax() - border.z, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + border.y, r.yMax() - border.w, r.yMax()};
    const float us[4] = {uv.x, inner.x, inner.z, uv.z};
    const float vs[4] = {uv.y, inner.y, inner.w, uv.w};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // A border of zero gives an empty cell, as does a centre squeezed out by its borders.
            if (cell.width <= 0 || cell.height <= 0) continue;
            const bool centre = i == 1 && j == 1;
            if (centre && !fillCenter) continue;
            if (!centre || type == ImageType::Sliced) {
                AddQuad(vh, cell, {us[i], vs[j], us[i + 1], vs[j + 1]}, c);
                continue;
            }
            // The centre repeats at the sprite's own size; the last row and column are cut.
            const float tileW = (s.Rect().width - b[0] - b[2]) / ppu, tileH = (s.Rect().height - b[1] - b[3]) / ppu;
            // Borders that use up the whole sprite leave no tile to repeat, and dividing by its
            // size would fail, so the centre is stretched.
            if (tileW <= 0 || tileH <= 0) {
                AddQuad(vh, cell, inner, c);
                continue;
            }
            constexpr long kMaxTiles = 16000; // 64,000 vertices, as one mesh may hold
            const long across = long(std::ceil(cell.width / tileW)), down = long(std::ceil(cell.height / tileH));
            // Too many tiles for one mesh: the centre becomes a single stretched quad.
            if (across * down > kMaxTiles) {
                AddQuad(vh, cell, inner, c);
                continue;
            }
            for (long ty = 0; ty < down; ++ty)
                for (long tx = 0; tx < across; ++tx) {
                    const float x0 = cell.xMin() + float(tx) * tileW, y0 = cell.yMin() + float(ty) * tileH;
                    const float x1 = std::min(x0 + tileW, cell.xMax()), y1 = std::min(y0 + tileH, cell.yMax());
                    // A cut tile takes the same fraction of the UV range, so its artwork is
                    // cropped and not squashed. In a cell 25 wide with tiles of 10, the third tile
                    // is 5 wide and shows the left half.
                    const float fu = (x1 - x0) / tileW, fv = (y1 - y0) / tileH;
                    AddQuad(vh, {x0, y0, x1 - x0, y1 - y0},
                            {inner.x, inner.y, inner.x + (inner.z - inner.x) * fu, inner.y + (inner.w - inner.y) * fv}, c);
                }
        }
}

void Image::PopulateFilled(VertexHelper& vh, Rect r, Vector4 uv, Color c) const {
    constexpr float kPi = 3.14159265f;
    const float amount = fillAmount_;
    // Angles grow anticlockwise, so a clockwise fill sweeps by a negative angle.
    const float dir = fillClockwise ? -1.0f : 1.0f;
    // Clamped because it indexes the four-entry tables of the radial fills. The straight fills
    // test fillOrigin itself, where anything but 1 starts at the left or bottom.
    const int origin = std::clamp(fillOrigin, 0, 3);
    switch (fillMethod) {
    case FillMethod::Horizontal:
    case FillMethod::Vertical: {
        if (fillMethod == FillMethod::Vertical) {
            const float h = r.height * amount;
            const float uh = (uv.w - uv.y) * amount;
            if (fillOrigin == 1) { r.y += r.height - h; uv.y = uv.w - uh; }
            else uv.w = uv.y + uh;
            r.height = h;
        } else {
            // Rectangle and UV are trimmed by the same fraction, which uncovers the sprite without
            // scaling it. A width of 200 at 0.25 from the right keeps the last 50 units and the
            // last quarter of the UV range.
            const float w = r.width * amount;
            const float uw = (uv.z - uv.x) * amount;
            if (fillOrigin == 1) { r.x += r.width - w; uv.x = uv.z - uw; }
            else uv.z = uv.x + uw;
            r.width = w;
        }
        AddQuad(vh, r, uv, c);
        return;
    }
    case FillMethod::Radial90: {
        // Around a corner (bottom-left, top-left, top-right, bottom-right), over its quarter.
        const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        // The lower angle of the quarter that faces into the rectangle from each corner: 0 to 90°
        // from the bottom-left, -90° to 0 from the top-left.
        const float from[4] = {0, -kPi / 2, kPi, kPi / 2};
        const float span = kPi / 2;
        // A clockwise fill begins at the quarter's upper end. Half filled from the bottom-left, it
        // starts at 90° and sweeps -45°.
        const float start = fillClockwise ? from[origin] + span : from[origin];
        AddSector(vh, r, uv, c, corners[origin], start, dir * span * amount);
        return;
    }
    case FillMethod::Radial180: {
        // Around the middle of an edge (bottom, left, top, right), over its half.
        const Vector2 mids[4] = {{r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
        const float from[4] = {0, -kPi / 2, kPi, kPi / 2};
        // From the middle of the bottom edge the half runs from 0 to 180°, so a clockwise fill
        // starts towards the left and an anticlockwise one towards the right.
        const float start = fillClockwise ? from[origin] + kPi : from[origin];
        AddSector(vh, r, uv, c, mids[origin], start, dir * kPi * amount);
        return;
    }
    case FillMethod::Radial360: {
        // Around the centre, starting towards the bottom, right, top or left edge.
        const float from[4] = {-kPi / 2, 0, kPi / 2, kPi};
        // Both directions start at the same angle, as a full turn ends where it began.
        AddSector(vh, r, uv, c, r.center(), from[origin], dir * 2 * kPi * amount);
        return;
    }
    }
}

} // namespace tb
