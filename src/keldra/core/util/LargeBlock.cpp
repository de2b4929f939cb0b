#include "util/LargeBlock.h"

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
        void* p = std::aligned_alloc(kHugePage, pages);
        if (p == nullptr)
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

} // namespace LargeBlock
