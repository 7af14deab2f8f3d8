// Counts heap allocations made through operator new in a test binary that links
// test_alloc_count (which replaces the global operator new and delete).
#pragma once

#include <cstddef>

namespace test {

// Allocations made since the process started, on any thread.
std::size_t allocationsSoFar();

// Allocations made while it is alive.
class AllocationScope {
  public:
    AllocationScope() : start_(allocationsSoFar()) {}
    std::size_t allocations() const { return allocationsSoFar() - start_; }

  private:
    std::size_t start_;
};

}  // namespace test
