#pragma once
// Blocks for property objects. A large document holds millions of small objects that are
// made while it is read and freed together when it goes: taken from big slabs in the
// order they are made (so that a tree lies together in memory) and given back to a list
// per size, a block costs neither the heap's bookkeeping nor its coalescing when freed.
// The slabs are never returned; what a document gave back serves the next one.
#include <cstddef>

namespace ObjectPool {

// Blocks up to this size come from the pool; larger ones from the heap.
inline constexpr std::size_t cLargestBlock = 1024;

// A block of pSize bytes, aligned for any object.
void *Take(std::size_t pSize);
// Gives back a block that Take made with the same pSize.
void Give(void *pBlock, std::size_t pSize) noexcept;

} // namespace ObjectPool
