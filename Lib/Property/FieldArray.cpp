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

// Bit k of a 32-bit value; every bit from the 33rd on reads as clear.
bool BitOf(std::uint32_t pValue, int pBit)
{
    return pBit < 32 && IsBitSet32(pValue, pBit);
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
    const auto value = std::uint32_t(pValue);
    const int span = FieldSpan(pStartBit, pBitLen);
    for (int k = pStartBit < 0 ? int(std::min<long long>(span, -(long long)pStartBit)) : 0; k < span; ++k)
        SetBit(pStartBit + k, BitOf(value, k));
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
