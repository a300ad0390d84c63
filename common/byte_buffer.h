// A growable byte buffer into which variable-length results are assembled
// (the notes table builds its rows in one; the catalogue control carries the
// same class).
//
// The storage grows by a fixed step, or doubles with the step -1; an append
// that needs several growths makes them in one reallocation. Growth
// that would not enlarge the storage (a step of 0 or less, or a capacity
// beyond a signed 32-bit count) or whose reallocation fails leaves the
// buffer as it was, and the append that needed it appends nothing and
// returns 0; the bytes already written stay valid.
//
// A buffer whose first allocation failed (or was asked for 0 bytes or
// fewer) has capacity 0 and no storage, and every append returns 0.
#pragma once

#include <cstdint>

inline constexpr int32_t kByteBufferDoubling = -1;

class CByteBuffer {
public:
    CByteBuffer(int32_t initialSize, int32_t growthStep);
    virtual ~CByteBuffer();

    CByteBuffer(const CByteBuffer&) = delete;
    CByteBuffer& operator=(const CByteBuffer&) = delete;

    // Appends n bytes; n, or 0 when the storage could not grow (or n < 0).
    int32_t Append(const void* data, int32_t n);

    // Appends the text's units, low byte first, and its terminator:
    // 2 x (length + 1) bytes, or nothing and 0 when the storage cannot grow.
    int32_t AppendWideString(const char16_t* text);

    // Enlarges the storage once; true on success.
    bool Grow();

    // Bytes written so far.
    int32_t GetSize() const { return static_cast<int32_t>(m_write - m_storage); }
    int32_t GetCapacity() const { return m_capacity; }

    // The storage; valid until the next growth.
    uint8_t* GetData() { return m_storage; }
    const uint8_t* GetData() const { return m_storage; }

private:
    // The capacity that as many growths as needed give for `needed` bytes
    // (the present one when they fit); 0 when no growth can reach it.
    int64_t CapacityFor(int64_t needed) const;
    // Reallocates to `capacity` (0 fails) with the contents kept.
    bool Resize(int64_t capacity);

    uint8_t* m_storage = nullptr;
    uint8_t* m_write = nullptr;
    uint8_t* m_end = nullptr;
    int32_t m_capacity = 0;
    int32_t m_growthStep;
};
