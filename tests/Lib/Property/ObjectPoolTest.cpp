#include "Lib/Property/ObjectPool.h"
#include "TestModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace {

struct tBlock {
    unsigned char *Bytes;
    std::size_t Size;
    unsigned char Mark;
};

// Blocks of every size the pool serves and a few beyond, more than one slab's worth, each
// filled whole with its own mark.
std::vector<tBlock> TakeMarkedBlocks(int pRounds)
{
    std::vector<tBlock> blocks;
    const std::size_t sizes[] = {1, 8, 16, 17, 24, 72, 152, 160, 176, 500, 1023, ObjectPool::cLargestBlock,
                                 ObjectPool::cLargestBlock + 1, 4000};
    for (int round = 0; round < pRounds; ++round)
        for (std::size_t size : sizes) {
            const auto mark = static_cast<unsigned char>(blocks.size() % 251 + 1);
            auto *bytes = static_cast<unsigned char *>(ObjectPool::Take(size));
            std::memset(bytes, mark, size);
            blocks.push_back({bytes, size, mark});
        }
    return blocks;
}

bool Intact(const tBlock &pBlock)
{
    for (std::size_t i = 0; i < pBlock.Size; ++i)
        if (pBlock.Bytes[i] != pBlock.Mark)
            return false;
    return true;
}

// Every block is aligned for any object and none overlaps another, also after blocks were
// given back and taken again (a block given back serves the next request of its size).
TEST(ObjectPool, BlocksAreAlignedApartAndReused)
{
    std::vector<tBlock> blocks = TakeMarkedBlocks(600);
    for (const tBlock &block : blocks) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.Bytes) % alignof(std::max_align_t), 0u);
        EXPECT_TRUE(Intact(block)) << "a block of " << block.Size << " bytes was overwritten";
    }

    std::set<unsigned char *> given;
    std::vector<tBlock> kept;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i % 2 == 0 && blocks[i].Size <= ObjectPool::cLargestBlock) {
            ObjectPool::Give(blocks[i].Bytes, blocks[i].Size);
            given.insert(blocks[i].Bytes);
        } else {
            kept.push_back(blocks[i]);
        }
    }
    std::vector<tBlock> again = TakeMarkedBlocks(300);
    int reused = 0;
    for (const tBlock &block : again)
        reused += given.count(block.Bytes) ? 1 : 0;
    EXPECT_GT(reused, 0);
    for (const tBlock &block : kept)
        EXPECT_TRUE(Intact(block)) << "a kept block of " << block.Size << " bytes was overwritten";
    for (const tBlock &block : again)
        EXPECT_TRUE(Intact(block));

    for (const auto *list : {&kept, &again})
        for (const tBlock &block : *list)
            ObjectPool::Give(block.Bytes, block.Size);
}

// A block may be given back on another thread than the one that took it.
TEST(ObjectPool, BlockGivenBackOnAnotherThread)
{
    std::vector<tBlock> blocks;
    std::thread maker([&] { blocks = TakeMarkedBlocks(50); });
    maker.join();
    for (const tBlock &block : blocks)
        ObjectPool::Give(block.Bytes, block.Size);
    std::vector<tBlock> again = TakeMarkedBlocks(50);
    for (const tBlock &block : again) {
        EXPECT_TRUE(Intact(block));
        ObjectPool::Give(block.Bytes, block.Size);
    }
}

// Blocks of sizes a document is made of, taken in turn.
std::vector<void *> TakeInTurn(int pCount)
{
    const std::size_t sizes[] = {48, 96, 160, 1024};
    std::vector<void *> blocks;
    for (int i = 0; i < pCount; ++i)
        blocks.push_back(ObjectPool::Take(sizes[i % 4]));
    return blocks;
}

void GiveInTurn(const std::vector<void *> &pBlocks)
{
    const std::size_t sizes[] = {48, 96, 160, 1024};
    for (std::size_t i = 0; i < pBlocks.size(); ++i)
        ObjectPool::Give(pBlocks[i], sizes[i % 4]);
}

// A document read in an arena scope and freed whole leaves the next one read the same
// memory in the same order (given back, the blocks would be taken last first), also while
// other documents read so are kept open.
TEST(ObjectPoolArena, ADocumentFreedWholeLeavesTheNextOneItsMemoryInOrder)
{
    for (int keptOpen : {0, 1, 2, 3}) {
        SCOPED_TRACE(keptOpen);
        std::vector<std::vector<void *>> kept;
        for (int i = 0; i < keptOpen; ++i) {
            ObjectPool::tArenaScope scope;
            kept.push_back(TakeInTurn(5000));
        }
        std::vector<void *> first;
        {
            ObjectPool::tArenaScope scope;
            first = TakeInTurn(5000);
        }
        GiveInTurn(first);
        std::vector<void *> second;
        {
            ObjectPool::tArenaScope scope;
            second = TakeInTurn(5000);
        }
        EXPECT_EQ(second, first);
        GiveInTurn(second);
        for (const std::vector<void *> &blocks : kept)
            GiveInTurn(blocks);
    }
}

// A block kept out of a freed document is not handed out again while it is out, nor while
// its slab has free blocks listed: the next document is laid out around it.
TEST(ObjectPoolArena, ABlockKeptOutIsNeverHandedOutTwice)
{
    constexpr int cBlocks = 100000; // over 30 slabs, so that three kept blocks let the arena start over
    std::vector<tBlock> kept;
    {
        ObjectPool::tArenaScope scope;
        std::vector<void *> blocks = TakeInTurn(cBlocks);
        for (int i : {5, cBlocks / 2 + 1, cBlocks - 3}) {
            kept.push_back({static_cast<unsigned char *>(blocks[size_t(i)]), 96, static_cast<unsigned char>(i % 250 + 1)});
            std::memset(kept.back().Bytes, kept.back().Mark, 96);
            blocks[size_t(i)] = nullptr;
        }
        GiveInTurn(blocks);
    }
    std::vector<void *> next;
    {
        ObjectPool::tArenaScope scope;
        next = TakeInTurn(cBlocks);
        // Given back now, the kept blocks are listed free while the next document is made.
        GiveInTurn({nullptr, kept[0].Bytes});
        std::vector<void *> more = TakeInTurn(cBlocks);
        next.insert(next.end(), more.begin(), more.end());
    }
    std::set<void *> distinct(next.begin(), next.end());
    EXPECT_EQ(distinct.size(), next.size()) << "a block was handed out twice";
    for (std::size_t i = 1; i < kept.size(); ++i) {
        EXPECT_EQ(distinct.count(kept[i].Bytes), 0u);
        EXPECT_TRUE(Intact(kept[i]));
    }
    GiveInTurn(next);
    GiveInTurn({nullptr, kept[1].Bytes, nullptr, nullptr, nullptr, kept[2].Bytes});
}

#if defined(__SANITIZE_ADDRESS__)
#define POOL_TEST_CHECKED_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_TEST_CHECKED_MEMORY 1
#endif
#endif

// Builds that check memory must still see a use after freeing of every block a property
// object is made of: the object, its block's child list, and a block taken for such use.
TEST(ObjectPoolDeathTest, UseAfterFreeIsSeenInCheckedBuilds)
{
#ifndef POOL_TEST_CHECKED_MEMORY
    GTEST_SKIP() << "only builds that check memory can see a use after freeing";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each case frees what it made and returns an address inside a freed block.
    const std::pair<const char *, std::function<const void *()>> cases[] = {
        {"property object",
         [] {
             auto doc = NewRoot<tTestDocument>();
             return static_cast<const void *>(doc->Inner->Level);
         }},
        {"child list",
         [] {
             auto doc = NewRoot<tTestDocument>();
             return static_cast<const void *>(&*doc->Inner->Children()->begin());
         }},
        {"checked block",
         [] {
             void *block = ObjectPool::TakeChecked(40);
             ObjectPool::GiveChecked(block, 40);
             return static_cast<const void *>(block);
         }},
    };
    for (const auto &[name, freed] : cases) {
        SCOPED_TRACE(name);
        EXPECT_DEATH((void)*static_cast<const volatile char *>(freed()), "heap-use-after-free");
    }
#endif
}

} // namespace
