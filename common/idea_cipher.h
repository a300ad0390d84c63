// The IDEA block cipher in which page text is stored. The 16-bit words of a
// block are little-endian in the data; apart from that byte order it is the
// published cipher. The object neither encrypts nor decrypts by itself: it
// runs the block transformation under whatever schedule is installed, so an
// encryption schedule encrypts and the schedule from InvertSchedule decrypts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Z1..Z52: six subkeys for each of the eight rounds, then four for the
// output transformation.
using IdeaSchedule = std::array<uint16_t, 52>;

// a x b modulo 65537, where 0 stands for 65536 both ways.
uint16_t IdeaMul(uint16_t a, uint16_t b);

class CIdeaCipher {
public:
    void SetSubkeys(const IdeaSchedule& subkeys) { m_subkeys = subkeys; }
    const IdeaSchedule& Subkeys() const { return m_subkeys; }

    // Transforms `length` bytes in 8-byte blocks; a trailing part shorter
    // than a block is copied unchanged. Source and destination may be the
    // same buffer (or must not overlap otherwise).
    void Process(const uint8_t* source, uint8_t* destination, size_t length) const;

    // The same transformation with the destination first; returns `length`.
    size_t ProcessInto(uint8_t* destination, const uint8_t* source, size_t length) const
    {
        Process(source, destination, length);
        return length;
    }

    // The decryption schedule of an encryption schedule (and the other way
    // round: the derivation is its own inverse).
    static IdeaSchedule InvertSchedule(const IdeaSchedule& encryption);

    // The multiplicative inverse modulo 65537, 0 standing for 65536 (so 0 is
    // its own inverse).
    static uint16_t MulInverse(uint16_t x);

    // Debugging aid: the 52 subkeys as "%7d " six to a line.
    void DumpSubkeys(std::FILE* out = stdout) const;

private:
    IdeaSchedule m_subkeys {};
};
