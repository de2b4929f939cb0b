#include "util/LargeBlock.h"

#include <cstdint>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace LargeBlock {

void* Allocate(std::size_t bytes) {
#ifdef __linux__
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    constexpr std::size_t kPage = 4096;
    if (bytes >= 4 * kHugePage && bytes <= std::numeric_limits<std::size_t>::max() - kHugePage) {
        const std::size_t pages = (bytes + kPage - 1) / kPage * kPage;
        // posix_memalign: the size need not be a multiple of the alignment.
        void* p = nullptr;
        if (posix_memalign(&p, kHugePage, pages) != 0)
            return nullptr;
        // Only the whole huge pages inside the block: a last one that the
        // block only begins would be memory that nothing uses. (Advice only:
        // the block works without it.)
        const std::size_t whole = bytes / kHugePage * kHugePage;
        madvise(p, whole, MADV_HUGEPAGE);
        if (whole < pages)
            madvise(static_cast<char*>(p) + whole, pages - whole, MADV_NOHUGEPAGE);
        return p;
    }
#endif
    return std::malloc(bytes > 0 ? bytes : 1);
}

void Free(void* block) noexcept {
    std::free(block);
}

void GiveBack(const void* from, const void* to) noexcept {
#ifdef __linux__
    constexpr std::uintptr_t kPage = 4096;
    std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(from) + kPage - 1) & ~(kPage - 1);
    std::uintptr_t end = reinterpret_cast<std::uintptr_t>(to) & ~(kPage - 1);
    if (begin < end)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
#else
    (void)from;
    (void)to;
#endif
}

} // namespace LargeBlock
