#pragma once
// Image: a graphic showing a sprite (a rectangle of a CPU-side texture).

#include "engine/bundle/Asset.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace tb {

enum class ImageType : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// The sprite's rectangle in its texture as UV (xMin, yMin, xMax, yMax); (0, 0, 1, 1) without a texture.
[[nodiscard]] Vector4 SpriteOuterUV(const Sprite& sprite);
// Bilinear sample of a texture's alpha (0..1) at UV (origin bottom-left), clamped to the edges.
[[nodiscard]] float SampleAlphaBilinear(const Texture& texture, float u, float v);

class Image : public Declared<Image, Graphic>, public ICanvasRaycastFilter, public ILayoutElement {
public:
    static constexpr const char* TypeName = "Image";
    static void Declare(TypeBuilder<Image>& t);

    [[nodiscard]] const std::shared_ptr<Sprite>& sprite() const noexcept { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    [[nodiscard]] const std::shared_ptr<Sprite>& overrideSprite() const noexcept {
        return overrideSprite_ ? overrideSprite_ : sprite_;
    }
    void SetOverrideSprite(std::shared_ptr<Sprite> sprite);

    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Sliced and tiled images draw their centre (off: only the border).
    bool fillCenter = true;
    [[nodiscard]] float fillAmount() const noexcept { return fillAmount_; }
    void SetFillAmount(float v);
    // Hits count only where the sprite's alpha is at least this (0: everywhere).
    float alphaHitTestMinimumThreshold = 0;

    // Sprite pixels per interface unit (the sprite's over the canvas's reference).
    [[nodiscard]] float pixelsPerUnit() const;
    // Sizes the rectangle to the sprite's own size.
    void SetNativeSize();

    [[nodiscard]] std::shared_ptr<Texture> mainTexture() const override;
    [[nodiscard]] bool IsRaycastLocationValid(Vector2 screenPoint) override;
    [[nodiscard]] float preferredWidth() override;
    [[nodiscard]] float preferredHeight() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    void PopulateSlicedOrTiled(VertexHelper& vh, const Rect& r, const Vector4& uv, Color c) const;
    void PopulateFilled(VertexHelper& vh, Rect r, Vector4 uv, Color c) const;

    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<Sprite> overrideSprite_;
    float fillAmount_ = 1;
};

} // namespace tb
