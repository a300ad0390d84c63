// dump-index IDX DAT TYPE: lists the records of one lookup file (TYPE 1 to
// 21, the lookup type whose record layout it has) or catalogue file (TYPE
// "book" or "roll") with the system's record reader, one line per record:
// its index, then each field in order, numbers in decimal and texts as
// UTF-8. A text that does not lie inside the string file is shown with its
// address instead.
#include "tools/inspect/command.h"

#include "platform/text/utf_conversion.h"
#include "search/catalog_record_tables.h"
#include "search/lookup_types.h"
#include "search/record_table.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// The records field by field, without decoding them into named fields.
class CFieldTable : public CRecordTable {
public:
    explicit CFieldTable(int recordSize) : CRecordTable(recordSize) {}

protected:
    void Decode() override {}
};

std::optional<RecordLayout> LayoutOfType(const std::string& type)
{
    if (type == "book")
        return BookRecordLayout();
    if (type == "roll")
        return RollRecordLayout();
    int number = 0;
    auto [end, error] = std::from_chars(type.data(), type.data() + type.size(), number);
    if (type.empty() || error != std::errc() || end != type.data() + type.size())
        return std::nullopt;
    std::optional<LookupType> lookup = FindLookupType(number);
    if (!lookup)
        return std::nullopt;
    return LookupRecordLayout(lookup->kind);
}

int RunDumpIndex(const std::vector<std::string>& args)
{
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: qvro-inspect dump-index IDX DAT TYPE\n");
        return 2;
    }
    std::optional<RecordLayout> layout = LayoutOfType(args[2]);
    if (!layout) {
        std::fprintf(stderr, "dump-index: '%s' is no record type (1 to 21, book or roll)\n", args[2].c_str());
        return 2;
    }
    CIndexFile records;
    CIndexFile strings;
    if (!records.Open(args[0], true)) {
        std::fprintf(stderr, "dump-index: cannot open %s\n", args[0].c_str());
        return 1;
    }
    if (!strings.Open(args[1], true)) {
        std::fprintf(stderr, "dump-index: cannot open %s\n", args[1].c_str());
        return 1;
    }
    CFieldTable table(layout->recordSize);
    if (!table.Open(&records, &strings)) {
        std::fprintf(stderr, "dump-index: out of memory\n");
        return 1;
    }

    int64_t badTexts = 0;
    for (table.MoveFirst(); !table.IsEOF(); table.MoveNext()) {
        std::string line = std::to_string(table.Cursor());
        int offset = 0;
        for (RecordField field : layout->fields) {
            int32_t value = 0;
            table.ReadInt(offset, value);
            line += '\t';
            if (field == RecordField::Int) {
                line += std::to_string(value);
                offset += 4;
                continue;
            }
            std::u16string text;
            if (table.ReadString(offset, offset + 4, text)) {
                line += plat::Utf16ToUtf8(text);
            } else {
                int32_t length = 0;
                table.ReadInt(offset + 4, length);
                line += "<no text at " + std::to_string(static_cast<uint32_t>(value)) + ", length "
                    + std::to_string(static_cast<uint32_t>(length)) + ">";
                ++badTexts;
            }
            offset += 8;
        }
        std::printf("%s\n", line.c_str());
    }
    uint64_t trailing = records.Size() % static_cast<uint64_t>(layout->recordSize);
    std::printf("%" PRId64 " records of %d bytes", table.RecordCount(), layout->recordSize);
    if (trailing)
        std::printf(", %" PRIu64 " trailing bytes ignored", trailing);
    if (badTexts)
        std::printf(", %" PRId64 " texts outside the string file", badTexts);
    std::printf("\n");
    return 0;
}

InspectCommand s_command { "dump-index", "IDX DAT TYPE", RunDumpIndex };

} // namespace
