#include "Lib/Property/ObjectPool.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace ObjectPool {
namespace {

constexpr std::size_t cGrain = alignof(std::max_align_t);
constexpr std::size_t cClasses = cLargestBlock / cGrain;
constexpr std::size_t cSlabSize = std::size_t(1) << 20;

struct tFreeBlock {
    tFreeBlock *Next;
};

struct tArena;
struct tPool;

// A slab starts on a multiple of its size, so that a block finds its slab, and through it
// its arena, from its address alone.
struct tSlab {
    tArena *Arena;
    tSlab *Next;
    std::size_t Taken; // its blocks out now
    bool Skipped;      // held blocks when its arena started over: no longer taken from
};

// Blocks taken from the slabs in turn, and given back to a list per size. Its slabs and the
// arena itself are mapped memory that is never returned: a block may outlive its thread.
struct tArena {
    tFreeBlock *Free[cClasses];
    char *Cursor;
    char *Limit;
    tSlab *First;
    tSlab *Current;
    std::size_t Taken; // blocks out now
    tPool *Owner;
    tArena *NextOfPool;
};

// One per thread, so that no lock is needed.
struct tPool {
    tArena *Plain;   // blocks taken outside any arena scope
    tArena *Current; // where blocks are taken now
    tArena *Scoped;  // the arenas of scopes, linked through NextOfPool
};

thread_local constinit tPool tlPool = {};

constexpr std::size_t cSlabHead = (sizeof(tSlab) + cGrain - 1) / cGrain * cGrain;

std::size_t ClassOf(std::size_t pSize)
{
    return (pSize + cGrain - 1) / cGrain - 1;
}

tSlab *MapSlab(tArena *pArena)
{
    // Twice the size is mapped so that an aligned slab lies within; the rest is unmapped.
    void *mapped = mmap(nullptr, 2 * cSlabSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + cSlabSize - 1) & ~(cSlabSize - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (aligned + cSlabSize < start + 2 * cSlabSize)
        munmap(reinterpret_cast<void *>(aligned + cSlabSize), start + 2 * cSlabSize - aligned - cSlabSize);
    auto *slab = reinterpret_cast<tSlab *>(aligned);
    slab->Arena = pArena;
    slab->Next = nullptr;
    slab->Taken = 0;
    slab->Skipped = false;
    return slab;
}

// The arena lives at the start of its first slab.
constexpr std::size_t cArenaHead = (cSlabHead + sizeof(tArena) + cGrain - 1) / cGrain * cGrain;

tSlab *SlabOf(const void *pBlock)
{
    return reinterpret_cast<tSlab *>(reinterpret_cast<std::uintptr_t>(pBlock) & ~(cSlabSize - 1));
}

void StartIn(tArena &pArena, tSlab *pSlab)
{
    pArena.Current = pSlab;
    pArena.Cursor = reinterpret_cast<char *>(pSlab) + (pSlab == pArena.First ? cArenaHead : cSlabHead);
    pArena.Limit = reinterpret_cast<char *>(pSlab) + cSlabSize;
}

// The next slab to take blocks from: the first one from pSlab on that was free when the
// arena started over, or a new one.
void MoveOnFrom(tArena &pArena, tSlab *pSlab)
{
    tSlab *last = pSlab;
    for (tSlab *slab = pSlab; slab; last = slab, slab = slab->Next)
        if (!slab->Skipped && slab != pArena.Current) {
            StartIn(pArena, slab);
            return;
        }
    last->Next = MapSlab(&pArena);
    StartIn(pArena, last->Next);
}

tArena *NewArena(tPool &pPool)
{
    tSlab *first = MapSlab(nullptr);
    auto *arena = new (reinterpret_cast<char *>(first) + cSlabHead) tArena{};
    first->Arena = arena;
    arena->First = first;
    arena->Owner = &pPool;
    StartIn(*arena, first);
    return arena;
}

// The arena is taken from its first slab's start again, passing over the slabs that still
// hold blocks (until it next starts over). The free blocks listed are dropped: those of a
// slab passed over stay unused until then.
void StartOver(tArena &pArena)
{
    for (tFreeBlock *&list : pArena.Free)
        list = nullptr;
    for (tSlab *slab = pArena.First; slab; slab = slab->Next)
        slab->Skipped = slab->Taken > 0;
    pArena.Current = nullptr;
    MoveOnFrom(pArena, pArena.First);
}

// Few enough blocks out that passing over their slabs wastes little: at most one slab in
// eight.
bool MayStartOver(const tArena &pArena)
{
    std::size_t slabs = 0;
    for (const tSlab *slab = pArena.First; slab; slab = slab->Next)
        ++slabs;
    return pArena.Taken <= slabs / 8;
}

tArena &CurrentArena(tPool &pPool)
{
    if (!pPool.Current) {
        pPool.Plain = NewArena(pPool);
        pPool.Current = pPool.Plain;
    }
    return *pPool.Current;
}

} // namespace

void *Take(std::size_t pSize)
{
    if (pSize == 0)
        pSize = 1;
    if (pSize > cLargestBlock)
        return ::operator new(pSize);
    tArena &arena = CurrentArena(tlPool);
    const std::size_t sizeClass = ClassOf(pSize);
    ++arena.Taken;
    if (tFreeBlock *block = arena.Free[sizeClass]) {
        ++SlabOf(block)->Taken;
        // The list runs in the order blocks were given back, over memory long left: the
        // next block of the size is asked for now, so that the next object made there (a
        // site's objects are made by the hundred thousand) does not wait on it.
        arena.Free[sizeClass] = block->Next;
        if (block->Next)
            __builtin_prefetch(block->Next, 1);
        return block;
    }
    const std::size_t rounded = (sizeClass + 1) * cGrain;
    if (std::size_t(arena.Limit - arena.Cursor) < rounded) // the rest is left unused
        MoveOnFrom(arena, arena.Current);
    ++arena.Current->Taken;
    void *block = arena.Cursor;
    arena.Cursor += rounded;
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
    tSlab &slab = *SlabOf(pBlock);
    tArena &arena = *slab.Arena;
    // A block given back on another thread than the one that took it stays unused: its
    // arena belongs to that thread, which counts it as out for good (its slab is passed
    // over whenever the arena starts over).
    if (arena.Owner != &tlPool)
        return;
    --slab.Taken;
    if (--arena.Taken == 0) {
        StartOver(arena);
        return;
    }
    const std::size_t sizeClass = ClassOf(pSize);
    auto *block = static_cast<tFreeBlock *>(pBlock);
    block->Next = arena.Free[sizeClass];
    arena.Free[sizeClass] = block;
}

tArenaScope::tArenaScope()
{
    tPool &pool = tlPool;
    CurrentArena(pool);
    if (pool.Current != pool.Plain)
        return;
    // An arena that can start over (its documents freed); else a new one, so that documents
    // kept open (the definitions, a site read beside the one in view) do not scatter the
    // next; past a few arenas, the one with the fewest blocks out, as it is.
    constexpr int cArenas = 16;
    tArena *chosen = nullptr;
    tArena *fewest = nullptr;
    int arenas = 0;
    for (tArena *arena = pool.Scoped; arena && !chosen; arena = arena->NextOfPool, ++arenas) {
        if (arena->Taken == 0 || MayStartOver(*arena))
            chosen = arena;
        if (!fewest || arena->Taken < fewest->Taken)
            fewest = arena;
    }
    if (chosen && chosen->Taken > 0)
        StartOver(*chosen);
    if (!chosen && arenas < cArenas) {
        chosen = NewArena(pool);
        chosen->NextOfPool = pool.Scoped;
        pool.Scoped = chosen;
    }
    pool.Current = chosen ? chosen : fewest;
    fOpened = true;
}

tArenaScope::~tArenaScope()
{
    if (fOpened)
        tlPool.Current = tlPool.Plain;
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
