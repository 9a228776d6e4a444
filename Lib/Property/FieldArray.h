#pragma once
// The in-memory image of one device parameter record: 32 bytes that parameter fields fill
// bit by bit, bit field by bit field and byte by byte. Bit n is bit (n mod 8) of byte
// (n div 8), bit 0 of a byte being its least significant; words are stored low byte first.
// A plain value: copying it copies the bytes.
//
// Callers keep bits within 0..255 and bytes within 0..31; a position outside the record
// reads as 0 and is never written, so a bad field definition cannot reach other memory.
#include <array>
#include <cstdint>

struct tFieldArray {
    static constexpr int cByteCount = 32;
    static constexpr int cBitCount = cByteCount * 8;

    std::array<std::uint8_t, cByteCount> iData{};

    void Zero() { iData.fill(0); }

    int GetByte(int pIndex) const;
    // Byte pIndex := the low 8 bits of pValue.
    void SetByte(int pIndex, int pValue);
    void PutByte(int pIndex, int pValue) { SetByte(pIndex, pValue); }

    bool GetBit(int pStartBit) const;
    void SetBit(int pStartBit, bool pValue);

    // The field of pBitLen bits whose least significant bit is pStartBit, in 32-bit
    // arithmetic: bit 31 of the field makes the result negative, bits from the 33rd on add
    // nothing. 0 when pBitLen is below 1.
    int GetBits(int pStartBit, int pBitLen) const;
    // Bit k of the field := bit k of pValue; bits from the 33rd of the field on are cleared.
    void SetBits(int pStartBit, int pBitLen, int pValue);

    // Byte pIndex := pValue and $FF; byte pIndex + 1 := the low 8 bits of pValue / 256,
    // the division rounding toward zero.
    void SetWord(int pIndex, int pValue);
    // Sets the most significant bit of the 16-bit word whose low byte holds bit pAddress.
    void SetMSB(int pAddress);

    bool operator==(const tFieldArray &) const = default;
};
