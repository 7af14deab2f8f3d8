// The most heap memory (malloc and new alike, libraries included) a piece of code holds at once,
// measured through AddressSanitizer's allocation hooks. Without AddressSanitizer nothing is
// measured: measured() is false and a test skips its bound.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test {

// Measures from its making on, on every thread; one at a time.
class HeapPeak {
  public:
    HeapPeak();
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;

    static bool measured();
    // The most bytes held at once since the start beyond what was held then.
    std::size_t bytes() const;

  private:
    std::int64_t start_ = 0;
};

}  // namespace test
