/*
 * Moves a cursor over a file of fixed-size records, loads the record under it and fetches its text
 * from a second file by offset and length in 16-bit units. Open has to come first, since it sets
 * up the buffer, the files and the record count. Move fills the buffer and calls Decode; ReadInt
 * and the ReadString overloads then work on that buffer. A failed text read sets m_textRefused
 * until the next move. The keyed table builds its search on these moves, passing over records that
 * do not decode whole or do not match.
 */
#include "search/record_table.h"

#include "common/little_endian.h"

#include <algorithm>
#include <new>

CRecordTable::CRecordTable(int recordSize)
    : m_recordSize(recordSize)
{
}

CRecordTable::~CRecordTable() = default;

int CRecordTable::Open(CIndexFile* recordFile, CIndexFile* stringFile)
{
    // The trailing parentheses zero the buffer, and nothrow turns a failed allocation into the
    // null tested below.
    m_record.reset(new (std::nothrow) uint8_t[m_recordSize]());
    if (!m_record)
        return 0;
    m_recordFile = recordFile;
    m_stringFile = stringFile;
    // The division drops an incomplete last record: 105 bytes with records of 10 give 10. A size
    // of zero is caught before dividing.
    m_recordCount = recordFile && m_recordSize > 0 ? static_cast<int64_t>(recordFile->Size() / m_recordSize) : 0;
    m_cursor = 0;
    m_decoded = false;
    return 1;
}

int CRecordTable::Move(int64_t n, MoveHow how)
{
    int64_t target;
    switch (how) {
    case MoveHow::Relative:
        // Saturate rather than wrap: a target that far out is out of range anyway.
        if (n > 0 && m_cursor > INT64_MAX - n)
            target = INT64_MAX;
        else if (n < 0 && m_cursor < INT64_MIN - n)
            target = INT64_MIN;
        else
            target = m_cursor + n;
        break;
    case MoveHow::Next:
        target = m_cursor == INT64_MAX ? m_cursor : m_cursor + 1;
        break;
    case MoveHow::Previous:
        target = m_cursor == INT64_MIN ? m_cursor : m_cursor - 1;
        break;
    case MoveHow::First:
        target = 0;
        break;
    case MoveHow::Last:
        // An empty table gives -1.
        target = m_recordCount - 1;
        break;
    case MoveHow::ToIndex:
        target = n;
        break;
    // An unknown way of moving leaves cursor and flags as they were.
    default:
        return 0;
    }
    // The cursor moves even when the target is out of range or the read fails. SkipToMatch needs
    // this to get past an unreadable record. The flags are cleared before Decode, so that a text
    // refused in this record stays noted.
    m_cursor = target;
    m_decoded = false;
    m_textRefused = false;
    if (!IsValid(target) || !m_record)
        return 0;
    uint64_t offset = static_cast<uint64_t>(target) * static_cast<uint64_t>(m_recordSize);
    if (!m_recordFile->ReadAt(m_record.get(), offset, static_cast<uint64_t>(m_recordSize)))
        return 0;
    Decode();
    m_decoded = true;
    return 1;
}

int CRecordTable::ReadInt(int fieldOffset, int32_t& value) const
{
    // Subtracting from the record size avoids overflow in fieldOffset + 4. Records of 10 bytes
    // allow offsets up to 6; records under 4 bytes allow none.
    if (!m_record || fieldOffset < 0 || fieldOffset > m_recordSize - 4)
        return 0;
    value = static_cast<int32_t>(LoadLe32(m_record.get() + fieldOffset));
    return 1;
}

bool CRecordTable::TextRange(int offsetField, int lengthField, uint32_t& offset, uint32_t& length) const
{
    int32_t a = 0;
    int32_t b = 0;
    if (!ReadInt(offsetField, a) || !ReadInt(lengthField, b))
        return false;
    // Stored values are taken as unsigned, so -1 means 4294967295 units and is then measured
    // against the file size.
    offset = static_cast<uint32_t>(a);
    length = static_cast<uint32_t>(b);
    // Both below 2^32 units, so the end in bytes stays below 2^34.
    uint64_t end = 2 * (static_cast<uint64_t>(offset) + length);
    // An empty text is accepted at any offset, even without a string file.
    return length == 0 || (m_stringFile && end <= m_stringFile->Size());
}

int CRecordTable::ReadString(int offsetField, int lengthField, char16_t* destination, size_t capacity)
{
    // Not even the terminator would fit.
    if (capacity == 0) {
        m_textRefused = true;
        return 0;
    }
    destination[0] = 0;
    uint32_t offset = 0;
    uint32_t length = 0;
    if (!TextRange(offsetField, lengthField, offset, length)) {
        m_textRefused = true;
        return 0;
    }
    // A longer text is cut, not refused: 10 units into a capacity of 4 store 3 and the terminator.
    uint64_t units = std::min<uint64_t>(length, capacity - 1);
    if (units > 0) {
        // Read the bytes in place, then put each unit together from its
        // two little-endian bytes.
        auto* bytes = reinterpret_cast<uint8_t*>(destination);
        if (!m_stringFile->ReadAt(bytes, 2 * static_cast<uint64_t>(offset), 2 * units)) {
            destination[0] = 0;
            m_textRefused = true;
            return 0;
        }
        // Unit i overwrites just the two bytes it was made from, so the bytes still to be read
        // stay intact on either byte order.
        for (uint64_t i = 0; i < units; ++i)
            destination[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    destination[units] = 0;
    return 1;
}

int CRecordTable::ReadString(int offsetField, int lengthField, std::u16string& destination)
{
    destination.clear();
    uint32_t offset = 0;
    uint32_t length = 0;
    if (!TextRange(offsetField, lengthField, offset, length)) {
        m_textRefused = true;
        return 0;
    }
    if (length == 0)
        return 1;
    // The range lies inside the string file, so the size is bounded by it.
    destination.resize(length + 1);
    if (!ReadString(offsetField, lengthField, destination.data(), destination.size())) {
        destination.clear();
        return 0;
    }
    // Cuts off the extra unit that held the terminator.
    destination.resize(length);
    return 1;
}

int CRecordTable::ReadString(int offsetField, int lengthField, CTesString& destination)
{
    destination.Empty();
    uint32_t offset = 0;
    uint32_t length = 0;
    if (!TextRange(offsetField, lengthField, offset, length)) {
        m_textRefused = true;
        return 0;
    }
    // The string counts its units in 32 signed bits.
    const int64_t units = std::min<int64_t>(length, INT32_MAX - 1);
    // The cap leaves room for the terminator: units + 1 is at most INT32_MAX.
    char16_t* buffer = destination.GetBuffer(static_cast<int32_t>(units + 1));
    return ReadString(offsetField, lengthField, buffer, static_cast<size_t>(units + 1));
}

int CKeyedRecordTable::FindFirst()
{
    MoveFirst();
    return SkipToMatch();
}

int CKeyedRecordTable::FindNext()
{
    // SkipToMatch looks at the current record first, so without this step the last match would be
    // found again.
    MoveNext();
    return SkipToMatch();
}

int CKeyedRecordTable::SkipToMatch()
{
    // Match is asked only about records decoded whole. The result of MoveNext is ignored, because
    // a failed read just means going on to the next record.
    while (!IsEOF() && !(IsDecodedWhole() && Match()))
        MoveNext();
    return IsEOF() ? 0 : 1;
}
