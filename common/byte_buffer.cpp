/*
 * Appends share one path: CapacityFor works out the new capacity, Resize reallocates and moves the
 * pointers, and the bytes are then written at m_write. A capacity of 0 means refusal, which Resize
 * turns into false before anything changes.
 */
#include "common/byte_buffer.h"

#include <cstdlib>
#include <cstring>

CByteBuffer::CByteBuffer(int32_t initialSize, int32_t growthStep)
    : m_growthStep(growthStep)
{
    if (initialSize > 0)
        m_storage = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(initialSize)));
    if (m_storage)
        m_capacity = initialSize;
    m_write = m_storage;
    m_end = m_storage + m_capacity;
}

CByteBuffer::~CByteBuffer()
{
    std::free(m_storage);
}

int64_t CByteBuffer::CapacityFor(int64_t needed) const
{
    int64_t capacity = m_capacity;
    if (needed <= capacity)
        return capacity;
    // Doubling 0 would never reach the needed size, so this must precede the loop.
    if (!m_storage)
        return 0;
    if (m_growthStep == kByteBufferDoubling) {
        while (capacity < needed && capacity <= INT32_MAX)
            capacity *= 2;
    } else if (m_growthStep > 0) {
        // Rounds the shortfall up to whole steps: from 1024 to 1500 by 100, 476 becomes 500 and
        // the capacity 1524.
        capacity += (needed - capacity + m_growthStep - 1) / m_growthStep * m_growthStep;
    } else {
        return 0;
    }
    return capacity <= INT32_MAX ? capacity : 0;
}

bool CByteBuffer::Resize(int64_t capacity)
{
    if (capacity == 0)
        return false;
    if (capacity == m_capacity)
        return true;
    auto* storage = static_cast<uint8_t*>(std::realloc(m_storage, static_cast<size_t>(capacity)));
    if (!storage)
        return false;
    // The block may have moved, so the write offset is taken from the old start before m_storage
    // is replaced.
    m_write = storage + (m_write - m_storage);
    m_storage = storage;
    m_capacity = static_cast<int32_t>(capacity);
    m_end = m_storage + m_capacity;
    return true;
}

bool CByteBuffer::Grow()
{
    // Asking for one byte more than the capacity forces exactly one growth.
    return Resize(CapacityFor(int64_t{m_capacity} + 1));
}

int32_t CByteBuffer::Append(const void* data, int32_t n)
{
    if (n <= 0 || !data || !Resize(CapacityFor(int64_t{GetSize()} + n)))
        return 0;
    std::memcpy(m_write, data, static_cast<size_t>(n));
    m_write += n;
    return n;
}

int32_t CByteBuffer::AppendWideString(const char16_t* text)
{
    if (!text)
        return 0;
    int64_t units = 0;
    while (text[units] != 0)
        ++units;
    int64_t bytes = 2 * (units + 1);
    if (!Resize(CapacityFor(GetSize() + bytes)))
        return 0;
    // Runs through index units, so the terminator is written too.
    for (int64_t i = 0; i <= units; ++i) {
        *m_write++ = static_cast<uint8_t>(text[i]);
        *m_write++ = static_cast<uint8_t>(text[i] >> 8);
    }
    return static_cast<int32_t>(bytes);
}
