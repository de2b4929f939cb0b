// Memory for big blocks that are filled once, such as a file's text or a big
// label index. On Linux a block of several megabytes is aligned to and advised
// for huge pages, which saves most of the page faults of filling it; smaller
// blocks come from malloc as usual.
#pragma once

#include <cstddef>
#include <limits>
#include <new>

namespace LargeBlock {

// A block of at least bytes bytes, not filled; nullptr when there is no memory.
void* Allocate(std::size_t bytes);
// Frees a block of Allocate (nullptr is allowed).
void Free(void* block) noexcept;
// Gives the whole pages between from and to back to the system while the
// block stays allocated: for a part of a block that is not needed any more.
// Reading those bytes again gives unspecified values.
void GiveBack(const void* from, const void* to) noexcept;

} // namespace LargeBlock

// Standard allocator over LargeBlock, for containers that can grow big.
template <typename T> struct LargeBlockAllocator {
    using value_type = T;

    LargeBlockAllocator() = default;
    template <typename U> LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        void* p = LargeBlock::Allocate(n * sizeof(T));
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { LargeBlock::Free(p); }

    template <typename U> bool operator==(const LargeBlockAllocator<U>&) const noexcept {
        return true;
    }
};
