#pragma once
// Blocks for property objects. A large document holds millions of small objects that are
// made while it is read and freed together when it goes: taken from big slabs in the
// order they are made (so that a tree lies together in memory) and given back to a list
// per size, a block costs neither the heap's bookkeeping nor its coalescing when freed.
// The slabs are never returned; what a document gave back serves the next one.
//
// Blocks given back are reused last given first, which scatters the next tree over the
// slabs of the last one and makes freeing it wait on memory far more. So the blocks taken
// while a document is read (an arena scope) come from slabs of their own, and when every
// block of those slabs has come back, the next document is laid out from their start again.
#include <cstddef>

namespace ObjectPool {

// Blocks up to this size come from the pool; larger ones from the heap.
inline constexpr std::size_t cLargestBlock = 1024;

// A block of pSize bytes, aligned for any object.
void *Take(std::size_t pSize);
// Gives back a block that Take made with the same pSize.
void Give(void *pBlock, std::size_t pSize) noexcept;

// While one lives, the blocks this thread takes come from an arena: slabs whose blocks are
// all taken from their start onwards again once every one of them has been given back.
// An arena whose blocks are all back is chosen first; nested scopes share the outer one.
class tArenaScope {
public:
    tArenaScope();
    ~tArenaScope();
    tArenaScope(const tArenaScope &) = delete;
    tArenaScope &operator=(const tArenaScope &) = delete;

private:
    bool fOpened = false;
};

// The blocks of property objects and of what each of them holds (child lists, watcher
// lists, side blocks): from the pool, so that a tree's blocks lie together and freeing it
// costs no heap work; except in builds that check memory, where each is a heap block of
// its own so that a use after freeing is still caught.
void *TakeChecked(std::size_t pSize);
void GiveChecked(void *pBlock, std::size_t pSize) noexcept;

// An allocator for the containers such objects hold (blocks through TakeChecked).
template <class T>
struct tAllocator {
    using value_type = T;
    tAllocator() = default;
    template <class U>
    tAllocator(const tAllocator<U> &) noexcept
    {
    }
    T *allocate(std::size_t pCount) { return static_cast<T *>(TakeChecked(pCount * sizeof(T))); }
    void deallocate(T *pBlock, std::size_t pCount) noexcept { GiveChecked(pBlock, pCount * sizeof(T)); }
    friend bool operator==(const tAllocator &, const tAllocator &) { return true; }
};

// A side block that comes from the pool (derive from it: its operators new and delete).
struct tPooled {
    static void *operator new(std::size_t pSize) { return TakeChecked(pSize); }
    static void operator delete(void *pBlock, std::size_t pSize) noexcept { GiveChecked(pBlock, pSize); }
};

} // namespace ObjectPool
