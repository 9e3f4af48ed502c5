/*
 * Replaces the program's plain operator new and delete with malloc and free, and records the
 * largest size asked for, refused requests included, until the query resets it to zero.
 */
#include "harness/largest_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t REFUSED_ABOVE = std::size_t{1} << 30;
std::atomic<std::size_t> largest{0};

void* allocate(std::size_t size)
{
    std::size_t seen = largest.load();
    // A failed exchange reloads `seen`, so a larger size from another thread ends the loop.
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
    // malloc(0) may return null, which would look like a failure.
    return size > REFUSED_ABOVE ? nullptr : std::malloc(size ? size : 1);
}

}  // namespace

std::size_t largest_allocation_since_last_call() { return largest.exchange(0); }

// The plain forms only: the array and aligned forms stay the runtime's, each with its own delete.
void* operator new(std::size_t size)
{
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
