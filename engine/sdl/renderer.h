// The desktop renderer: draws the engine's scenes through an SDL_Renderer (a window's, or the
// software renderer on a surface for screenshots). The design area is letterboxed into the
// renderer's output; pictures are decoded once (pictures.h) and cached, and those whose
// every pixel is opaque are copied without blending when drawn at full opacity. Once the
// pictures of a scene are loaded, a frame allocates nothing: every buffer is kept and reused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/renderer.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace eng {

class FontCache;

struct SdlTextureDeleter {
    void operator()(SDL_Texture* texture) const;
};
using SdlTexturePtr = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;

class SdlRenderer final : public Renderer {
  public:
    // A picture is kept while a live scene names it or has drawn it (an animation's frames
    // stay loaded while its scene lives); any other is released once it has not been drawn for
    // this many frames.
    static constexpr std::uint64_t kKeepFrames = 60;

    // `target` stays owned by the caller and must outlive this renderer.
    SdlRenderer(SDL_Renderer* target, Resources& resources, FontCache& fonts);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the output (the bars stay black), draws the scene manager's scene and fade veil inside
    // the letterbox, then releases the pictures no live scene uses. Does not present.
    void renderFrame(const SceneManager& scenes);

    void drawPicture(const std::string& picture, const Affine& world, Size contentSize, Rect crop,
                     std::uint8_t opacity) override;
    void drawRadial(const std::string& picture, const Affine& world, Size contentSize,
                    float percent, std::uint8_t opacity) override;
    void drawText(const std::string& font, float fontSize, const std::string& text,
                  const Affine& world, Size contentSize, std::uint8_t opacity) override;
    void drawParticles(const std::string& texture, const Affine& world,
                       const std::vector<ParticleQuad>& particles) override;
    void drawVeil(float alpha) override;

    // Whether the picture's texture is held in the cache.
    bool isCached(const std::string& picture) const { return pictures_.contains(picture); }
    std::size_t cachedPictures() const { return pictures_.size(); }
    std::size_t cachedTexts() const { return texts_.size(); }
    // Pictures decoded and labels rendered so far (a cached one costs nothing).
    std::uint64_t loads() const { return loads_; }

  private:
    struct Texture {
        SdlTexturePtr texture;  // null: the picture is missing and drawn as the stand-in
        std::uint64_t lastDrawn = 0;
        bool opaque = false;             // every pixel opaque: copied unblended at full opacity
        bool named = false;              // a live scene names it (found by the last release)
        const Scene* drawnIn = nullptr;  // the scene shown when it was last drawn
    };
    // Marks a cached picture drawn in this frame.
    Texture& drawn(Texture& t) {
        t.lastDrawn = frame_;
        t.drawnIn = shown_;
        return t;
    }
    Texture& picture(const std::string& name);
    SDL_Texture* standIn();
    SDL_Texture* textTexture(const std::string& font, int pixelSize, const std::string& text);
    // Content points (origin lower left) to output pixels.
    void toPixel(const Affine& world, Vec2 content, float& x, float& y) const;
    // Draws the content-space polygon `points` (a fan around points[0]) from `texture`, whose
    // coordinates are the points' share of `contentSize`.
    void drawFan(SDL_Texture* texture, const Affine& world, Size contentSize, const Vec2* points,
                 int count, std::uint8_t opacity);
    void release(const SceneManager& scenes);
    void markNamed(const Node& node);
    // Whether `world` turns or shears. Pictures that keep the axes are copied, which is exact;
    // turned ones are drawn as triangles (SDL's software triangles drift by a pixel or more on
    // screen-sized pictures, so copying is the rule wherever it can be).
    static bool turns(const Affine& world);
    // The content rectangle `region` of a texture covering `contentSize`, drawn with `world`.
    void drawRegion(SDL_Texture* texture, bool opaque, const Affine& world, Size contentSize,
                    Rect region, std::uint8_t opacity);
    // drawRegion for a world that keeps the axes: one exact copy, flipped as the scale says.
    void copyRegion(SDL_Texture* texture, bool opaque, const Affine& world, Size contentSize,
                    Rect region, std::uint8_t opacity);
    // Draws vertices_ and indices_ as triangles, blended, each cut into pieces SDL's software
    // blitter can draw (triangle_pieces.h) when one is too large for it.
    void submit(SDL_Texture* texture, bool turned);
    // Draws every triangle of indices_ cut into `cuts` parts a side, in batches of kBatchPieces;
    // pieces outside the letterbox are left out.
    void submitPieces(SDL_Texture* texture, int cuts);
    void flushPieces(SDL_Texture* texture);

    SDL_Renderer* target_ = nullptr;
    Resources& resources_;
    FontCache& fonts_;
    std::unordered_map<std::string, Texture> pictures_;
    std::unordered_map<std::string, Texture> texts_;
    SdlTexturePtr standIn_;
    // Kept between frames so drawing allocates nothing once they have grown.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<int> apart_;
    // Pieces of cut triangles, three corners each, and the indices that draw a full batch of
    // them apart: made at the first cut and kept.
    static constexpr int kBatchPieces = 1024;
    std::vector<SDL_Vertex> pieces_;
    std::vector<int> pieceIndices_;
    std::string textKey_;
    std::uint64_t frame_ = 0;
    std::uint64_t loads_ = 0;
    const Scene* shown_ = nullptr;
    // The letterbox of the current frame.
    float scale_ = 1;
    Vec2 offset_;
    float designHeight_ = 1024;
    int area_[4] = {0, 0, 0, 0};  // x, y, w, h in pixels
};

}  // namespace eng
