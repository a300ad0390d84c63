/*
 * Picks the used fields out of the current catalogue record by byte offset and keeps them in
 * members until the next decode. The layout functions describe the same records field by field.
 */
#include "search/catalog_record_tables.h"

void CBookRecordTable::Decode()
{
    ReadInt(0, m_bookNumber);
    ReadInt(4, m_firstPage);
    ReadInt(8, m_series);
    ReadInt(12, m_section);
    // The name takes two words of the record, at 20 and 24. The word at 16 is skipped.
    ReadString(20, 24, m_name);
    ReadInt(28, m_firstRoll);
    ReadInt(32, m_lastRoll);
    int32_t parent = 0;
    ReadInt(36, parent);
    m_parentBook = parent & 0x7FFF; // bits 15 to 31 are not used
}

void CRollRecordTable::Decode()
{
    int32_t word = 0;
    ReadInt(0, word);
    m_rollNumber = static_cast<int32_t>(static_cast<uint32_t>(word) & 0xFFFF);
    // The shift is done unsigned, then narrowed with its sign: 0xFFFF0002 gives roll 2 and a flag
    // of -1.
    m_hidden = static_cast<int16_t>(static_cast<uint32_t>(word) >> 16);
    ReadInt(4, m_bookNumber);
    ReadInt(8, m_firstPage);
    ReadInt(12, m_lastPage);
    ReadString(16, 20, m_name);
}

RecordLayout BookRecordLayout()
{
    using F = RecordField;
    // Eight Ints of 4 bytes and one Text of 8 make the 40 bytes.
    return { CBookRecordTable::kRecordSize, { F::Int, F::Int, F::Int, F::Int, F::Int, F::Text, F::Int, F::Int, F::Int } };
}

RecordLayout RollRecordLayout()
{
    using F = RecordField;
    return { CRollRecordTable::kRecordSize, { F::Int, F::Int, F::Int, F::Int, F::Text, F::Int } };
}
