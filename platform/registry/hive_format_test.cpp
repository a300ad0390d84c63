/*
 * Checks the hive parser and writer from both sides. Trees built in memory go out through
 * SerializeHive and back through ParseHive, while RawHive puts together byte strings by hand so
 * that counts, sizes and names can contradict each other. Damaged input has to be refused with an
 * exact reason, and the closing loop feeds randomly altered copies of a good file to the parser.
 * SampleTree supplies the good tree for the round trip, the truncation test and the random one.
 */
#include "platform/registry/hive_format.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Raw records, for files the writer would never produce.
struct RawHive {
    // A file starts with eight magic bytes and a 32-bit version, so the root key's record begins
    // at offset 12.
    std::string bytes = std::string("QVROHIVE") + U32(1);

    // Low byte first whatever the host's byte order: 256 becomes the bytes 00 01.
    static std::string U16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
    static std::string U32(uint32_t v) { return U16(static_cast<uint16_t>(v & 0xFFFF)) + U16(static_cast<uint16_t>(v >> 16)); }
    static std::string Name(std::string_view name) { return U16(static_cast<uint16_t>(name.size())) + std::string(name); }

    // The counts are written as given and never compared with the records that follow, which lets
    // a test promise more than it delivers. The subkey count is kept back because the format puts
    // it after the values, not beside the value count.
    RawHive& Key(std::string_view name, uint32_t values, uint32_t subkeys)
    {
        bytes += Name(name) + U32(values);
        m_pending_subkeys.push_back(subkeys);
        return *this;
    }
    // Closes the value list of the key last opened: its subkey count follows.
    RawHive& EndValues()
    {
        // Needs a Key call still waiting for its count, as back() on an empty vector is undefined.
        // Child keys are written after this call, so a parent's count is already out when its
        // first child opens.
        bytes += U32(m_pending_subkeys.back());
        m_pending_subkeys.pop_back();
        return *this;
    }
    RawHive& Value(std::string_view name, uint32_t type, std::string_view data)
    {
        bytes += Name(name) + U32(type) + U32(static_cast<uint32_t>(data.size())) + std::string(data);
        return *this;
    }

private:
    std::vector<uint32_t> m_pending_subkeys;
};

// Each reference is used up before a sibling is added to the same parent: subkeys lie in
// contiguous storage, so an insertion may move the nodes that earlier references point to.
plat::RegNode SampleTree()
{
    plat::RegNode root;
    plat::RegNode& software = plat::AddSubkey(root, "SOFTWARE");
    plat::RegNode& qvro = plat::AddSubkey(plat::AddSubkey(software, "Tesmar"), "QVRO");
    plat::RegNode& browser = plat::AddSubkey(qvro, "BROWSER");
    // The length is passed because a plain literal would end at its first NUL. Ten characters and
    // the terminator make 11.
    browser.values.push_back({"RootPath", plat::REG_SZ, std::string("/opt/qvro/\0", 11)});
    browser.values.push_back({"ColorPattern", plat::REG_SZ, std::string("1\0", 2)});
    plat::RegNode& font = plat::AddSubkey(qvro, "FONT");
    font.values.push_back({"CurrentFont", plat::REG_SZ, std::string("LW_CJK+\0", 8)});
    font.values.push_back({"", plat::REG_DWORD, std::string("\x90\x01\x01\x00", 4)});
    plat::RegNode& session = plat::AddSubkey(plat::AddSubkey(root, "SYSTEM"), "Session Manager");
    // Five bytes: "a" and "b" with a NUL each, then the NUL that ends the list.
    session.values.push_back({"PendingFileRenameOperations", plat::REG_MULTI_SZ, std::string("a\0b\0\0", 5)});
    plat::AddSubkey(root, "\xE5\x8E\x9F\xE6\x96\x87"); // a UTF-8 key name
    return root;
}

TEST(HiveFormat, WritesAndReadsBackEveryKeyValueAndType)
{
    std::string bytes = plat::SerializeHive(SampleTree());
    std::string error;
    std::optional<plat::RegNode> parsed = plat::ParseHive(bytes, &error);
    ASSERT_TRUE(parsed) << error;
    // Comparing the bytes covers all names, types and data at once, but would miss something the
    // writer itself drops. The lookups below check one key and value directly for that reason.
    EXPECT_EQ(plat::SerializeHive(*parsed), bytes);

    // The names are asked for in another case than they were stored in; the check on font->name
    // then shows that the stored spelling survives.
    const plat::RegNode* font = plat::FindSubkey(*plat::FindSubkey(*plat::FindSubkey(*parsed, "software"), "TESMAR"), "qvro");
    ASSERT_TRUE(font);
    font = plat::FindSubkey(*font, "Font");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name, "FONT");
    const plat::RegValue* weight = plat::FindValue(*font, "");
    ASSERT_TRUE(weight);
    EXPECT_EQ(weight->type, plat::REG_DWORD);
    EXPECT_EQ(weight->data, std::string("\x90\x01\x01\x00", 4));
}

TEST(HiveFormat, EveryTruncationAndAnyTrailingByteIsRefused)
{
    std::string bytes = plat::SerializeHive(SampleTree());
    // Stops one byte short of the full file, since the whole is valid. The null error pointer also
    // shows that a caller may do without the reason.
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(plat::ParseHive(bytes.substr(0, length), nullptr)) << length;
    EXPECT_FALSE(plat::ParseHive(bytes + '\0', nullptr));
}

// The reason is compared word for word, so rewording a parser message means changing it here too.
struct DamagedCase {
    const char* name;
    std::string bytes;
    const char* reason;
};

TEST(HiveFormat, RefusesDamagedRecordsWithTheReason)
{
    auto hive = [] { return RawHive(); };
    // Writes 514 records, the unnamed root and 513 keys each inside the one before. The last still
    // promises a subkey that never comes, so the depth has to be noticed before the missing record
    // is.
    std::string deep = RawHive().bytes;
    for (int i = 0; i <= 513; ++i)
        deep += RawHive::Name(i ? "k" : "") + RawHive::U32(0) + RawHive::U32(1);

    // Some cases fix the order of the parser's checks. A size of 100 with one byte present is
    // truncated data, but 0x7FFFFFFF is an invalid size although its data is missing as well, so
    // the limit is tested first. Counts of 0xFFFFFFFF must be refused as counts, not by running
    // off the end while reading records.
    const DamagedCase cases[] = {
        {"empty file", "", "not a registry hive file"},
        {"other magic", "QVROHIVX" + RawHive::U32(1), "not a registry hive file"},
        {"other version", "QVROHIVE" + RawHive::U32(2), "unknown hive file version"},
        {"named root", hive().Key("ROOT", 0, 0).EndValues().bytes, "invalid key name"},
        {"empty subkey name", hive().Key("", 0, 1).EndValues().Key("", 0, 0).EndValues().bytes, "invalid key name"},
        {"separator in key name", hive().Key("", 0, 1).EndValues().Key("A\\B", 0, 0).EndValues().bytes, "invalid key name"},
        {"key name too long", hive().Key("", 0, 1).EndValues().Key(std::string(256, 'k'), 0, 0).EndValues().bytes,
         "invalid key name"},
        {"same key twice in other case",
         hive().Key("", 0, 2).EndValues().Key("Font", 0, 0).EndValues().Key("FONT", 0, 0).EndValues().bytes,
         "duplicate key name"},
        {"same value twice in other case",
         hive().Key("", 2, 0).Value("RootPath", 1, "a").Value("ROOTPATH", 1, "b").EndValues().bytes,
         "duplicate value name"},
        {"NUL in value name", hive().Key("", 1, 0).Value(std::string("a\0b", 3), 1, "x").EndValues().bytes,
         "invalid value name"},
        {"binary type", hive().Key("", 1, 0).Value("v", 3, "x").EndValues().bytes, "unknown value type"},
        {"dword of 3 bytes", hive().Key("", 1, 0).Value("v", 4, "abc").EndValues().bytes, "invalid value size"},
        {"data past the end", hive().Key("", 1, 0).bytes + RawHive::Name("v") + RawHive::U32(1) + RawHive::U32(100) + "x",
         "truncated value data"},
        {"data above the limit", hive().Key("", 1, 0).bytes + RawHive::Name("v") + RawHive::U32(1) + RawHive::U32(0x7FFFFFFF),
         "invalid value size"},
        {"value count beyond the file", hive().Key("", 0xFFFFFFFF, 0).bytes, "invalid value count"},
        {"subkey count beyond the file", hive().Key("", 0, 0xFFFFFFFF).EndValues().bytes, "invalid subkey count"},
        {"keys 513 deep", deep, "keys nest too deep"},
    };
    for (const DamagedCase& c : cases) {
        // A fresh string for each case, so that a reason left from the case before cannot match.
        std::string error;
        EXPECT_FALSE(plat::ParseHive(c.bytes, &error)) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
    }
}

TEST(HiveFormat, StringsWithoutTerminatorsAreReadTerminated)
{
    std::string bytes = RawHive()
                            .Key("", 3, 0)
                            .Value("sz", plat::REG_SZ, "abc")
                            .Value("multi", plat::REG_MULTI_SZ, std::string("a\0b", 3))
                            .Value("empty", plat::REG_MULTI_SZ, "")
                            .EndValues()
                            .bytes;
    std::optional<plat::RegNode> root = plat::ParseHive(bytes, nullptr);
    ASSERT_TRUE(root);
    // One NUL is added to "abc", giving 4 bytes. The list "a\0b" gets two, one to close "b" and
    // one to close the list, and the empty list becomes two NULs.
    EXPECT_EQ(plat::FindValue(*root, "SZ")->data, std::string("abc\0", 4));
    EXPECT_EQ(plat::FindValue(*root, "multi")->data, std::string("a\0b\0\0", 5));
    EXPECT_EQ(plat::FindValue(*root, "empty")->data, std::string("\0\0", 2));
}

// Mutated hive files: parsing must end with a tree or a reason, and a tree
// it accepts must write out to a file it accepts again.
TEST(HiveFormatFuzzSmoke, MutatedFilesParseOrFailCleanly)
{
    const std::string base = plat::SerializeHive(SampleTree());
    // The fixed seed repeats the same mutations on each run of a build, so the iteration number in
    // a failure message is enough to find the bytes again.
    std::mt19937 random(20240611);
    int accepted = 0;
    for (int iteration = 0; iteration < 30000; ++iteration) {
        std::string bytes = base;
        int mutations = 1 + static_cast<int>(random() % 4);
        // Erasing can use up the whole string, and the modulo below would then divide by zero.
        for (int m = 0; m < mutations && !bytes.empty(); ++m) {
            size_t at = random() % bytes.size();
            switch (random() % 5) {
            case 0: bytes[at] = static_cast<char>(random()); break;
            case 1: bytes[at] ^= static_cast<char>(1u << (random() % 8)); break;
            // erase stops at the end of the string, so a count reaching past it is allowed.
            case 2: bytes.erase(at, 1 + random() % 8); break;
            case 3: bytes.insert(at, std::string(1 + random() % 8, static_cast<char>(random()))); break;
            case 4: // a large length or count where a field may start
                for (int i = 0; i < 4 && at + i < bytes.size(); ++i)
                    bytes[at + i] = static_cast<char>(0xFF);
                break;
            }
        }
        std::string error;
        std::optional<plat::RegNode> root = plat::ParseHive(bytes, &error);
        if (root) {
            ++accepted;
            ASSERT_TRUE(plat::ParseHive(plat::SerializeHive(*root), nullptr)) << iteration;
        } else {
            ASSERT_FALSE(error.empty()) << iteration;
        }
    }
    EXPECT_GT(accepted, 0); // some mutations only touch value bytes
}

} // namespace
