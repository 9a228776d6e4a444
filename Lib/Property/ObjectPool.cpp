#include "Lib/Property/ObjectPool.h"

#include <cstdlib>
#include <new>

namespace ObjectPool {
namespace {

constexpr std::size_t cGrain = alignof(std::max_align_t);
constexpr std::size_t cClasses = cLargestBlock / cGrain;
constexpr std::size_t cSlabSize = std::size_t(1) << 20;

struct tFreeBlock {
    tFreeBlock *Next;
};

// One per thread, so that no lock is needed. A block may be given back on another thread
// than the one that took it: it then serves that thread, which is safe because slabs are
// never freed. What a thread holds when it ends stays unused.
struct tPool {
    tFreeBlock *Free[cClasses] = {};
    char *Cursor = nullptr;
    char *Limit = nullptr;
};

thread_local constinit tPool tlPool;

std::size_t ClassOf(std::size_t pSize)
{
    return (pSize + cGrain - 1) / cGrain - 1;
}

} // namespace

void *Take(std::size_t pSize)
{
    if (pSize == 0)
        pSize = 1;
    if (pSize > cLargestBlock)
        return ::operator new(pSize);
    tPool &pool = tlPool;
    const std::size_t sizeClass = ClassOf(pSize);
    if (tFreeBlock *block = pool.Free[sizeClass]) {
        // The list runs in the order blocks were given back, over memory long left: the
        // next block of the size is asked for now, so that the next object made there (a
        // site's objects are made by the hundred thousand) does not wait on it.
        pool.Free[sizeClass] = block->Next;
        if (block->Next)
            __builtin_prefetch(block->Next, 1);
        return block;
    }
    const std::size_t rounded = (sizeClass + 1) * cGrain;
    if (std::size_t(pool.Limit - pool.Cursor) < rounded) {
        // The rest of the slab is too small for this block; it is left unused.
        void *slab = std::malloc(cSlabSize);
        if (!slab)
            throw std::bad_alloc();
        pool.Cursor = static_cast<char *>(slab);
        pool.Limit = pool.Cursor + cSlabSize;
    }
    void *block = pool.Cursor;
    pool.Cursor += rounded;
    return block;
}

void Give(void *pBlock, std::size_t pSize) noexcept
{
    if (!pBlock)
        return;
    if (pSize == 0)
        pSize = 1;
    if (pSize > cLargestBlock) {
        ::operator delete(pBlock, pSize);
        return;
    }
    tPool &pool = tlPool;
    const std::size_t sizeClass = ClassOf(pSize);
    auto *block = static_cast<tFreeBlock *>(pBlock);
    block->Next = pool.Free[sizeClass];
    pool.Free[sizeClass] = block;
}

#if defined(__SANITIZE_ADDRESS__)
#define KOV_CHECKED_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOV_CHECKED_MEMORY 1
#endif
#endif

void *TakeChecked(std::size_t pSize)
{
#ifdef KOV_CHECKED_MEMORY
    return ::operator new(pSize);
#else
    return Take(pSize);
#endif
}

void GiveChecked(void *pBlock, std::size_t pSize) noexcept
{
#ifdef KOV_CHECKED_MEMORY
    ::operator delete(pBlock, pSize);
#else
    Give(pBlock, pSize);
#endif
}

} // namespace ObjectPool
