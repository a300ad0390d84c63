/*
 * Checks the functions that read and write the program's settings in the registry, both against
 * the values they leave in the store and against values planted there directly. Two tables, one of
 * text settings and one of numbers, name each setting's key, value and functions, and
 * parameterized tests run the same checks on each row. Writers need the keys that
 * CreateRegistryKeys makes, so a test calls it before it expects a write to succeed. The final
 * test passes the settings between child processes that share this test's store.
 */
#include "common/registry_settings.h"

#include "platform/registry/registry_test_support.h"
#include "tools/fixtures/child_process.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

using plat::HKEY_LOCAL_MACHINE;

constexpr const char* kUntouched = "(untouched)";

// A reader that fills a caller's buffer, seen as a string reader: a failed
// call that wrote into the buffer shows as a changed output.
template <size_t Size>
std::function<int32_t(std::string&)> ThroughBuffer(int32_t (*read)(std::span<char>))
{
    // The buffer starts as all 0x7F, so after a failed call a changed byte shows that the reader
    // wrote into it. In that case out gets a marker text, which differs from kUntouched and makes
    // the caller's comparison fail.
    return [read](std::string& out) {
        std::array<char, Size> buffer;
        buffer.fill('\x7f');
        int32_t result = read(buffer);
        // Copies up to the first zero byte, so a reader that reports 1 must have terminated the
        // text.
        if (result == 1)
            out = buffer.data();
        else if (std::any_of(buffer.begin(), buffer.end(), [](char c) { return c != '\x7f'; }))
            out = "(buffer written on failure)";
        return result;
    };
}

// One row of the text table. The limit is in bytes and includes the terminator: with 260, the
// longest text has 259 bytes.
struct TextSetting {
    const char* name;
    const char* key;
    const char* value;
    uint32_t limit;
    // A std::function, because ThroughBuffer returns a lambda that captures the wrapped reader,
    // and a capturing lambda does not convert to a plain function pointer.
    std::function<int32_t(std::string&)> read;
    int32_t (*write)(const char*);
};

// The browser root path has two rows with the same key and value: one goes through the reader that
// fills a string, the other through the overload that fills a buffer. The name becomes part of the
// test's name, so it must be unique in the table and hold only letters, digits or underscores.
const TextSetting kTextSettings[] = {
    {"ServerRootPath", "SOFTWARE\\Tesmar\\QVRO\\SERVER", "RootPath", 260,
     [](std::string& out) { return ReadServerRootPath(out); }, WriteServerRootPath},
    {"BrowserRootPath", "SOFTWARE\\Tesmar\\QVRO\\BROWSER", "RootPath", 260,
     [](std::string& out) { return ReadBrowserRootPath(out); }, WriteBrowserRootPath},
    {"BrowserRootPathBuffer", "SOFTWARE\\Tesmar\\QVRO\\BROWSER", "RootPath", 260,
     ThroughBuffer<260>(ReadBrowserRootPath), WriteBrowserRootPath},
    {"EditorPath", "SOFTWARE\\Tesmar\\QVRO\\BROWSER", "EditorPath", 260,
     [](std::string& out) { return ReadEditorPath(out); }, WriteEditorPath},
    {"CurrentFont", "SOFTWARE\\Tesmar\\QVRO\\FONT", "CurrentFont", 100, ThroughBuffer<100>(ReadCurrentFont),
     WriteCurrentFont},
    {"CatalogFont", "SOFTWARE\\Tesmar\\QVRO\\FONT", "CatalogFont", 100, ThroughBuffer<100>(ReadCatalogFont),
     WriteCatalogFont},
    {"Edition", "SOFTWARE\\Tesmar\\QVRO\\VERSION", "Version", 1024,
     [](std::string& out) { return ReadEdition(out); }, WriteEdition},
    {"FontVersion", "SOFTWARE\\Tesmar\\FONT", "Version", 1024,
     [](std::string& out) { return ReadFontVersion(out); }, WriteFontVersion},
};

// One row of the number table. There is no limit field, because the length limit of the stored
// text is the same for the rows and is tested with fixed lengths.
struct NumberSetting {
    const char* name;
    const char* key;
    const char* value;
    int32_t (*read)(int32_t&);
    int32_t (*write)(int32_t);
};

const NumberSetting kNumberSettings[] = {
    {"ColorPattern", "SOFTWARE\\Tesmar\\QVRO\\BROWSER", "ColorPattern", ReadColorPattern, WriteColorPattern},
    {"CurrentWS", "SOFTWARE\\Tesmar\\QVRO\\FONT", "CurrentWS", ReadCurrentWS, WriteCurrentWS},
    {"CatalogWS", "SOFTWARE\\Tesmar\\QVRO\\FONT", "CatalogWS", ReadCatalogWS, WriteCatalogWS},
};

class RegistrySettingsTest : public RegistryTest {
protected:
    // Sets a value below HKEY_LOCAL_MACHINE directly in the store.
    static void SetRaw(const char* key, const char* value, uint32_t type, const void* data, uint32_t size)
    {
        // Works below the functions under test, so a test can plant types and sizes that the
        // writers would not produce. A failed ASSERT here leaves only this helper; the calling
        // test goes on.
        plat::HKEY handle = Create(HKEY_LOCAL_MACHINE, key);
        ASSERT_EQ(plat::RegSetValueEx(handle, value, type, data, size), plat::RegStatus::Success);
        plat::RegCloseKey(handle);
    }

    static void SetText(const char* key, const char* value, const std::string& text)
    {
        // The size counts the terminator, which c_str() guarantees: "12abc" is stored as 6 bytes.
        SetRaw(key, value, plat::REG_SZ, text.c_str(), static_cast<uint32_t>(text.size() + 1));
    }

    // Every file of the store with its bytes.
    std::map<std::string, std::string> StoreFiles() const
    {
        // Keyed by file name, so two snapshots compare equal whatever order the directory is
        // listed in. Binary mode keeps the bytes unconverted. Only entries directly in the folder
        // are visited.
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(plat::RegistryFolder())) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[entry.path().filename().string()] = bytes.str();
        }
        return files;
    }
};

// The base fixture is already a gtest Test, so only the parameter interface is added; deriving
// from TestWithParam as well would bring in a second Test base.
class TextSettingTest : public RegistrySettingsTest, public ::testing::WithParamInterface<TextSetting> {
protected:
    // Starts from kUntouched, so the returned text tells an output the reader left alone from one
    // it emptied. It uses EXPECT because ASSERT cannot be used in a function that returns a value.
    std::string Read(int32_t expectedResult)
    {
        std::string out = kUntouched;
        EXPECT_EQ(GetParam().read(out), expectedResult);
        return out;
    }
};

TEST_P(TextSettingTest, WriterAndReaderMeetInTheRightValue)
{
    const TextSetting& s = GetParam();
    // A writer does not create its key: it reports 0 until CreateRegistryKeys has run.
    EXPECT_EQ(s.write("first"), 0) << "no keys yet";
    ASSERT_EQ(CreateRegistryKeys(), 1);
    const std::string text = "/opt/\xE5\x8F\xA4\xE7\xB1\x8D/qvro"; // UTF-8 passes through as it is
    ASSERT_EQ(s.write(text.c_str()), 1);
    // Looks into the store itself before reading back. A writer and a reader that agreed on the
    // same wrong key or value name would pass a round trip alone.
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, s.key, s.value), text);
    EXPECT_EQ(Read(1), text);
    // An empty text is a stored value: the reader reports success and sets the output to "",
    // unlike a missing value, which fails and leaves the output alone.
    ASSERT_EQ(s.write(""), 1);
    EXPECT_EQ(Read(1), "");
    EXPECT_EQ(s.write(nullptr), 0);
}

TEST_P(TextSettingTest, WhatFailsLeavesTheOutputUntouched)
{
    // Goes through the failures from the outside in: no key, then a key without the value, then a
    // value of the wrong type. Each SetRaw replaces the value that the one before it stored.
    const TextSetting& s = GetParam();
    EXPECT_EQ(Read(0), kUntouched) << "no keys";
    ASSERT_EQ(CreateRegistryKeys(), 1);
    EXPECT_EQ(Read(0), kUntouched) << "no value";

    const uint32_t number = 5;
    SetRaw(s.key, s.value, plat::REG_DWORD, &number, 4);
    EXPECT_EQ(Read(0), kUntouched) << "a number";
    // The 5 bytes are a, 0, b, 0 and the literal's own terminator, which is the second zero that
    // closes a list.
    SetRaw(s.key, s.value, plat::REG_MULTI_SZ, "a\0b\0", 5);
    EXPECT_EQ(Read(0), kUntouched) << "a list";
}

// The limit counts bytes, terminator included, not characters.
TEST_P(TextSettingTest, TheByteLimitHolds)
{
    const TextSetting& s = GetParam();
    ASSERT_EQ(CreateRegistryKeys(), 1);
    // For a limit of 260 this is 259 letters, 260 bytes with the terminator, and is read. One
    // letter more makes 261 bytes, and the read fails without a shortened text in the output.
    const std::string fits(s.limit - 1, 'p');
    SetText(s.key, s.value, fits);
    EXPECT_EQ(Read(1), fits);
    SetText(s.key, s.value, fits + "p");
    EXPECT_EQ(Read(0), kUntouched);

    // Three-byte characters up to the limit, then one byte more.
    const std::string character = "\xE6\x96\x87";
    // Fills limit - 1 bytes with whole characters and pads the rest. For 260 that is 86 characters
    // (258 bytes) and one 'a'; for 100 it is 33 characters and for 1024 it is 341, with no
    // padding. A limit counted in characters would accept the longer text below.
    std::string wide;
    while (wide.size() + character.size() <= s.limit - 1)
        wide += character;
    wide.append(s.limit - 1 - wide.size(), 'a');
    SetText(s.key, s.value, wide);
    EXPECT_EQ(Read(1), wide);
    SetText(s.key, s.value, wide + "a");
    EXPECT_EQ(Read(0), kUntouched);
}

// A value stored without its terminator still reads as a terminated text.
TEST_P(TextSettingTest, AValueWithoutTerminatorReadsTerminated)
{
    const TextSetting& s = GetParam();
    ASSERT_EQ(CreateRegistryKeys(), 1);
    // A size of 4 leaves out the literal's terminator, so the reader has to supply one.
    SetRaw(s.key, s.value, plat::REG_SZ, "bare", 4);
    EXPECT_EQ(Read(1), "bare");
    // The longest case: limit - 1 bytes are stored bare, and the terminator the reader adds takes
    // the last byte of the limit.
    const std::string longest(s.limit - 1, 'q');
    SetRaw(s.key, s.value, plat::REG_SZ, longest.data(), static_cast<uint32_t>(longest.size()));
    EXPECT_EQ(Read(1), longest);
}

TEST_P(TextSettingTest, AReadOnlyStoreRefusesTheWriter)
{
    const TextSetting& s = GetParam();
    ASSERT_EQ(CreateRegistryKeys(), 1);
    ASSERT_EQ(s.write("kept"), 1);
    // Switched on only after the keys and the first text are in place, since both need a writable
    // store. Reading still works afterwards and shows that the refused write changed nothing.
    plat::SetRegistryReadOnly(true);
    EXPECT_EQ(s.write("lost"), 0);
    EXPECT_EQ(Read(1), "kept");
}

// The generator puts the row's name in place of its index, so a failure reads as
// Values/TextSettingTest.TheByteLimitHolds/Edition.
INSTANTIATE_TEST_SUITE_P(Values, TextSettingTest, ::testing::ValuesIn(kTextSettings),
                         [](const ::testing::TestParamInfo<TextSetting>& info) { return std::string(info.param.name); });

TEST_F(RegistrySettingsTest, BufferReadersRefuseBuffersBelowTheirLimit)
{
    ASSERT_EQ(CreateRegistryKeys(), 1);
    ASSERT_EQ(WriteBrowserRootPath("/opt/qvro"), 1);
    ASSERT_EQ(WriteCurrentFont("LW_CJK+"), 1);
    // One byte below the limit of 260. The reader goes by the size of the buffer, not by the text:
    // the 9 bytes of "/opt/qvro" would fit easily, yet it refuses and leaves the buffer as it was.
    std::array<char, 259> shortPath;
    shortPath.fill('u');
    EXPECT_EQ(ReadBrowserRootPath(shortPath), 0);
    EXPECT_EQ(shortPath[0], 'u');
    std::array<char, 99> shortFace;
    shortFace.fill('u');
    EXPECT_EQ(ReadCurrentFont(shortFace), 0);
    EXPECT_EQ(shortFace[0], 'u');

    // A buffer above the limit is accepted; the limit is a minimum size, not an exact one.
    std::array<char, 400> roomy;
    roomy.fill('u');
    EXPECT_EQ(ReadCurrentFont(roomy), 1);
    EXPECT_STREQ(roomy.data(), "LW_CJK+");
}

class NumberSettingTest : public RegistrySettingsTest, public ::testing::WithParamInterface<NumberSetting> {};

TEST_P(NumberSettingTest, NumbersAreStoredAsDecimalText)
{
    const NumberSetting& s = GetParam();
    // 77 is not among the numbers written below, so finding it again shows that a failed read left
    // the output alone, first without the key and then without the value.
    int32_t value = 77;
    EXPECT_EQ(s.write(3), 0) << "no keys yet";
    EXPECT_EQ(s.read(value), 0);
    EXPECT_EQ(value, 77);
    ASSERT_EQ(CreateRegistryKeys(), 1);
    EXPECT_EQ(s.read(value), 0);
    EXPECT_EQ(value, 77);

    // Covers the sign, zero and both ends of the range. INT32_MIN has to stay last, because the
    // check on the read-only store below expects to find the number written last.
    const int32_t written[] = {-1, 0, 6, 65936, INT32_MAX, INT32_MIN};
    for (int32_t number : written) {
        ASSERT_EQ(s.write(number), 1);
        EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, s.key, s.value), std::to_string(number));
        ASSERT_EQ(s.read(value), 1);
        EXPECT_EQ(value, number);
    }

    plat::SetRegistryReadOnly(true);
    EXPECT_EQ(s.write(4), 0);
    ASSERT_EQ(s.read(value), 1);
    EXPECT_EQ(value, INT32_MIN);
}

// Stored texts that no writer of ours produces, as another program or a
// damaged store may leave them.
TEST_P(NumberSettingTest, StoredTextsConvertAsPlainDecimals)
{
    const NumberSetting& s = GetParam();
    ASSERT_EQ(CreateRegistryKeys(), 1);
    // Each row gives the stored text, the reader's result and the number it must deliver. Leading
    // blanks and a sign are accepted, conversion stops at the first other character, and numbers
    // out of range end at the nearest limit.
    const struct {
        std::string text;
        int32_t result;
        int32_t value;
    } cases[] = {
        {"abc", 1, 0},          // not a number: 0, and still a success
        {"", 1, 0},
        {"12abc", 1, 12},
        {"  7", 1, 7},
        {"+5", 1, 5},
        {"-", 1, 0},
        {"99999999999", 1, INT32_MAX},
        {"-99999999999", 1, INT32_MIN},
        {std::string(31, '1'), 1, INT32_MAX}, // 31 bytes fit
        {std::string(32, '1'), 0, 55},        // 32 do not
    };
    for (const auto& c : cases) {
        SetText(s.key, s.value, c.text);
        // Set anew for each row: 55 in the last row therefore means the reader did not touch the
        // output.
        int32_t value = 55;
        EXPECT_EQ(s.read(value), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    const uint32_t dword = 3;
    SetRaw(s.key, s.value, plat::REG_DWORD, &dword, 4);
    int32_t value = 55;
    EXPECT_EQ(s.read(value), 0) << "a number of the wrong type";
    EXPECT_EQ(value, 55);
}

INSTANTIATE_TEST_SUITE_P(Values, NumberSettingTest, ::testing::ValuesIn(kNumberSettings),
                         [](const ::testing::TestParamInfo<NumberSetting>& info) { return std::string(info.param.name); });

TEST_F(RegistrySettingsTest, FontStyleSplitsIntoWeightAndItalic)
{
    // 65936 is 65536 + 400: the italic flag lies in bit 16, above the weight. A style below 65536,
    // such as 700, is a plain weight without italic.
    EXPECT_EQ(SplitFontStyle(65936).weight, 400);
    EXPECT_EQ(SplitFontStyle(65936).italic, 1);
    EXPECT_EQ(SplitFontStyle(700).weight, 700);
    EXPECT_EQ(SplitFontStyle(700).italic, 0);
    EXPECT_EQ(JoinFontStyle({400, 1}), 65936);
    EXPECT_EQ(JoinFontStyle({700, 0}), 700);
}

TEST_F(RegistrySettingsTest, CreateRegistryKeysMakesEveryKeyOnce)
{
    ASSERT_EQ(CreateRegistryKeys(), 1);
    for (const char* path : {"SOFTWARE\\Tesmar\\QVRO\\SERVER", "SOFTWARE\\Tesmar\\QVRO\\BROWSER",
                             "SOFTWARE\\Tesmar\\QVRO\\FONT", "SOFTWARE\\Tesmar\\QVRO\\VERSION",
                             "SOFTWARE\\Tesmar\\FONT"}) {
        plat::HKEY key{};
        EXPECT_EQ(plat::RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, plat::RegAccess::Read, &key), plat::RegStatus::Success)
            << path;
        plat::RegCloseKey(key);
    }

    // Values are put in before the snapshot, so a second call that recreated or emptied a key
    // would show as changed bytes.
    ASSERT_EQ(WriteEdition(kEditionNet), 1);
    ASSERT_EQ(WriteColorPattern(1), 1);
    const auto before = StoreFiles();
    EXPECT_EQ(CreateRegistryKeys(), 1);
    EXPECT_EQ(StoreFiles(), before) << "keys that exist are not written again";
    std::string edition;
    EXPECT_EQ(ReadEdition(edition), 1);
    EXPECT_EQ(edition, "Net");
}

TEST_F(RegistrySettingsTest, CreateRegistryKeysFailsOnAReadOnlyStore)
{
    plat::SetRegistryReadOnly(true);
    EXPECT_EQ(CreateRegistryKeys(), 0);
    // Writing is allowed again before the look into the store. The topmost key of the tree is
    // missing, so the failed call left no partial tree behind.
    plat::SetRegistryReadOnly(false);
    plat::HKEY key{};
    EXPECT_EQ(plat::RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar", plat::RegAccess::Read, &key),
              plat::RegStatus::NotFound);
}

// What Setup writes first, and what a later process reads of it.
int WriteInitialSettings()
{
    // The chain stops at the first writer that fails. The result is a process exit code, where 0
    // means success, the reverse of the writers' own results.
    bool ok = CreateRegistryKeys() && WriteBrowserRootPath("/opt/qvro/") && WriteColorPattern(1)
        && WriteEdition(kEditionStandAlone) && WriteCurrentFont("LW_CJK+") && WriteCurrentWS(700)
        && WriteCatalogFont("\xE6\xA8\x99\xE6\xA5\xB7") && WriteCatalogWS(400) && WriteServerRootPath("/opt/server")
        && WriteFontVersion("2");
    return ok ? 0 : 1;
}

int CheckInitialSettings()
{
    std::string root;
    std::string server;
    std::string edition;
    std::string fontVersion;
    // Zeroed, because a failed read ends the chain below and the buffers after it are still turned
    // into strings; the zeros make those strings empty.
    std::array<char, 100> face {};
    std::array<char, 100> catalogFace {};
    std::array<char, 260> rootBuffer {};
    int32_t pattern = 0;
    int32_t style = 0;
    int32_t weight = 0;
    bool read = ReadBrowserRootPath(root) && ReadBrowserRootPath(rootBuffer) && ReadServerRootPath(server)
        && ReadEdition(edition) && ReadFontVersion(fontVersion) && ReadCurrentFont(face)
        && ReadCatalogFont(catalogFace) && ReadColorPattern(pattern) && ReadCurrentWS(style)
        && ReadCatalogWS(weight);
    bool same = root == "/opt/qvro/" && std::string(rootBuffer.data()) == root && server == "/opt/server"
        && edition == "StandAlone" && fontVersion == "2" && std::string(face.data()) == "LW_CJK+"
        && std::string(catalogFace.data()) == "\xE6\xA8\x99\xE6\xA5\xB7" && pattern == 1 && style == 700
        && weight == 400;
    return read && same ? 0 : 1;
}

// The role names must match the ones passed to RunChildRole below.
ChildRole s_write{"settings-write-initial", WriteInitialSettings};
ChildRole s_check{"settings-check-initial", CheckInitialSettings};

TEST_F(RegistrySettingsTest, ValuesSurviveTheProcessThatWroteThem)
{
    // Points both children at this test's own root, so the second finds what the first stored.
    const std::string root = "QVRO_SYSROOT=" + Root().string();
    ASSERT_EQ(RunChildRole("settings-write-initial", {root}), 0);
    EXPECT_EQ(RunChildRole("settings-check-initial", {root}), 0);
    EXPECT_EQ(CheckInitialSettings(), 0);
    // The child compares the pattern with 1, so the 4 stored here must make it exit with 1. This
    // also shows that the check is able to fail.
    ASSERT_EQ(WriteColorPattern(4), 1);
    EXPECT_EQ(RunChildRole("settings-check-initial", {root}), 1) << "a later change is seen too";
}

} // namespace
