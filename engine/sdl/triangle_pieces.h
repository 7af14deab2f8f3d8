// Triangles SDL's software renderer can draw. Its triangle blitter (SDL 2.26) snaps each corner
// to a whole pixel and works in fixed point with one fractional bit, where a triangle's doubled
// area is 8 times its area in pixels. It keeps that area in a 32-bit int, and a corner's texel
// coordinate times that area too: the coordinate itself, up to the texture's side, not its
// difference to another corner's; which corner depends on the order SDL is given. Past 2^31 the
// product wraps and the blitter reads outside the texture (a quarter of a 1025-texel sweep drawn
// at its size does); past it the area alone wraps. So a triangle is handed to SDL only while
//     max(1, its largest texel coordinate) x 8 x its area in pixels <= 2^30,
// half the overflow, with the area grown as far as the snap could grow it (each corner moves by
// under a pixel a side). A triangle past that is cut into n x n pieces, each side into n equal
// parts; the texture coordinates and colours of the new corners are interpolated along the
// triangle, so the pieces show what the whole would. A point on a side depends on that side's
// two corners alone, whichever triangle it is cut for: triangles that share a side and are cut
// into as many parts get the same points on it, with no cracks between them.
#pragma once

#include <SDL.h>

namespace eng {

using TriangleCorners = SDL_Vertex[3];

// Whether SDL's software blitter draws the triangle (corners in output pixels, texture
// coordinates as shares of a texture of `textureWidth` x `textureHeight` texels; 0 x 0 for no
// texture) within the bound above.
bool fitsBlitter(const TriangleCorners& triangle, int textureWidth, int textureHeight);

// The fewest parts each side must be cut into for every piece to fit the blitter: 1 for a
// triangle that fits as it is (or has a corner at no finite place), at most 1024 (enough for a
// 4096-texel picture drawn 32 times its size).
int blitterCuts(const TriangleCorners& triangle, int textureWidth, int textureHeight);

// Piece `k` (0 <= k < cuts * cuts) of the triangle cut into `cuts` parts a side, turned the
// same way as the triangle. With one cut, piece 0 is the triangle itself.
void trianglePiece(const TriangleCorners& triangle, int cuts, int k, TriangleCorners& piece);

// Whether the piece lies wholly outside the pixel rectangle `area` (it would draw nothing
// there, wherever SDL snaps its corners).
bool outsideArea(const TriangleCorners& piece, const SDL_Rect& area);

}  // namespace eng
