#include "engine/ui/Image.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace tb {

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
    const int x0 = std::clamp(int(std::floor(fx)), 0, w - 1), y0 = std::clamp(int(std::floor(fy)), 0, h - 1);
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const float tx = std::clamp(fx - float(x0), 0.0f, 1.0f), ty = std::clamp(fy - float(y0), 0.0f, 1.0f);
    const auto a = [&](int x, int y) { return float(texture.GetPixel(x, h - 1 - y)[3]) / 255.0f; };
    const float bottom = a(x0, y0) + (a(x1, y0) - a(x0, y0)) * tx;
    const float top = a(x0, y1) + (a(x1, y1) - a(x0, y1)) * tx;
    return bottom + (top - bottom) * ty;
}

void Image::Declare(TypeBuilder<Image>& t) {
    t.Field("type", &Image::type)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
}

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    SetAllDirty();
}

void Image::SetOverrideSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == overrideSprite_) return;
    overrideSprite_ = std::move(sprite);
    SetAllDirty();
}

void Image::SetFillAmount(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == fillAmount_) return;
    fillAmount_ = v;
    SetVerticesDirty();
}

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
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({s->Rect().width / ppu, s->Rect().height / ppu});
    SetAllDirty();
}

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
    if (alphaHitTestMinimumThreshold <= 0) return true;
    if (alphaHitTestMinimumThreshold > 1) return false;
    const auto& s = overrideSprite();
    RectTransform* rt = rectTransform();
    if (!s || IsNullAsset(s.get()) || !s->GetTexture() || rt == nullptr) return true;
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(*rt, screenPoint, local)) return false;
    const Rect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return false;
    const Vector4 uv = SpriteOuterUV(*s);
    const float u = uv.x + (uv.z - uv.x) * (local.x - r.xMin()) / r.width;
    const float v = uv.y + (uv.w - uv.y) * (local.y - r.yMin()) / r.height;
    return SampleAlphaBilinear(*s->GetTexture(), u, v) >= alphaHitTestMinimumThreshold;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    RectTransform* rt = rectTransform();
    Rect r = rt->rect();
    const auto& s = overrideSprite();
    Vector4 uv{0, 0, 1, 1};
    if (s && !IsNullAsset(s.get())) {
        uv = SpriteOuterUV(*s);
        if (preserveAspect && s->Rect().width > 0 && s->Rect().height > 0 && r.width > 0 && r.height > 0) {
            const float spriteRatio = s->Rect().width / s->Rect().height;
            const float rectRatio = r.width / r.height;
            const Vector2 pv = rt->pivot();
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
    if (type == ImageType::Filled && fillAmount_ < 1.0f) {
        if (fillAmount_ <= 0) return;
        // Linear fills cut the quad; radial fills are drawn as linear on this renderer.
        if (fillMethod == FillMethod::Vertical) {
            const float h = r.height * fillAmount_;
            const float uh = (uv.w - uv.y) * fillAmount_;
            if (fillOrigin == 1) { r.y += r.height - h; uv.y = uv.w - uh; }
            else uv.w = uv.y + uh;
            r.height = h;
        } else {
            const float w = r.width * fillAmount_;
            const float uw = (uv.z - uv.x) * fillAmount_;
            if (fillOrigin == 1) { r.x += r.width - w; uv.x = uv.z - uw; }
            else uv.z = uv.x + uw;
            r.width = w;
        }
    }
    const Color c = color_;
    vh.AddUIVertexQuad({UIVertex{{r.xMin(), r.yMin(), 0}, c, {uv.x, uv.y}},
                        UIVertex{{r.xMin(), r.yMax(), 0}, c, {uv.x, uv.w}},
                        UIVertex{{r.xMax(), r.yMax(), 0}, c, {uv.z, uv.w}},
                        UIVertex{{r.xMax(), r.yMin(), 0}, c, {uv.z, uv.y}}});
}

} // namespace tb
