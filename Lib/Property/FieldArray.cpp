#include "Lib/Property/FieldArray.h"

#include "Lib/Property/RecordLine.h"

#include <algorithm>

namespace {

bool IsByteIndex(int pIndex)
{
    return pIndex >= 0 && pIndex < tFieldArray::cByteCount;
}

bool IsBitIndex(int pBit)
{
    return pBit >= 0 && pBit < tFieldArray::cBitCount;
}

// How many bits of a field to visit: none past the end of the record (which also keeps
// pStartBit + k from overflowing).
int FieldSpan(int pStartBit, int pBitLen)
{
    if (pBitLen < 1 || pStartBit >= tFieldArray::cBitCount)
        return 0;
    return int(std::min<long long>(pBitLen, (long long)tFieldArray::cBitCount - pStartBit));
}

} // namespace

int tFieldArray::GetByte(int pIndex) const
{
    return IsByteIndex(pIndex) ? iData[size_t(pIndex)] : 0;
}

void tFieldArray::SetByte(int pIndex, int pValue)
{
    if (IsByteIndex(pIndex))
        iData[size_t(pIndex)] = std::uint8_t(std::uint32_t(pValue) & 0xFFu);
}

bool tFieldArray::GetBit(int pStartBit) const
{
    if (!IsBitIndex(pStartBit))
        return false;
    return IsBitSet8(iData[size_t(pStartBit / 8)], pStartBit % 8);
}

void tFieldArray::SetBit(int pStartBit, bool pValue)
{
    if (!IsBitIndex(pStartBit))
        return;
    SetBit8(iData[size_t(pStartBit / 8)], pStartBit % 8, pValue);
}

int tFieldArray::GetBits(int pStartBit, int pBitLen) const
{
    std::uint32_t result = 0;
    for (int k = 0; k < FieldSpan(pStartBit, pBitLen) && k < 32; ++k)
        if (GetBit(pStartBit + k))
            IncludeBit32(result, k);
    return int(result); // two's complement: bit 31 gives a negative result
}

void tFieldArray::SetBits(int pStartBit, int pBitLen, int pValue)
{
    // A byte at a time: a record holds a field per sub-device parameter, and a device's record
    // is written for every send.
    const std::uint64_t value = std::uint32_t(pValue);
    if (pBitLen >= 1 && pBitLen <= 32 && pStartBit >= 0 && pStartBit <= cBitCount - pBitLen) {
        // A field of the record, as all fields are: its bits and their mask placed on the
        // bytes it covers (at most five) from the first one on.
        const int first = pStartBit / 8;
        const int last = (pStartBit + pBitLen - 1) / 8;
        const std::uint64_t mask = ((std::uint64_t(1) << pBitLen) - 1) << (pStartBit % 8);
        const std::uint64_t bits = (value << (pStartBit % 8)) & mask;
        for (int k = first; k <= last; ++k) {
            const int shift = 8 * (k - first);
            std::uint8_t &byte = iData[size_t(k)];
            byte = std::uint8_t((byte & ~(mask >> shift)) | (bits >> shift));
        }
        return;
    }
    const long long first = std::max(pStartBit, 0);
    const long long end = (long long)pStartBit + FieldSpan(pStartBit, pBitLen);
    if (first >= end)
        return;
    for (long long low = first / 8 * 8; low < end; low += 8) {
        // The byte's bits that the field covers, and the field's bits that lie on them.
        const int from = int(std::max(first, low) - low);
        const int to = int(std::min(end, low + 8) - low);
        const unsigned mask = (1u << to) - (1u << from);
        const long long shift = low - pStartBit; // the field bit on bit 0 of the byte
        const auto bits = unsigned(shift >= 32 ? 0 : shift >= 0 ? value >> shift : value << -shift);
        std::uint8_t &byte = iData[size_t(low / 8)];
        byte = std::uint8_t((byte & ~mask) | (bits & mask));
    }
}

void tFieldArray::SetWord(int pIndex, int pValue)
{
    SetByte(pIndex, pValue);
    SetByte(pIndex + 1, pValue / 256);
}

void tFieldArray::SetMSB(int pAddress)
{
    SetBit((pAddress / 8 + 1) * 8 + 7, true);
}
