#include "engine/sdl/triangle_pieces.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace eng {

namespace {

constexpr double kBlitterBound = 1 << 30;
// Enough for a 4096-texel picture drawn 32 times its size (8 times by the window, 4 by its
// node); a triangle past it (sides of a hundred thousand pixels) is cut this often, so no frame
// runs on without end.
constexpr int kMaxCuts = 1024;

// What the bound needs of a triangle; a piece of n cuts has the sides over n and the area over
// n * n, and no larger texel coordinate.
struct Measure {
    double texels;       // the largest texel coordinate, at least 1
    double doubledArea;  // in pixels
    double sides;        // the two sides from corner 0, as |dx| + |dy| each
};

Measure measure(const TriangleCorners& t, int textureWidth, int textureHeight) {
    Measure m{1, 0, 0};
    for (const SDL_Vertex& v : t) {
        m.texels = std::max({m.texels, std::fabs(double{v.tex_coord.x}) * textureWidth,
                             std::fabs(double{v.tex_coord.y}) * textureHeight});
    }
    const double x1 = double{t[1].position.x} - t[0].position.x;
    const double y1 = double{t[1].position.y} - t[0].position.y;
    const double x2 = double{t[2].position.x} - t[0].position.x;
    const double y2 = double{t[2].position.y} - t[0].position.y;
    m.doubledArea = std::fabs(x1 * y2 - y1 * x2);
    m.sides = std::fabs(x1) + std::fabs(y1) + std::fabs(x2) + std::fabs(y2);
    return m;
}

bool fits(const Measure& m, int cuts) {
    const double n = cuts;
    // Snapped, each side from corner 0 moves by under 2 pixels a side: the doubled area grows by
    // under 2 x (|dx| + |dy|) for each, and 8.
    const double doubledArea = m.doubledArea / (n * n) + 2 * m.sides / n + 8;
    // 8 x the area is 4 x the doubled area.
    return m.texels * 4 * doubledArea <= kBlitterBound;
}

bool before(const SDL_Vertex& p, const SDL_Vertex& q) {
    return std::tie(p.position.x, p.position.y, p.tex_coord.x, p.tex_coord.y) <
           std::tie(q.position.x, q.position.y, q.tex_coord.x, q.tex_coord.y);
}

Uint8 channel(double value) {
    return static_cast<Uint8>(std::clamp(std::lround(value), 0L, 255L));
}

float share(double value) {
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

// a + (b - a) * i / n + (c - a) * j / n.
SDL_Vertex mix(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int i, int j, int n) {
    const double s = static_cast<double>(i) / n, t = static_cast<double>(j) / n;
    auto at = [&](float va, float vb, float vc) {
        return double{va} + (double{vb} - va) * s + (double{vc} - va) * t;
    };
    SDL_Vertex v;
    v.position = {static_cast<float>(at(a.position.x, b.position.x, c.position.x)),
                  static_cast<float>(at(a.position.y, b.position.y, c.position.y))};
    // Texture coordinates SDL refuses outside 0..1, which rounding could leave.
    v.tex_coord = {share(at(a.tex_coord.x, b.tex_coord.x, c.tex_coord.x)),
                   share(at(a.tex_coord.y, b.tex_coord.y, c.tex_coord.y))};
    v.color = {
        channel(at(a.color.r, b.color.r, c.color.r)), channel(at(a.color.g, b.color.g, c.color.g)),
        channel(at(a.color.b, b.color.b, c.color.b)), channel(at(a.color.a, b.color.a, c.color.a))};
    return v;
}

// The point i / n of the way from p to q, worked out from the earlier of the two corners.
SDL_Vertex onSide(const SDL_Vertex& p, const SDL_Vertex& q, int i, int n) {
    if (i == 0) return p;
    if (i == n) return q;
    return before(p, q) ? mix(p, q, q, i, 0, n) : mix(q, p, p, n - i, 0, n);
}

// The cut point i / n of the way toward corner 1 and j / n toward corner 2 (i + j <= n).
SDL_Vertex cutPoint(const TriangleCorners& t, int i, int j, int n) {
    if (j == 0) return onSide(t[0], t[1], i, n);
    if (i == 0) return onSide(t[0], t[2], j, n);
    if (i + j == n) return onSide(t[1], t[2], j, n);
    return mix(t[0], t[1], t[2], i, j, n);
}

}  // namespace

bool fitsBlitter(const TriangleCorners& triangle, int textureWidth, int textureHeight) {
    return fits(measure(triangle, textureWidth, textureHeight), 1);
}

int blitterCuts(const TriangleCorners& triangle, int textureWidth, int textureHeight) {
    const Measure m = measure(triangle, textureWidth, textureHeight);
    // The area alone sets the least count; the growth from snapping can need a few more.
    const double least = std::sqrt(m.texels * 4 * m.doubledArea / kBlitterBound);
    // Corners at no finite place have no pieces to cut.
    if (!std::isfinite(least) || !std::isfinite(m.sides)) return 1;
    if (least >= kMaxCuts) return kMaxCuts;
    int cuts = std::max(1, static_cast<int>(least));
    while (cuts < kMaxCuts && !fits(m, cuts))
        ++cuts;
    return cuts;
}

void trianglePiece(const TriangleCorners& triangle, int cuts, int k, TriangleCorners& piece) {
    // Band r (0 <= r < cuts) lies between the cut lines r and r + 1 from corner 0 and holds
    // 2r + 1 pieces, r * r before it: pieces pointing like the triangle at even places, the
    // ones between them at odd places.
    int r = static_cast<int>(std::sqrt(static_cast<double>(k)));
    while (r * r > k)
        --r;
    while ((r + 1) * (r + 1) <= k)
        ++r;
    const int q = k - r * r, m = q / 2;
    if (q % 2 == 0) {
        piece[0] = cutPoint(triangle, r - m, m, cuts);
        piece[1] = cutPoint(triangle, r + 1 - m, m, cuts);
        piece[2] = cutPoint(triangle, r - m, m + 1, cuts);
    } else {
        piece[0] = cutPoint(triangle, r - m, m, cuts);
        piece[1] = cutPoint(triangle, r - m, m + 1, cuts);
        piece[2] = cutPoint(triangle, r - m - 1, m + 1, cuts);
    }
}

bool outsideArea(const TriangleCorners& piece, const SDL_Rect& area) {
    float minX = piece[0].position.x, maxX = minX, minY = piece[0].position.y, maxY = minY;
    for (const SDL_Vertex& v : piece) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    // A pixel of room each way for the snap.
    return maxX < area.x - 1 || minX > area.x + area.w + 1 || maxY < area.y - 1 ||
           minY > area.y + area.h + 1;
}

}  // namespace eng
