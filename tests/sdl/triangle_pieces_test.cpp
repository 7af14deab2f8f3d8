// Triangles too large for SDL's software blitter are cut into pieces that fit it, show what the
// whole would, and meet their neighbours without cracks.
#include "engine/sdl/triangle_pieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>

namespace {

using eng::TriangleCorners;

SDL_Vertex corner(float x, float y, float u, float v, SDL_Color colour = {255, 255, 255, 200}) {
    return {{x, y}, colour, {u, v}};
}

struct Triangle {
    SDL_Vertex corners[3];
    int textureWidth, textureHeight;
};

double doubledArea(const TriangleCorners& t) {
    return (double{t[1].position.x} - t[0].position.x) *
               (double{t[2].position.y} - t[0].position.y) -
           (double{t[1].position.y} - t[0].position.y) *
               (double{t[2].position.x} - t[0].position.x);
}

// A quarter of a picture of `side` texels drawn `scale` pixels a texel, as the radial sweep
// draws it: the centre, the top right and the bottom right corners.
Triangle quarter(int side, float scale) {
    const float s = static_cast<float>(side) * scale;
    return {{corner(s / 2, s / 2, 0.5f, 0.5f), corner(s, 0, 1, 0), corner(s, s, 1, 1)}, side, side};
}

struct FitCase {
    const char* label;
    Triangle triangle;
    bool fits;
};

TEST(BlitterBound, HoldsWithHalfTheRoomOfSdlsTexelCoordinateTimesTheArea) {
    const FitCase cases[] = {
        // 1023 x 8 x 1024^2 / 4 is just below 2^31: SDL draws it, but with no room to spare.
        {"a quarter of a 1024-texel picture", quarter(1024, 1), false},
        {"a quarter of a 1025-texel picture (wraps in SDL)", quarter(1025, 1), false},
        {"a quarter of a 360-texel picture", quarter(360, 1), true},
        {"a quarter of a 60-texel watch at 8 times", quarter(60, 8), true},
        // SDL multiplies the coordinate itself, not its difference to another corner's: 600 px
        // legs and texels 3686 to 4096 wrap; texels 0 to 409 do not.
        {"a corner of a 4096-texel picture",
         {{corner(10, 10, 0.9f, 0.9f), corner(610, 10, 1, 0.9f), corner(10, 610, 0.9f, 1)},
          4096,
          4096},
         false},
        {"the same near the texture's origin",
         {{corner(10, 10, 0, 0), corner(610, 10, 0.1f, 0), corner(10, 610, 0, 0.1f)}, 4096, 4096},
         true},
        // Past 2^31 in fixed point the area alone wraps, whatever the texture.
        {"legs of 40000 px on one texel",
         {{corner(0, 0, 0, 0), corner(40000, 0, 1, 0), corner(0, 40000, 0, 1)}, 1, 1},
         false},
        {"legs of 40000 px untextured",
         {{corner(0, 0, 0, 0), corner(40000, 0, 1, 0), corner(0, 40000, 0, 1)}, 0, 0},
         false},
        {"legs of 4000 px on one texel",
         {{corner(0, 0, 0, 0), corner(4000, 0, 1, 0), corner(0, 4000, 0, 1)}, 1, 1},
         true},
    };
    for (const FitCase& c : cases) {
        const Triangle& t = c.triangle;
        EXPECT_EQ(eng::fitsBlitter(t.corners, t.textureWidth, t.textureHeight), c.fits) << c.label;
        EXPECT_EQ(eng::blitterCuts(t.corners, t.textureWidth, t.textureHeight) == 1, c.fits)
            << c.label;
    }
}

struct CutCase {
    const char* name;
    Triangle triangle;
};

const CutCase kCutCases[] = {
    {"QuarterOf1025Texels", quarter(1025, 1)},
    {"QuarterOf4096TexelsAt8Times", quarter(4096, 8)},
    {"TurnedHalfOf2048TexelsAt3AndAHalfTimes",
     {{corner(-900.25f, 3100.5f, 0, 1), corner(5200.75f, -10.125f, 1, 1),
       corner(8301.5f, 6090.25f, 1, 0)},
      2048,
      2048}},
    // Its snap grows it most.
    {"SliverOfA4096TexelSweepAt8Times",
     {{corner(16384, 16384, 0.5f, 0.5f), corner(32768, 32700, 1, 0.998f),
       corner(32768, 32768, 1, 1)},
      4096,
      4096}},
    {"FadingParticleOf300TexelsAt8Times",
     {{corner(100, 100, 0, 1, {255, 40, 0, 30}), corner(2500, 100, 1, 1, {255, 40, 0, 30}),
       corner(2500, 2500, 1, 0, {255, 40, 0, 30})},
      300,
      300}},
};

void PrintTo(const CutCase& c, std::ostream* out) {
    *out << c.name;
}

class CutTriangle : public ::testing::TestWithParam<CutCase> {};

// Every piece fits, and one cut fewer would leave one that does not; the pieces tile the
// triangle (their areas, all turned its way, add up to its own) and each corner carries the
// colour and texture coordinates the triangle has there.
TEST_P(CutTriangle, IntoTheFewestPiecesThatFitAndShowWhatTheWholeWould) {
    const Triangle& t = GetParam().triangle;
    const TriangleCorners& whole = t.corners;
    const int cuts = eng::blitterCuts(whole, t.textureWidth, t.textureHeight);
    ASSERT_GT(cuts, 1);
    int unfitWithOneFewer = 0;
    for (int k = 0; k < (cuts - 1) * (cuts - 1); ++k) {
        TriangleCorners piece;
        eng::trianglePiece(whole, cuts - 1, k, piece);
        unfitWithOneFewer += !eng::fitsBlitter(piece, t.textureWidth, t.textureHeight);
    }
    EXPECT_GT(unfitWithOneFewer, 0);

    const double area = doubledArea(whole);
    // Barycentric weights of corners 1 and 2 at a point.
    const double x1 = double{whole[1].position.x} - whole[0].position.x;
    const double y1 = double{whole[1].position.y} - whole[0].position.y;
    const double x2 = double{whole[2].position.x} - whole[0].position.x;
    const double y2 = double{whole[2].position.y} - whole[0].position.y;
    double sum = 0;
    int unfit = 0, turnedOver = 0, astray = 0;
    for (int k = 0; k < cuts * cuts; ++k) {
        TriangleCorners piece;
        eng::trianglePiece(whole, cuts, k, piece);
        unfit += !eng::fitsBlitter(piece, t.textureWidth, t.textureHeight);
        const double a = doubledArea(piece);
        turnedOver += (a > 0) != (area > 0);
        sum += a;
        for (const SDL_Vertex& v : piece) {
            const double px = double{v.position.x} - whole[0].position.x;
            const double py = double{v.position.y} - whole[0].position.y;
            const double b1 = (px * y2 - py * x2) / area, b2 = (x1 * py - y1 * px) / area;
            auto want = [&](double at0, double at1, double at2) {
                return at0 + (at1 - at0) * b1 + (at2 - at0) * b2;
            };
            astray += std::fabs(v.tex_coord.x - want(whole[0].tex_coord.x, whole[1].tex_coord.x,
                                                     whole[2].tex_coord.x)) > 1e-5 ||
                      std::fabs(v.tex_coord.y - want(whole[0].tex_coord.y, whole[1].tex_coord.y,
                                                     whole[2].tex_coord.y)) > 1e-5 ||
                      v.color.r != whole[0].color.r || v.color.g != whole[0].color.g ||
                      v.color.b != whole[0].color.b || v.color.a != whole[0].color.a;
        }
    }
    EXPECT_EQ(unfit, 0);
    EXPECT_EQ(turnedOver, 0);
    EXPECT_EQ(astray, 0);
    EXPECT_NEAR(sum / area, 1, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Table, CutTriangle, ::testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CutTriangle, OnceIsTheTriangleItself) {
    const Triangle t = quarter(360, 1);
    ASSERT_EQ(eng::blitterCuts(t.corners, 360, 360), 1);
    TriangleCorners piece;
    eng::trianglePiece(t.corners, 1, 0, piece);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(piece[i].position.x, t.corners[i].position.x);
        EXPECT_EQ(piece[i].position.y, t.corners[i].position.y);
        EXPECT_EQ(piece[i].tex_coord.x, t.corners[i].tex_coord.x);
        EXPECT_EQ(piece[i].tex_coord.y, t.corners[i].tex_coord.y);
    }
}

// Two halves of a turned quad, the second running along the shared side the other way: every
// corner of either's pieces on that side is a corner of the other's, bit for bit, so SDL snaps
// them alike and no pixel of the side is left out or drawn twice.
TEST(CutTriangle, NeighboursGetTheSamePointsOnTheirSharedSide) {
    const SDL_Vertex p0 = corner(13.3f, 907.7f, 0, 1), p1 = corner(1201.1f, 17.9f, 1, 1),
                     p2 = corner(2093.9f, 1203.3f, 1, 0), p3 = corner(903.1f, 2097.7f, 0, 0);
    const TriangleCorners first = {p0, p1, p2}, second = {p2, p0, p3};
    const int cuts = 7;
    using Point = std::tuple<float, float, float, float>;
    auto onSharedSide = [&](const TriangleCorners& t) {
        std::set<Point> points;
        const double sx = double{p2.position.x} - p0.position.x;
        const double sy = double{p2.position.y} - p0.position.y;
        for (int k = 0; k < cuts * cuts; ++k) {
            TriangleCorners piece;
            eng::trianglePiece(t, cuts, k, piece);
            for (const SDL_Vertex& v : piece) {
                const double across = (double{v.position.x} - p0.position.x) * sy -
                                      (double{v.position.y} - p0.position.y) * sx;
                if (std::fabs(across) / std::hypot(sx, sy) < 0.01) {
                    points.insert({v.position.x, v.position.y, v.tex_coord.x, v.tex_coord.y});
                }
            }
        }
        return points;
    };
    const std::set<Point> a = onSharedSide(first), b = onSharedSide(second);
    EXPECT_EQ(a.size(), static_cast<std::size_t>(cuts + 1));
    EXPECT_EQ(a, b);
}

TEST(CutTriangle, PiecesOutsideTheLetterboxAreFoundByTheirBox) {
    const SDL_Rect area{100, 0, 600, 800};
    struct Case {
        const char* label;
        SDL_Vertex corners[3];
        bool outside;
    };
    const Case cases[] = {
        {"inside", {corner(200, 200, 0, 0), corner(300, 200, 1, 0), corner(200, 300, 0, 1)}, false},
        {"across the left edge",
         {corner(50, 200, 0, 0), corner(150, 200, 1, 0), corner(50, 300, 0, 1)},
         false},
        {"in the left bar",
         {corner(10, 200, 0, 0), corner(90, 200, 1, 0), corner(10, 300, 0, 1)},
         true},
        {"below", {corner(200, 900, 0, 0), corner(300, 900, 1, 0), corner(200, 990, 0, 1)}, true},
        {"a box over the area, the piece beside it",
         {corner(-500, 400, 0, 0), corner(1500, -400, 1, 0), corner(1500, 1400, 0, 1)},
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eng::outsideArea(c.corners, area), c.outside) << c.label;
}

}  // namespace
