// The records of the catalogue files: "book.idx" (40 bytes, record i for
// book i + 1, names in "book.dat") and "roll.idx" (28 bytes, record i for
// roll i + 1, names in "roll.dat"). Fields the system does not use are
// skipped.
#pragma once

#include "search/lookup_types.h"
#include "search/record_table.h"

#include <string>

class CBookRecordTable : public CRecordTable {
public:
    static constexpr int kRecordSize = 40;
    CBookRecordTable() : CRecordTable(kRecordSize) {}

    int32_t BookNumber() const { return m_bookNumber; }
    int32_t FirstPage() const { return m_firstPage; } // 0 = none
    int32_t Series() const { return m_series; }       // 1 to 3
    int32_t Section() const { return m_section; }     // (series - 1) x 4 + k, k = 1 to 4
    const std::u16string& Name() const { return m_name; }
    int32_t FirstRoll() const { return m_firstRoll; }
    int32_t LastRoll() const { return m_lastRoll; }
    int32_t ParentBook() const { return m_parentBook; } // 0 for a top-level book

protected:
    void Decode() override;

private:
    int32_t m_bookNumber = 0;
    int32_t m_firstPage = 0;
    int32_t m_series = 0;
    int32_t m_section = 0;
    std::u16string m_name;
    int32_t m_firstRoll = 0;
    int32_t m_lastRoll = 0;
    int32_t m_parentBook = 0;
};

class CRollRecordTable : public CRecordTable {
public:
    static constexpr int kRecordSize = 28;
    CRollRecordTable() : CRecordTable(kRecordSize) {}

    int32_t RollNumber() const { return m_rollNumber; }
    // Non-zero hides the roll from the catalogue's roll lists.
    int16_t Hidden() const { return m_hidden; }
    int32_t BookNumber() const { return m_bookNumber; }
    int32_t FirstPage() const { return m_firstPage; }
    int32_t LastPage() const { return m_lastPage; }
    const std::u16string& Name() const { return m_name; }

protected:
    void Decode() override;

private:
    int32_t m_rollNumber = 0;
    int16_t m_hidden = 0;
    int32_t m_bookNumber = 0;
    int32_t m_firstPage = 0;
    int32_t m_lastPage = 0;
    std::u16string m_name;
};

// The fields of each record in order, the unused ones as Int.
RecordLayout BookRecordLayout();
RecordLayout RollRecordLayout();
