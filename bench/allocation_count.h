#pragma once

// Counts the program's heap allocations, so that a benchmark can show how
// many one evaluation makes once its buffers have grown. Replaces the global
// allocation functions: include it from exactly one file of a benchmark
// executable. The count is the benchmark's own instrument, the one piece of
// process-wide state there; the solver itself has none.

#include <atomic>
#include <cstdlib>
#include <new>

namespace polycover::bench {

inline std::atomic<long> allocations{0};

// Allocations made by `work`.
template <class Work>
long allocations_of(Work work) {
    const long before = allocations.load(std::memory_order_relaxed);
    work();
    return allocations.load(std::memory_order_relaxed) - before;
}

}  // namespace polycover::bench

// The compiler cannot see that these frees match the mallocs below.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    polycover::bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

#pragma GCC diagnostic pop
