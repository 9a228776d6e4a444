#pragma once
// Values found by the address of an object, for a walk that asks about the same few objects
// again and again (a loop's devices meet few definition fields and few targets): open
// addressing by the address, the table kept at most half full. A value keeps its place
// while the table grows, so a reference to it stays valid.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

template <class K, class V>
class tAddressTable {
public:
    // The value of pKey; nullptr when it has none yet.
    V *Find(const K *pKey)
    {
        if (fSlots.empty())
            return nullptr;
        const std::size_t mask = fSlots.size() - 1;
        for (std::size_t slot = SlotOf(pKey, fSlots.size());; slot = (slot + 1) & mask) {
            const auto &[key, value] = fSlots[slot];
            if (key == pKey)
                return value;
            if (!key)
                return nullptr;
        }
    }
    // pKey, which has no value yet, takes pValue.
    V &Add(const K *pKey, V pValue)
    {
        auto &entry = fEntries.emplace_back(pKey, std::move(pValue));
        if (2 * fEntries.size() > fSlots.size()) {
            // A table four times the entries, each placed anew.
            fSlots.assign(std::max<std::size_t>(16, std::bit_ceil(4 * fEntries.size())), {nullptr, nullptr});
            for (auto &each : fEntries)
                Place(each);
        } else {
            Place(entry);
        }
        return entry.second;
    }

private:
    // The first slot to look at for pKey in a table of pSlots (a power of two).
    static std::size_t SlotOf(const K *pKey, std::size_t pSlots)
    {
        const std::uint64_t mixed = (std::uint64_t(reinterpret_cast<std::uintptr_t>(pKey)) >> 4) *
                                    0x9E3779B97F4A7C15ull;
        return std::size_t(mixed >> 32) & (pSlots - 1);
    }
    void Place(std::pair<const K *, V> &pEntry)
    {
        std::size_t slot = SlotOf(pEntry.first, fSlots.size());
        while (fSlots[slot].first)
            slot = (slot + 1) & (fSlots.size() - 1);
        fSlots[slot] = {pEntry.first, &pEntry.second};
    }

    std::deque<std::pair<const K *, V>> fEntries;
    std::vector<std::pair<const K *, V *>> fSlots;
};
