/*
 * Converts between seconds and microseconds and inverts affine transforms.
 */
#include "engine/core/types.h"

#include <cmath>

namespace eng {

Micros toMicros(double seconds) {
    return static_cast<Micros>(std::llround(seconds * 1e6));
}

double toSeconds(Micros us) {
    return static_cast<double>(us) / 1e6;
}

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    // A transform that flattens the plane has no inverse; the identity is returned instead.
    if (det == 0) return {};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // Scale 2 with tx 10 inverts to scale 0.5 with tx -5.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

}  // namespace eng
