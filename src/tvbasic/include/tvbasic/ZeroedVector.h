#pragma once
// A vector of numbers that starts at zero without writing its memory: calloc
// hands out pages the kernel zeroed, so a large register file, array store or
// task stack costs no time or resident memory until the program uses it.
// Grow it only from empty; to clear it, assign a fresh ZeroedVector(n)
// (resize after a shrink would hand back old values, not zeros).

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace tvbasic {

template <class T> struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <class U> ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n == 0) {
            return nullptr; // calloc(0) may give either; free(nullptr) is fine
        }
        void* p = std::calloc(n, sizeof(T));
        if (!p) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    // Value-initialisation would write the zeros again: the memory holds them.
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};

template <class T> using ZeroedVector = std::vector<T, ZeroedAllocator<T>>;

} // namespace tvbasic
