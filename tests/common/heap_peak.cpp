#include "tests/common/heap_peak.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define MISTLETOE_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MISTLETOE_HEAP_HOOKS 1
#endif
#endif

#ifdef MISTLETOE_HEAP_HOOKS
// AddressSanitizer's allocator interface (GCC ships no header for it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                              void (*onFree)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* block);
}
#endif

namespace test {

namespace {

// Bytes held, counted from the first measurement on (frees of older blocks count too, so it
// may go below zero), and the most held since the last start.
std::atomic<std::int64_t> held{0};
std::atomic<std::int64_t> peak{0};

#ifdef MISTLETOE_HEAP_HOOKS
void onMalloc(const volatile void*, std::size_t size) {
    const std::int64_t now = held += static_cast<std::int64_t>(size);
    std::int64_t before = peak.load(std::memory_order_relaxed);
    while (now > before && !peak.compare_exchange_weak(before, now)) {
    }
}

void onFree(const volatile void* block) {
    held -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(block));
}

void installOnce() {
    static const bool installed = [] {
        __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
        return true;
    }();
    (void)installed;
}
#endif

}  // namespace

HeapPeak::HeapPeak() {
#ifdef MISTLETOE_HEAP_HOOKS
    installOnce();
#endif
    start_ = held.load();
    peak = start_;
}

bool HeapPeak::measured() {
#ifdef MISTLETOE_HEAP_HOOKS
    return true;
#else
    return false;
#endif
}

std::size_t HeapPeak::bytes() const {
    const std::int64_t most = peak.load() - start_;
    return most > 0 ? static_cast<std::size_t>(most) : 0;
}

}  // namespace test
