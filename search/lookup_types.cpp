#include "search/lookup_types.h"

#include "search/lookup_record_tables.h"

std::optional<LookupType> FindLookupType(int type)
{
    if (type < 1 || type > kLookupTypeCount)
        return std::nullopt;
    if (type == 21)
        return LookupType { 40, 41, LookupRecordKind::Stroke, true };
    // Per name, in the order of the set: strokes, strokes and radical, then
    // (books and authors) pinyin and zhuyin initials, initials and finals.
    static constexpr LookupRecordKind kKinds[20] = {
        LookupRecordKind::Stroke, LookupRecordKind::StrokeRadical,   // hnradn, newhanzi
        LookupRecordKind::Stroke, LookupRecordKind::StrokeRadical,   // hnrado, oldhanzi
        LookupRecordKind::Stroke, LookupRecordKind::StrokeRadical,   // booknewc, booknew
        LookupRecordKind::Stroke, LookupRecordKind::StrokeRadical,   // bookoldc, bookold
        LookupRecordKind::Sheng, LookupRecordKind::ShengYun,         // bookpyc, bookpy
        LookupRecordKind::Sheng, LookupRecordKind::ShengYun,         // bookzyc, bookzy
        LookupRecordKind::Stroke, LookupRecordKind::StrokeRadical,   // authnewc, authnew
        LookupRecordKind::Stroke, LookupRecordKind::StrokeRadical,   // autholdc, authold
        LookupRecordKind::Sheng, LookupRecordKind::ShengYun,         // authpyc, authpy
        LookupRecordKind::Sheng, LookupRecordKind::ShengYun,         // authzyc, authzy
    };
    return LookupType { type + 19, type - 1, kKinds[type - 1], false };
}

RecordLayout LookupRecordLayout(LookupRecordKind kind)
{
    using F = RecordField;
    switch (kind) {
    case LookupRecordKind::Stroke:
        return { CStrokeRecordTable::kRecordSize, { F::Int, F::Text } };
    case LookupRecordKind::StrokeRadical:
        return { CStrokeRadicalRecordTable::kRecordSize, { F::Int, F::Text, F::Text } };
    case LookupRecordKind::Sheng:
        return { CShengRecordTable::kRecordSize, { F::Text, F::Text } };
    case LookupRecordKind::ShengYun:
        return { CShengYunRecordTable::kRecordSize, { F::Text, F::Text, F::Text } };
    }
    return { 0, {} };
}
