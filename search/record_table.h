// A cursor over the fixed-size records of one index file, whose texts lie in
// a string file of UTF-16LE units. Derived classes fix the record size and
// copy the fields of the current record into themselves (Decode).
//
// Records and texts come from files, so every field is checked before use:
// a record addresses a text by (offset, length) in 16-bit units from the
// start of the string file, both read as unsigned 32-bit numbers; a text
// that does not lie inside the string file is refused. Sizes and indexes are
// 64-bit, so no range check can wrap.
#pragma once

#include "common/tes_string.h"
#include "search/index_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

enum class MoveHow {
    Relative = 1, // by n from the cursor
    Next = 2,
    Previous = 3,
    First = 4,
    Last = 5,
    ToIndex = 6, // to record n
};

class CRecordTable {
public:
    explicit CRecordTable(int recordSize);
    virtual ~CRecordTable();

    CRecordTable(const CRecordTable&) = delete;
    CRecordTable& operator=(const CRecordTable&) = delete;

    // Binds the table to its two files (either may be null or closed: the
    // table is then empty or its texts are refused) and allocates the
    // record buffer; non-zero on success. The cursor is before the first
    // move at record 0, nothing decoded yet. The files must outlive the
    // table.
    int Open(CIndexFile* recordFile, CIndexFile* stringFile);

    // Moves the cursor and decodes the record there: 1, or 0 when the
    // target is not a record (the cursor is stored all the same and the
    // fields decoded before stay as they were), when the record cannot be
    // read, or for a `how` outside MoveHow.
    int Move(int64_t n, MoveHow how);
    int MoveNext() { return Move(0, MoveHow::Next); }
    int MovePrev() { return Move(0, MoveHow::Previous); }
    int MoveFirst() { return Move(0, MoveHow::First); }
    int MoveLast() { return Move(0, MoveHow::Last); }
    int GoTo(int64_t index) { return Move(index, MoveHow::ToIndex); }

    bool IsEOF() const { return m_cursor >= m_recordCount; }
    bool IsBOF() const { return m_cursor < 0; }
    bool IsValid(int64_t index) const { return index >= 0 && index < m_recordCount; }
    // The whole records of the record file; trailing bytes are ignored.
    int64_t RecordCount() const { return m_recordCount; }
    int64_t Cursor() const { return m_cursor; }
    int RecordSize() const { return m_recordSize; }
    // True when the last move read and decoded the record at the cursor.
    bool IsDecoded() const { return m_decoded; }
    // True when, besides, no text of that record was refused by ReadString.
    bool IsDecodedWhole() const { return m_decoded && !m_textRefused; }

    // The little-endian 32-bit field at `fieldOffset` of the record read
    // last: 1, or 0 when the field does not lie inside the record.
    int ReadInt(int fieldOffset, int32_t& value) const;

    // The text whose offset and length fields lie at the two field offsets
    // of the record read last, into a caller buffer of `capacity` units
    // (terminator included), terminated: 1 read, cut to capacity - 1 units
    // when longer; 0 when the fields do not lie in the record, the text
    // does not lie inside the string file or cannot be read, or capacity is
    // 0 (destination then holds the empty text when capacity allows).
    // A text of length 0 reads nothing and yields the empty text. A refusal
    // makes the record at the cursor not decoded whole.
    int ReadString(int offsetField, int lengthField, char16_t* destination, size_t capacity);

    // The same into a string, which then holds the whole text (at most the
    // size of the string file), or is empty when refused.
    int ReadString(int offsetField, int lengthField, std::u16string& destination);
    // The same into a wide string of the common library, which grows to
    // hold the text.
    int ReadString(int offsetField, int lengthField, CTesString& destination);

protected:
    // Copies the fields of the record buffer into the derived object.
    virtual void Decode() = 0;

private:
    // Where the text of the given fields lies in the string file, in units.
    bool TextRange(int offsetField, int lengthField, uint32_t& offset, uint32_t& length) const;

    int m_recordSize;
    int64_t m_recordCount = 0;
    CIndexFile* m_recordFile = nullptr;
    CIndexFile* m_stringFile = nullptr;
    std::unique_ptr<uint8_t[]> m_record;
    int64_t m_cursor = 0;
    bool m_decoded = false;
    bool m_textRefused = false;
};

// A record table searched by a key: Match tells whether the decoded record
// matches the key that the derived class holds.
class CKeyedRecordTable : public CRecordTable {
public:
    using CRecordTable::CRecordTable;

    // Moves to the first matching record, or past the end when there is
    // none: 1 when the table is on a match, 0 at the end. Only records
    // decoded whole can match. Callers loop while IsEOF() is false and use
    // the decoded fields of each match.
    int FindFirst();
    // The same from the record after the cursor on.
    int FindNext();

protected:
    virtual bool Match() const = 0;

private:
    int SkipToMatch();
};
