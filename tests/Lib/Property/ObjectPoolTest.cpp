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
