#pragma once
// Counts every heap allocation of the program: include it in one source file of a
// benchmark program (it replaces the global operator new). A benchmark reads
// Allocations() before and after its loop and reports the count per iteration.

#include <atomic>
#include <cstdlib>
#include <new>

namespace benchalloc {

inline std::atomic<long> g_allocations{0};

inline long Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

}  // namespace benchalloc

// GCC sees the malloc inside our own new and the free inside our own delete once both are
// inlined into static initialisers and calls them mismatched; they are a matched pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    benchalloc::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    benchalloc::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
