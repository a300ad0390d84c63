/*
 * Runs one look-up by choosing the record table that fits the type's record kind, giving it the
 * key and gathering value texts. The key has to be set before the table is handed to Collect or
 * WalkOrdered, since these open it and search at once.
 */
#include "search/lookup_query.h"

#include "search/lookup_record_tables.h"
#include "search/lookup_types.h"

namespace {

// Table can be any class with these search calls. A file that cannot be opened gives an empty
// list, the same result as no match.
template <class Table>
std::vector<std::u16string> Collect(Table& table, CIndexFileSet& set, const LookupType& type)
{
    std::vector<std::u16string> values;
    if (!table.Open(set.File(type.recordSlot), set.File(type.stringSlot)))
        return values;
    for (table.FindFirst(); !table.IsEOF(); table.FindNext())
        values.push_back(table.ValueText());
    return values;
}

// The walk of the records ordered by value: hits while the value equals
// the key, done at the first value above it.
std::vector<std::u16string> WalkOrdered(CStrokeRecordTable& table, CIndexFileSet& set, const LookupType& type,
                                        int32_t key)
{
    std::vector<std::u16string> values;
    if (!table.Open(set.File(type.recordSlot), set.File(type.stringSlot)))
        return values;
    // MoveNext goes to the next record, matching or not, so the loop sees the value that ends the
    // walk.
    for (table.FindFirst(); !table.IsEOF(); table.MoveNext()) {
        // A record not decoded whole is passed over before its value is compared, so it can
        // neither match nor end the walk.
        if (!table.IsDecodedWhole())
            continue;
        // With values 5, 5, 6, 5, 7 and key 5 the walk gives two texts and stops at 6. With key 6
        // it passes over the later 5 and stops at 7.
        if (table.Value() == key)
            values.push_back(table.ValueText());
        else if (table.Value() > key)
            break;
    }
    return values;
}

} // namespace

std::vector<std::u16string> RunLookup(CIndexFileSet& set, int type, const LookupKey& key)
{
    std::optional<LookupType> info = FindLookupType(type);
    if (!info)
        return {};
    switch (info->kind) {
    case LookupRecordKind::Stroke: {
        CStrokeRecordTable table;
        table.SetKey(key.value);
        return info->orderedWalk ? WalkOrdered(table, set, *info, key.value) : Collect(table, set, *info);
    }
    case LookupRecordKind::StrokeRadical: {
        CStrokeRadicalRecordTable table;
        table.SetKey(key.value, key.text);
        return Collect(table, set, *info);
    }
    case LookupRecordKind::Sheng: {
        CShengRecordTable table;
        table.SetKey(key.text);
        return Collect(table, set, *info);
    }
    case LookupRecordKind::ShengYun: {
        CShengYunRecordTable table;
        table.SetKey(key.text, key.final);
        return Collect(table, set, *info);
    }
    }
    // Reached when the kind is none of those handled above.
    return {};
}
