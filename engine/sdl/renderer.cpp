#include "engine/sdl/renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/log.h"
#include "engine/core/particles.h"
#include "engine/core/widgets.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/pictures.h"
#include "engine/sdl/triangle_pieces.h"

namespace eng {

namespace {

// The side is a multiple of the cell, so the checker is 8 by 8 whole cells.
constexpr int kStandInSide = 64;
constexpr int kStandInCell = 8;

SdlTexturePtr toTexture(SDL_Renderer* target, SDL_Surface* surface) {
    SdlTexturePtr texture(SDL_CreateTextureFromSurface(target, surface));
    if (texture) SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace

void SdlTextureDeleter::operator()(SDL_Texture* texture) const {
    SDL_DestroyTexture(texture);
}

SdlRenderer::SdlRenderer(SDL_Renderer* target, Resources& resources, FontCache& fonts)
    : target_(target), resources_(resources), fonts_(fonts) {}

// Defined here because the header only forward-declares SDL_Vertex, and destroying vectors of it
// needs the complete type.
SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::renderFrame(const SceneManager& scenes) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(target_, &width, &height);
    const Size design = scenes.view() ? scenes.view()->designSize() : Size{768, 1024};
    // A temporary View does the letterbox arithmetic, so the scale and offset follow its ShowAll
    // policy instead of a second copy of that calculation here. Without a current view, a design
    // of 768 by 1024 is assumed.
    View box("", {static_cast<float>(width), static_cast<float>(height)});
    box.setDesignResolution(design.width, design.height, ResolutionPolicy::ShowAll);
    scale_ = box.viewScale();
    offset_ = box.viewOffset();
    designHeight_ = design.height;

    SDL_RenderSetClipRect(target_, nullptr);
    SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
    SDL_RenderClear(target_);
    // drawVeil fills its rectangle under this mode; without blending, a half-transparent veil
    // would be painted solid black.
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
    // Rounded to whole pixels because clip rectangles are integers: a design of 768 by 1024 at a
    // scale of 0.75 gives an area of 576 by 768. The copy in area_ serves the draw methods,
    // drawVeil and submitPieces, for the rest of the frame.
    const SDL_Rect area{static_cast<int>(std::lround(offset_.x)),
                        static_cast<int>(std::lround(offset_.y)),
                        static_cast<int>(std::lround(design.width * scale_)),
                        static_cast<int>(std::lround(design.height * scale_))};
    area_[0] = area.x, area_[1] = area.y, area_[2] = area.w, area_[3] = area.h;
    // Must be set before rendering, since drawn() stamps it on each picture and release later uses
    // it to tell which scene drew the picture.
    shown_ = scenes.shownScene();
    // An empty area, as with a minimised or zero-sized output, skips the scene altogether. This
    // also keeps a zero scale_ away from drawText, which divides by it.
    if (area.w > 0 && area.h > 0) {
        // Nothing is drawn into the bars, whatever lies outside the design area.
        SDL_RenderSetClipRect(target_, &area);
        scenes.render(*this);
        SDL_RenderSetClipRect(target_, nullptr);
    }
    // Counted after drawing, so a picture drawn in this frame is already one frame old when
    // release looks at it. Releasing here, outside scenes.render, means no draw method still holds
    // a reference into the caches when entries are erased.
    ++frame_;
    if (frame_ % kKeepFrames == 0) release(scenes);
}

// The marks are rebuilt from nothing at each call: first from the scene that last drew each
// picture, then from what the nodes of the live scenes name. A picture goes when it is both stale
// and unmarked; labels have no marks and go by age alone. drawnIn is merely compared with the live
// scenes and never dereferenced, so it may point to a scene that has since been destroyed.
void SdlRenderer::release(const SceneManager& scenes) {
    const Scene* running = scenes.runningScene();
    const Scene* leaving = scenes.leavingScene();
    for (auto& [name, t] : pictures_)
        t.named = t.drawnIn && (t.drawnIn == running || t.drawnIn == leaving);
    if (running) markNamed(*running);
    if (leaving) markNamed(*leaving);
    // Release runs every 60 frames, so an unused entry lasts between 61 and 120. One stamped 59 is
    // 61 frames old at frame 120 and goes; one stamped 60 is exactly 60 old there, stays, and goes
    // at frame 180.
    auto stale = [&](const Texture& t) { return frame_ - t.lastDrawn > kKeepFrames; };
    std::erase_if(pictures_,
                  [&](const auto& entry) { return stale(entry.second) && !entry.second.named; });
    std::erase_if(texts_, [&](const auto& entry) { return stale(entry.second); });
}

// Walks the node and all its descendants. It marks entries already in the cache and loads nothing,
// so naming a picture that has never been drawn costs one failed lookup.
void SdlRenderer::markNamed(const Node& node) {
    // Every picture a node shows or can show, hidden nodes included.
    auto mark = [&](const std::string& name) {
        if (auto it = pictures_.find(name); it != pictures_.end()) it->second.named = true;
    };
    // By reference from each kind that shows one: pictureName() would copy every name.
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        mark(sprite->picture());
    } else if (const auto* item = dynamic_cast<const ImageItem*>(&node)) {
        mark(item->normalPicture());
        mark(item->selectedPicture());
    } else if (const auto* bar = dynamic_cast<const ProgressIndicator*>(&node)) {
        mark(bar->picture());
    } else if (const auto* effect = dynamic_cast<const ParticleEffect*>(&node)) {
        mark(effect->config().texture);
    }
    for (const auto& child : node.children())
        markNamed(*child);
}

// Finds or loads the cache entry for a name. A failure is cached too, as an entry with a null
// texture, so a bad file is decoded and logged once and not on every frame. The returned reference
// survives later insertions, because unordered_map doesn't move its elements when it grows. The
// entry isn't stamped here: callers pass it through drawn(), without which a new entry would keep
// a lastDrawn of 0 and look stale.
SdlRenderer::Texture& SdlRenderer::picture(const std::string& name) {
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second;
    Texture t;
    // A missing, unreadable or oversized picture was reported when its node took its size; it
    // is drawn as the stand-in.
    if (isSafeResourceName(name) && resources_.hasPicture(name)) {
        if (auto path = resources_.path(name)) {
            ++loads_;
            DecodedPicture decoded = loadPng(*path);
            if (!decoded.surface) {
                engineLog("picture %s is corrupt (%s): drawn as a stand-in", name.c_str(),
                          decoded.error.c_str());
            } else {
                t.texture = toTexture(target_, decoded.surface.get());
                t.opaque = decoded.opaque;
                if (!t.texture) {
                    engineLog("picture %s could not be made a texture: %s", name.c_str(),
                              SDL_GetError());
                }
            }
        }
    }
    return pictures_.emplace(name, std::move(t)).first->second;
}

// Made at the first need and kept. If SDL fails, null is returned and the next call tries again.
SDL_Texture* SdlRenderer::standIn() {
    if (standIn_) return standIn_.get();
    // A magenta checker nobody can mistake for art.
    SdlSurfacePtr s(
        SDL_CreateRGBSurfaceWithFormat(0, kStandInSide, kStandInSide, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return nullptr;
    for (int y = 0; y < kStandInSide; y += kStandInCell) {
        for (int x = 0; x < kStandInSide; x += kStandInCell) {
            // Neighbouring cells differ by one step in x or y, so their parity alternates: (0, 0)
            // gives 0 and is bright, (8, 0) gives 1 and is dark, (8, 8) gives 2 and is bright
            // again.
            const bool on = ((x + y) / kStandInCell) % 2 == 0;
            const SDL_Rect cell{x, y, kStandInCell, kStandInCell};
            SDL_FillRect(s.get(), &cell,
                         on ? SDL_MapRGBA(s->format, 255, 0, 255, 255)
                            : SDL_MapRGBA(s->format, 40, 0, 40, 255));
        }
    }
    standIn_ = toTexture(target_, s.get());
    // Nearest sampling keeps the cell edges hard when the checker is stretched over a large node.
    if (standIn_) SDL_SetTextureScaleMode(standIn_.get(), SDL_ScaleModeNearest);
    return standIn_.get();
}

// World y grows upwards and output y downwards, hence the subtraction from the design height. With
// a height of 1024, a scale of 0.5 and no offset, y = 1024 lands on row 0 and y = 0 on row 512.
void SdlRenderer::toPixel(const Affine& world, Vec2 content, float& x, float& y) const {
    const Vec2 d = world.apply(content);
    x = offset_.x + d.x * scale_;
    y = offset_.y + (designHeight_ - d.y) * scale_;
}

// The points must go round the outline in order, and contentSize must not be zero, since it
// divides the texture coordinates; the callers check this. A fan of n points gives n - 2
// triangles, so a quad becomes 0, 1, 2 and 0, 2, 3.
void SdlRenderer::drawFan(SDL_Texture* texture, const Affine& world, Size contentSize,
                          const Vec2* points, int count, std::uint8_t opacity) {
    if (count < 3) return;
    // Sized to exactly this fan, because submit takes the vertex count from the vector.
    vertices_.resize(static_cast<std::size_t>(count));
    indices_.clear();
    for (int i = 0; i < count; ++i) {
        SDL_Vertex& v = vertices_[static_cast<std::size_t>(i)];
        toPixel(world, points[i], v.position.x, v.position.y);
        v.color = {255, 255, 255, opacity};
        // Texture rows run top down; content rows bottom up.
        v.tex_coord = {points[i].x / contentSize.width, 1 - points[i].y / contentSize.height};
        if (i >= 2) indices_.insert(indices_.end(), {0, i - 1, i});
    }
    submit(texture, turns(world));
}

// The tolerance grows with the scale in a and d. A half turn leaves b and c near zero, so it
// counts as unturned and is drawn as a copy flipped both ways; a quarter turn leaves a and d near
// zero and b and c large, so it counts as turned.
bool SdlRenderer::turns(const Affine& world) {
    // A full turn leaves float noise in b and c far below a hundredth of a pixel.
    const float noise = 1e-5f * (std::fabs(world.a) + std::fabs(world.d));
    return std::fabs(world.b) > noise || std::fabs(world.c) > noise;
}

void SdlRenderer::drawRegion(SDL_Texture* texture, bool opaque, const Affine& world,
                             Size contentSize, Rect region, std::uint8_t opacity) {
    if (!turns(world)) {
        copyRegion(texture, opaque, world, contentSize, region, opacity);
        return;
    }
    const Vec2 quad[4] = {
        {region.minX(), region.minY()},
        {region.maxX(), region.minY()},
        {region.maxX(), region.maxY()},
        {region.minX(), region.maxY()},
    };
    drawFan(texture, world, contentSize, quad, 4, opacity);
}

// Converts the region to a source rectangle in texture pixels and a destination rectangle in
// output pixels. Draws nothing when the texture is null or the region rounds to no source pixels.
void SdlRenderer::copyRegion(SDL_Texture* texture, bool opaque, const Affine& world,
                             Size contentSize, Rect region, std::uint8_t opacity) {
    int tw = 0, th = 0;
    if (!texture || SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0) return;
    // The region in texture pixels (rows top down).
    auto column = [&](float x) {
        return static_cast<int>(std::lround(x / contentSize.width * tw));
    };
    auto row = [&](float y) {
        return static_cast<int>(std::lround((1 - y / contentSize.height) * th));
    };
    // Sizes are differences of rounded edges, not rounded sizes, so two regions that share an edge
    // meet on the same texture pixel. For a 100-pixel-high texture over a content height of 50, y
    // from 10 to 30 gives rows 40 to 80.
    const SDL_Rect src{column(region.minX()), row(region.maxY()),
                       column(region.maxX()) - column(region.minX()),
                       row(region.minY()) - row(region.maxY())};
    if (src.w <= 0 || src.h <= 0) return;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    toPixel(world, {region.minX(), region.maxY()}, x0, y0);  // top left, unless flipped
    toPixel(world, {region.maxX(), region.minY()}, x1, y1);
    // A negative scale swaps the projected corners. SDL needs a positive size, so the rectangle is
    // put in order with min and fabs and the mirroring is passed as flags.
    int flip = SDL_FLIP_NONE;
    if (x1 < x0) flip |= SDL_FLIP_HORIZONTAL;
    if (y1 < y0) flip |= SDL_FLIP_VERTICAL;
    const SDL_FRect dst{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
    // Modulation and blend mode stay on the texture between draws, so all of them are set for each
    // copy.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, opacity);
    // Blending an opaque picture at full opacity gives its own pixels: a plain copy is exact.
    SDL_SetTextureBlendMode(texture,
                            opaque && opacity == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(target_, texture, &src, &dst, 0, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
}

// Draws the shared buffers in one of three ways: in pieces when a triangle is too large for the
// blitter, directly when nothing is turned, or with separators between the triangles when
// something is. A null texture is allowed and gives triangles in their plain vertex colours.
void SdlRenderer::submit(SDL_Texture* texture, bool turned) {
    const auto& vertices = vertices_;
    const auto& indices = indices_;
    const int count = static_cast<int>(vertices.size());
    int tw = 0, th = 0;
    if (texture) {
        // Vertex colours carry opacity and tint here; a copy may have left the texture modulated
        // or unblended.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    }
    // One count of cuts for the whole draw, so triangles sharing a side cut it alike.
    int cuts = 1;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const TriangleCorners triangle = {vertices[static_cast<std::size_t>(indices[i])],
                                          vertices[static_cast<std::size_t>(indices[i + 1])],
                                          vertices[static_cast<std::size_t>(indices[i + 2])]};
        if (!fitsBlitter(triangle, tw, th)) cuts = std::max(cuts, blitterCuts(triangle, tw, th));
    }
    if (cuts > 1) {
        submitPieces(texture, cuts);
        return;
    }
    if (!turned) {
        SDL_RenderGeometry(target_, texture, vertices.data(), count, indices.data(),
                           static_cast<int>(indices.size()));
        return;
    }
    // SDL's software renderer draws two consecutive triangles that share an edge and make an
    // axis-aligned rectangle as a plain copy of the texture's rectangle, which stretches a
    // quarter-turned picture. A zero-area triangle between them (it draws nothing) keeps every
    // triangle a triangle.
    std::vector<int>& apart = apart_;
    apart.clear();
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        // Repeats the next triangle's first corner three times: a quad's 0, 1, 2, 0, 2, 3 becomes
        // 0, 1, 2, 0, 0, 0, 0, 2, 3.
        if (i > 0) apart.insert(apart.end(), 3, indices[i]);
        apart.insert(apart.end(), indices.begin() + static_cast<std::ptrdiff_t>(i),
                     indices.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
    SDL_RenderGeometry(target_, texture, vertices.data(), count, apart.data(),
                       static_cast<int>(apart.size()));
}

// Called by submit, with vertices_ and indices_ still holding the draw. Each triangle yields cuts
// * cuts pieces, so 3 cuts make 9. Pieces carry their own corners and are not shared, which lets
// one fixed index list, built once, serve every batch.
void SdlRenderer::submitPieces(SDL_Texture* texture, int cuts) {
    if (pieceIndices_.empty()) {
        pieces_.reserve(3 * kBatchPieces);
        // Each piece after a zero-area one (see submit): none is drawn as a copy.
        for (int p = 0; p < kBatchPieces; ++p) {
            // Piece 1 adds 3, 3, 3 as the separator and then 3, 4, 5 as the triangle.
            if (p > 0) pieceIndices_.insert(pieceIndices_.end(), 3, 3 * p);
            pieceIndices_.insert(pieceIndices_.end(), {3 * p, 3 * p + 1, 3 * p + 2});
        }
    }
    const SDL_Rect area{area_[0], area_[1], area_[2], area_[3]};
    pieces_.clear();
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const TriangleCorners triangle = {vertices_[static_cast<std::size_t>(indices_[i])],
                                          vertices_[static_cast<std::size_t>(indices_[i + 1])],
                                          vertices_[static_cast<std::size_t>(indices_[i + 2])]};
        for (int k = 0; k < cuts * cuts; ++k) {
            TriangleCorners piece;
            trianglePiece(triangle, cuts, k, piece);
            if (outsideArea(piece, area)) continue;
            pieces_.insert(pieces_.end(), std::begin(piece), std::end(piece));
            // Flushing at exactly a full batch keeps pieces_ within its reserved storage and
            // within the vertices that pieceIndices_ refers to.
            if (pieces_.size() == 3 * std::size_t{kBatchPieces}) flushPieces(texture);
        }
    }
    flushPieces(texture);
}

void SdlRenderer::flushPieces(SDL_Texture* texture) {
    const int count = static_cast<int>(pieces_.size());
    if (count == 0) return;
    // Each piece takes three indices and each one after the first takes three more for its
    // separator: two pieces have 6 corners and use 6 + 3 = 9 indices. A partial batch can use the
    // front of the full list because the list runs in piece order.
    SDL_RenderGeometry(target_, texture, pieces_.data(), count, pieceIndices_.data(),
                       count + (count / 3 - 1) * 3);
    pieces_.clear();
}

void SdlRenderer::drawPicture(const std::string& name, const Affine& world, Size contentSize,
                              Rect crop, std::uint8_t opacity) {
    if (opacity == 0 || contentSize.width <= 0 || contentSize.height <= 0 || crop.width <= 0 ||
        crop.height <= 0) {
        return;
    }
    Texture& t = drawn(picture(name));
    if (t.texture) {
        drawRegion(t.texture.get(), t.opaque, world, contentSize, crop, opacity);
    } else {
        drawRegion(standIn(), true, world, contentSize, crop, opacity);
    }
}

void SdlRenderer::drawRadial(const std::string& name, const Affine& world, Size contentSize,
                             float percent, std::uint8_t opacity) {
    const float w = contentSize.width, h = contentSize.height;
    if (percent <= 0 || opacity == 0 || w <= 0 || h <= 0) return;
    // A full sweep is the whole picture, so it takes the ordinary path and can be an exact copy.
    if (percent >= 100) {
        drawPicture(name, world, contentSize, {0, 0, w, h}, opacity);
        return;
    }
    Texture& t = drawn(picture(name));
    // A fan around the centre: from 12 o'clock clockwise along the picture's border, through
    // each corner the sweep passes, to where the sweep ends.
    const float cx = w / 2, cy = h / 2;
    // Angles are in radians, clockwise from straight up, so x follows the sine and y the cosine.
    // cornerAngle is the angle at which the sweep reaches the upper right corner; the other three
    // follow by symmetry.
    const float end = percent / 100 * 2 * std::numbers::pi_v<float>;
    const float cornerAngle = std::atan2(cx, cy);
    const struct {
        float angle;
        Vec2 at;
    } corners[4] = {
        {cornerAngle, {w, h}},
        {std::numbers::pi_v<float> - cornerAngle, {w, 0}},
        {std::numbers::pi_v<float> + cornerAngle, {0, 0}},
        {2 * std::numbers::pi_v<float> - cornerAngle, {0, h}},
    };
    // Room for the most a sweep can need: the centre, the top middle, four corners and the end
    // point.
    Vec2 fan[7];
    int n = 0;
    fan[n++] = {cx, cy};
    fan[n++] = {cx, h};
    for (const auto& c : corners) {
        // Strictly less, so a sweep that ends on a corner gets that point once, from the end point
        // below. At 25 percent of a picture 100 wide and 200 high, the corner at about 0.46 is
        // passed and the next, at about 2.68, is not, as the sweep ends at about 1.57.
        if (c.angle < end) fan[n++] = c.at;
    }
    const float dx = std::sin(end), dy = std::cos(end);
    // The distance from the centre to the border along the sweep's direction is the shorter of the
    // distances to the vertical and horizontal sides. A component near zero is skipped to avoid a
    // huge quotient; sine and cosine can't both be near zero, so reach is set at least once. In
    // the example above it is 50, which ends the fan at (100, 100).
    float reach = std::numeric_limits<float>::max();
    if (std::fabs(dx) > 1e-6f) reach = std::min(reach, cx / std::fabs(dx));
    if (std::fabs(dy) > 1e-6f) reach = std::min(reach, cy / std::fabs(dy));
    fan[n++] = {cx + dx * reach, cy + dy * reach};
    drawFan(t.texture ? t.texture.get() : standIn(), world, contentSize, fan, n, opacity);
}

// Returns the cached texture of a label, rendering it in white on first use. A null result is
// cached as well, except for an unsafe font name, which returns before anything is stored. The
// pixel size is part of the key, so a resized window renders labels anew and the old sizes age out
// in release.
SDL_Texture* SdlRenderer::textTexture(const std::string& font, int pixelSize,
                                      const std::string& text) {
    // The key is built in a kept string: looking up a cached label allocates nothing.
    std::string& key = textKey_;
    key.assign(font);
    // The zero bytes separate the fields, so font "a1" at size 2 and font "a" at size 12 get
    // different keys.
    key += '\0';
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", pixelSize);
    key.append(digits, static_cast<std::size_t>(std::max(0, n)));
    key += '\0';
    key += text;
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        Texture t;
        if (!isSafeResourceName(font)) return nullptr;
        ++loads_;
        if (auto path = resources_.path(font)) {
            if (TTF_Font* f = fonts_.get(*path, pixelSize)) {
                SdlSurfacePtr s(
                    TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255}));
                if (s) t.texture = toTexture(target_, s.get());
            }
        }
        it = texts_.emplace(key, std::move(t)).first;
    }
    it->second.lastDrawn = frame_;
    return it->second.texture.get();
}

void SdlRenderer::drawText(const std::string& font, float fontSize, const std::string& text,
                           const Affine& world, Size contentSize, std::uint8_t opacity) {
    if (text.empty() || opacity == 0 || fontSize <= 0) return;
    // Rendered at the output's pixel size so text stays sharp in any window size.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scale_)));
    SDL_Texture* texture = textTexture(font, pixelSize, text);
    if (!texture) {
        // No font: the label's box as a stand-in.
        if (contentSize.width > 0 && contentSize.height > 0) {
            drawRegion(standIn(), true, world, contentSize,
                       {0, 0, contentSize.width, contentSize.height}, opacity);
        }
        return;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // The text at its own size, centred in the label's box (the box may come from an estimate).
    const Size size{static_cast<float>(tw) / scale_, static_cast<float>(th) / scale_};
    const Vec2 origin{(contentSize.width - size.width) / 2, (contentSize.height - size.height) / 2};
    // The shift is on the right of the product, so it applies in the label's own space before the
    // node's transform and the text turns and scales with its box.
    const Affine placed = world * Affine{1, 0, 0, 1, origin.x, origin.y};
    drawRegion(texture, false, placed, size, {0, 0, size.width, size.height}, opacity);
}

// Builds one vertex and index list for all visible particles and submits it as a single draw.
// Colour and opacity travel in the vertices, so particles of different colours share that draw.
void SdlRenderer::drawParticles(const std::string& textureName, const Affine& world,
                                const std::vector<ParticleQuad>& particles) {
    if (particles.empty()) return;
    SDL_Texture* texture = nullptr;
    if (!textureName.empty()) {
        Texture& t = drawn(picture(textureName));
        texture = t.texture.get();  // missing: plain coloured squares
    }
    std::vector<SDL_Vertex>& vertices = vertices_;
    std::vector<int>& indices = indices_;
    vertices.clear();
    indices.clear();
    bool turned = turns(world);
    static constexpr float kUv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    static constexpr float kCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const ParticleQuad& q : particles) {
        if (q.size <= 0 || q.color.a == 0) continue;
        const float half = q.size / 2;
        // Clockwise degrees, as for nodes.
        const float rad = q.rotation * std::numbers::pi_v<float> / 180;
        // One rotated particle makes the whole batch count as turned, since submit handles the
        // list as a unit.
        turned = turned || q.rotation != 0;
        const float cs = std::cos(rad), sn = std::sin(rad);
        const int base = static_cast<int>(vertices.size());
        for (int i = 0; i < 4; ++i) {
            const float x = kCorner[i][0] * half, y = kCorner[i][1] * half;
            SDL_Vertex v;
            // At 90 degrees the cosine is 0 and the sine 1, so an offset pointing up, (0, 1),
            // becomes (1, 0), pointing right: a clockwise turn.
            toPixel(world, {q.position.x + x * cs + y * sn, q.position.y - x * sn + y * cs},
                    v.position.x, v.position.y);
            v.color = {q.color.r, q.color.g, q.color.b, q.color.a};
            v.tex_coord = {kUv[i][0], kUv[i][1]};
            vertices.push_back(v);
        }
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (!indices.empty()) submit(texture, turned);
}

// Covers the letterbox area with black at the given strength, clamped to 0 to 1; 0.5 becomes an
// alpha of 128. It has to come after the nodes it is meant to darken.
void SdlRenderer::drawVeil(float alpha) {
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    if (a <= 0) return;
    SDL_SetRenderDrawColor(target_, 0, 0, 0, static_cast<Uint8>(std::lround(a * 255)));
    const SDL_Rect area{area_[0], area_[1], area_[2], area_[3]};
    SDL_RenderFillRect(target_, &area);
}

}  // namespace eng
