#pragma once
// Counts every heap allocation of the program and the bytes still held: include it in one
// source file of a benchmark program (it replaces the global operator new and delete). A
// benchmark reads Allocations() before and after its loop and reports the count per
// iteration; LiveBytes() before and after a cycle shows whether the cycle keeps memory.
// Sizes are the allocator's usable sizes, read the same way on allocation and release, so
// an allocation given back leaves the live count where it was.

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace benchalloc {

inline std::atomic<long> g_allocations{0};
inline std::atomic<long long> g_live_bytes{0};

inline long Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

inline long long LiveBytes() {
    return g_live_bytes.load(std::memory_order_relaxed);
}

inline void* Allocate(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_live_bytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}

inline void Release(void* p) noexcept {
    if (!p) return;
    g_live_bytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace benchalloc

// GCC sees the malloc inside our own new and the free inside our own delete once both are
// inlined into static initialisers and calls them mismatched; they are a matched pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    return benchalloc::Allocate(size);
}
void* operator new[](std::size_t size) {
    return benchalloc::Allocate(size);
}
void operator delete(void* p) noexcept {
    benchalloc::Release(p);
}
void operator delete[](void* p) noexcept {
    benchalloc::Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    benchalloc::Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    benchalloc::Release(p);
}
