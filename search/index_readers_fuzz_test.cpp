#include "search/catalog_record_tables.h"
#include "search/lookup_query.h"
#include "search/lookup_record_tables.h"
#include "search/lookup_types.h"

#include "tools/fixtures/byte_mutator.h"
#include "tools/fixtures/index_file_writer.h"
#include "tools/fixtures/lookup_set_writer.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

namespace {

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every field of every record read through the generic readers: texts into
// small caller buffers (checked for writes past their capacity) and into
// strings, which can never be longer than the string file.
void ReadAllFields(CRecordTable& table, const RecordLayout& layout, uint64_t stringBytes, std::mt19937& random)
{
    for (table.MoveFirst(); !table.IsEOF(); table.MoveNext()) {
        int offset = 0;
        for (RecordField field : layout.fields) {
            int32_t value = 0;
            ASSERT_EQ(table.ReadInt(offset, value), 1);
            if (field == RecordField::Text) {
                size_t capacity = random() % 6;
                std::vector<char16_t> buffer(capacity + 2, u'#');
                int result = table.ReadString(offset, offset + 4, buffer.data(), capacity);
                ASSERT_EQ(buffer[capacity], u'#');
                ASSERT_EQ(buffer[capacity + 1], u'#');
                if (result == 1) {
                    ASSERT_LT(std::char_traits<char16_t>::length(buffer.data()), capacity);
                }
                std::u16string text;
                if (table.ReadString(offset, offset + 4, text) == 1)
                    ASSERT_LE(2 * text.size(), stringBytes);
                else
                    ASSERT_TRUE(text.empty());
                CTesString tes(u"old");
                table.ReadString(offset, offset + 4, tes);
                ASSERT_LE(2 * static_cast<uint64_t>(tes.GetLength()), stringBytes);
            }
            offset += field == RecordField::Int ? 4 : 8;
        }
    }
}

// Lookup files of every type and the catalogue files, mutated: numbers
// anywhere (text offsets and lengths among them) set to boundary values,
// files cut short or lengthened. Readers must refuse what lies outside the
// files and never read or write out of bounds.
TEST(IndexReadersFuzzSmoke, MutatedRecordAndStringFiles)
{
    std::mt19937 random(2106);
    TempDir dir;
    ASSERT_TRUE(WriteLookupFileSet(dir.Path(), SampleLookupSet()));
    ASSERT_TRUE(WriteIndexFiles(dir.Path() / "book.idx", dir.Path() / "book.dat",
                                { { 1, 4000, 1, 2, 0, std::u16string(u"史記"), 1, 3, 0 },
                                  { 2, 4100, 1, 2, 0, std::u16string(u"本紀"), 4, 5, 1 } }));
    ASSERT_TRUE(WriteIndexFiles(dir.Path() / "roll.idx", dir.Path() / "roll.dat",
                                { { 1, 1, 4000, 4050, std::u16string(u"卷一"), 0 },
                                  { 0x10002, 1, 4051, 4099, std::u16string(u"卷二"), 0 } }));

    struct Pair {
        std::string name;
        int type; // 0 for the catalogue files
    };
    std::vector<Pair> pairs = { { "book", 0 }, { "roll", 0 } };
    for (int type = 1; type <= kLookupTypeCount; ++type)
        pairs.push_back({ LookupTypeFileName(type), type });

    for (const Pair& pair : pairs) {
        std::filesystem::path idx = dir.Path() / (pair.name + ".idx");
        std::filesystem::path dat = dir.Path() / (pair.name + ".dat");
        const std::vector<uint8_t> records = ReadBytes(idx);
        const std::vector<uint8_t> strings = ReadBytes(dat);
        for (int round = 0; round < 120; ++round) {
            std::vector<uint8_t> mutatedRecords = records;
            std::vector<uint8_t> mutatedStrings = strings;
            for (int i = 1 + static_cast<int>(random() % 4); i > 0; --i)
                MutateBytes(random() % 3 ? mutatedRecords : mutatedStrings, random);
            ASSERT_TRUE(WriteFileBytes(idx, mutatedRecords));
            ASSERT_TRUE(WriteFileBytes(dat, mutatedStrings));

            bool whole = random() % 2;
            CIndexFile recordFile;
            CIndexFile stringFile;
            ASSERT_EQ(recordFile.Open(idx, whole), 1);
            ASSERT_EQ(stringFile.Open(dat, whole), 1);
            if (pair.type == 0) {
                CBookRecordTable books;
                CRollRecordTable rolls;
                CRecordTable& table = pair.name == "book" ? static_cast<CRecordTable&>(books) : rolls;
                ASSERT_NE(table.Open(&recordFile, &stringFile), 0);
                ReadAllFields(table, pair.name == "book" ? BookRecordLayout() : RollRecordLayout(),
                              mutatedStrings.size(), random);
                continue;
            }
            std::optional<LookupType> info = FindLookupType(pair.type);
            ASSERT_TRUE(info);
            CStrokeRecordTable stroke;
            CStrokeRadicalRecordTable radical;
            CShengRecordTable sheng;
            CShengYunRecordTable shengYun;
            CRecordTable* tables[] = { &stroke, &radical, &sheng, &shengYun };
            CRecordTable& table = *tables[static_cast<int>(info->kind)];
            ASSERT_NE(table.Open(&recordFile, &stringFile), 0);
            ReadAllFields(table, LookupRecordLayout(info->kind), mutatedStrings.size(), random);
        }
        // Look-ups over the whole set with the last mutation of this pair.
        CIndexFileSet set;
        set.Load(dir.Path());
        for (int type = 0; type <= 22; ++type) {
            LookupKey key { static_cast<int32_t>(random() % 8), random() % 2 ? u"L" : u"", u"ü" };
            for (const std::u16string& value : RunLookup(set, type, key))
                ASSERT_LE(value.size(), 64u); // no text of the set is longer
        }
        ASSERT_TRUE(WriteFileBytes(idx, records));
        ASSERT_TRUE(WriteFileBytes(dat, strings));
    }
}

} // namespace
