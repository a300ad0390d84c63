// The lookup types 1 to 21 by which a look-up names its files and record
// type: type N reads the records of slot N + 19 and the texts of slot N - 1
// of the lookup file set; type 21 reads slots 40 and 41, whose records are
// ordered by value and walked in order.
#pragma once

#include <optional>
#include <vector>

enum class LookupRecordKind {
    Stroke,        // CStrokeRecordTable
    StrokeRadical, // CStrokeRadicalRecordTable
    Sheng,         // CShengRecordTable
    ShengYun,      // CShengYunRecordTable
};

inline constexpr int kLookupTypeCount = 21;

struct LookupType {
    int recordSlot;
    int stringSlot;
    LookupRecordKind kind;
    bool orderedWalk; // type 21: stop at the first value above the key
};

// Nothing outside 1 to 21.
std::optional<LookupType> FindLookupType(int type);

// The fields of a record, in order; a text is two fields, offset and length.
enum class RecordField { Int, Text };

struct RecordLayout {
    int recordSize;
    std::vector<RecordField> fields;
};

RecordLayout LookupRecordLayout(LookupRecordKind kind);
