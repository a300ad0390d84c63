/*
 * Checks the registry calls against a store kept in hive files under a system root that the
 * fixture sets up for each test. The tests work through the public calls and the fixture's short
 * helpers, and look at the hive files themselves where saving, permissions or damage is the
 * subject. Output arguments are often filled with marker values first, so a failing call that
 * writes to them is noticed. The fixture resets the root and the read-only flag, while file modes
 * and the environment are put back by the tests that change them. The last test swaps in randomly
 * damaged hive files.
 */
#include "platform/registry/registry.h"

#include "platform/registry/registry_test_support.h"

#include <cstring>
#include <fstream>
#include <random>
#include <sys/stat.h>

namespace {

using plat::HKEY_CLASSES_ROOT;
using plat::HKEY_CURRENT_USER;
using plat::HKEY_LOCAL_MACHINE;
using plat::RegAccess;
using plat::RegStatus;

// Marks an output handle that a failing call must leave alone. It also stands in for an unknown
// handle, which works only as long as no open call hands out this number.
const plat::HKEY kUntouched{12345};

TEST_F(RegistryTest, KeysMatchIgnoringCaseAndKeepTheCaseTheyWereCreatedWith)
{
    plat::HKEY browser{};
    bool created = false;
    // The store is empty, so this one call has to make all four levels of the path.
    ASSERT_EQ(plat::RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\BROWSER", RegAccess::Full, &browser,
                                   &created),
              RegStatus::Success);
    EXPECT_TRUE(created);
    ASSERT_EQ(SetString(browser, "RootPath", "/opt/qvro/"), RegStatus::Success);
    EXPECT_EQ(plat::RegCloseKey(browser), RegStatus::Success);
    // The first close gave the handle up, so a second one is refused rather than ignored.
    EXPECT_EQ(plat::RegCloseKey(browser), RegStatus::InvalidHandle);

    plat::HKEY again{};
    // created is still true from the first call, so the check below passes only if this call
    // writes false.
    ASSERT_EQ(plat::RegCreateKeyEx(HKEY_LOCAL_MACHINE, "software\\TESMAR\\qvro\\Browser", RegAccess::Full, &again, &created),
              RegStatus::Success);
    EXPECT_FALSE(created);
    EXPECT_EQ(ReadString(again, "", "ROOTPATH"), "/opt/qvro/");
    plat::RegCloseKey(again);

    std::string name;
    // One top-level key in its first spelling, and nothing at index 1: the second spelling neither
    // added a key nor renamed the old one.
    ASSERT_EQ(plat::RegEnumKeyEx(HKEY_LOCAL_MACHINE, 0, &name), RegStatus::Success);
    EXPECT_EQ(name, "SOFTWARE");
    EXPECT_EQ(plat::RegEnumKeyEx(HKEY_LOCAL_MACHINE, 1, &name), RegStatus::NoMoreItems);

    // A key opened below an open key, and a hive, which closes as a no-op.
    plat::HKEY software{};
    plat::HKEY qvro{};
    ASSERT_EQ(plat::RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", RegAccess::Read, &software), RegStatus::Success);
    ASSERT_EQ(plat::RegOpenKeyEx(software, "tesmar\\qvro", RegAccess::Read, &qvro), RegStatus::Success);
    EXPECT_EQ(ReadString(qvro, "browser", "RootPath"), "/opt/qvro/");
    EXPECT_EQ(plat::RegCloseKey(HKEY_LOCAL_MACHINE), RegStatus::Success);
    plat::RegCloseKey(qvro);
    plat::RegCloseKey(software);
    // Reading through the hive handle still works after it was closed above.
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\BROWSER", "RootPath"), "/opt/qvro/");
}

TEST_F(RegistryTest, RefusesMalformedKeyPathsAndUnknownHandles)
{
    // In turn: a leading, a trailing and a doubled separator, a name of 256 characters, and a name
    // with a zero byte inside. The last needs its length of 9 spelled out, or the string would end
    // at the zero and become the valid name SOFT.
    const std::string bad_paths[] = {"\\SOFTWARE", "SOFTWARE\\", "SOFTWARE\\\\Tesmar", std::string(256, 'k'),
                                     std::string("SOFT\0WARE", 9)};
    for (const std::string& path : bad_paths) {
        plat::HKEY key = kUntouched;
        EXPECT_EQ(plat::RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, RegAccess::Full, &key), RegStatus::InvalidParameter);
        EXPECT_EQ(plat::RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, RegAccess::Read, &key), RegStatus::InvalidParameter);
        EXPECT_EQ(key, kUntouched);
    }
    plat::HKEY key = kUntouched;
    // 255 characters are accepted and 256 were refused above, which fixes the limit for one name
    // from both sides.
    EXPECT_EQ(plat::RegCreateKeyEx(HKEY_LOCAL_MACHINE, std::string(255, 'k'), RegAccess::Full, &key), RegStatus::Success);
    plat::RegCloseKey(key);

    // Buffer, size and data are all usable, so the handle is the only reason left for these calls
    // to fail.
    uint32_t size = 4;
    char data[4];
    EXPECT_EQ(plat::RegOpenKeyEx(plat::HKEY{0x80000003u}, "x", RegAccess::Read, &key), RegStatus::InvalidHandle);
    EXPECT_EQ(plat::RegQueryValueEx(kUntouched, "v", nullptr, data, &size), RegStatus::InvalidHandle);
    EXPECT_EQ(plat::RegSetValueEx(plat::HKEY{}, "v", plat::REG_SZ, "", 1), RegStatus::InvalidHandle);
    EXPECT_EQ(plat::RegCloseKey(kUntouched), RegStatus::InvalidHandle);
}

TEST_F(RegistryTest, MissingKeyOrValueFailsWithTheOutputUntouched)
{
    // This key exists, so the query below fails for the missing value and not for a missing key.
    plat::HKEY font = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\FONT");

    plat::HKEY key = kUntouched;
    EXPECT_EQ(plat::RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\SERVER", RegAccess::Read, &key),
              RegStatus::NotFound);
    EXPECT_EQ(key, kUntouched);

    char buffer[100];
    // The whole buffer is filled, so a write at any position shows up in the comparison.
    std::memset(buffer, 'Z', sizeof buffer);
    uint32_t type = 99;
    uint32_t size = sizeof buffer;
    EXPECT_EQ(plat::RegQueryValueEx(font, "CurrentFont", &type, buffer, &size), RegStatus::NotFound);
    EXPECT_EQ(type, 99u);
    EXPECT_EQ(size, sizeof buffer);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, 'Z'));
    plat::RegCloseKey(font);
}

// fits must equal text_length + 1 <= buffer_size. With a buffer of 100, a text of 99 needs 100
// bytes and fits, while one of 100 needs 101 and does not.
struct BufferCase {
    size_t text_length;  // bytes before the terminator
    uint32_t buffer_size;
    bool fits;
};

TEST_F(RegistryTest, QueriesFitTheCallersTrueByteSizeTerminatorIncluded)
{
    const BufferCase cases[] = {
        {258, 260, true},
        {259, 260, true},   // 260 bytes with the terminator: exactly the buffer
        {260, 260, false},
        {1000, 260, false},
        {99, 100, true},
        {100, 100, false},
        {0, 1, true},
        {0, 0, false},
    };
    plat::HKEY server = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\SERVER");
    // Each round replaces the same value with a text of another length, so the reported size must
    // follow the latest write.
    for (const BufferCase& c : cases) {
        std::string text(c.text_length, 'p');
        ASSERT_EQ(SetString(server, "RootPath", text), RegStatus::Success);

        // Eight guard bytes follow the part the call is told about. They also keep data() from
        // being null when buffer_size is 0, so that case stays a buffer too small and not a query
        // without a buffer.
        std::vector<char> buffer(c.buffer_size + 8, 'Z');
        uint32_t size = c.buffer_size;
        uint32_t type = 0;
        RegStatus status = plat::RegQueryValueEx(server, "RootPath", &type, buffer.data(), &size);
        EXPECT_EQ(status, c.fits ? RegStatus::Success : RegStatus::MoreData) << c.text_length << " in " << c.buffer_size;
        // Size and type are reported on MoreData as well, so a caller can allocate the right
        // amount and ask again.
        EXPECT_EQ(size, c.text_length + 1);
        EXPECT_EQ(type, plat::REG_SZ);
        if (c.fits)
            EXPECT_EQ(std::string(buffer.data()), text);
        else
            EXPECT_EQ(std::string(buffer.data(), buffer.size()), std::string(buffer.size(), 'Z')) << "buffer written";
        // Nothing past the given size is ever written.
        EXPECT_EQ(std::string(buffer.data() + c.buffer_size, 8), std::string(8, 'Z'));

        // With no buffer the call reports type and size only.
        uint32_t needed = 0;
        // A size of 0 is no error here because the buffer is null; the {0, 0} case, with a real
        // pointer, gets MoreData.
        EXPECT_EQ(plat::RegQueryValueEx(server, "RootPath", nullptr, nullptr, &needed), RegStatus::Success);
        EXPECT_EQ(needed, c.text_length + 1);
    }
    plat::RegCloseKey(server);
}

TEST_F(RegistryTest, StoresTheThreeTypesAndTerminatesStringsWrittenWithoutTerminator)
{
    plat::HKEY key = Create(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager");

    // 65936 is 0x00010190, stored as the bytes 90 01 01 00 with the lowest first. The expected
    // data below is written in that order, so it assumes a little-endian machine.
    const uint32_t weight = 65936;
    ASSERT_EQ(plat::RegSetValueEx(key, "CurrentWS", plat::REG_DWORD, &weight, 4), RegStatus::Success);
    // Seven bytes are passed without a terminator and eight are read back below.
    ASSERT_EQ(plat::RegSetValueEx(key, "Bare", plat::REG_SZ, "LW_CJK+", 7), RegStatus::Success);
    const char pairs[] = "a.dll\0b.dll\0"; // one terminator short
    // sizeof counts 13 bytes with the zero the literal ends in; passing 12 leaves out the one that
    // closes the list, and the store has to add it.
    ASSERT_EQ(plat::RegSetValueEx(key, "PendingFileRenameOperations", plat::REG_MULTI_SZ, pairs, sizeof pairs - 1),
              RegStatus::Success);
    // The empty name is a value like the others, found again below under the same empty name.
    ASSERT_EQ(SetString(key, "", "default"), RegStatus::Success);

    struct Expected {
        const char* name;
        uint32_t type;
        std::string data;
    };
    // Each string is given its length, since a plain literal would be cut at the first zero byte.
    // Two names are in another case than they were set with.
    const Expected expected[] = {
        {"currentws", plat::REG_DWORD, std::string("\x90\x01\x01\x00", 4)},
        {"BARE", plat::REG_SZ, std::string("LW_CJK+\0", 8)},
        {"PendingFileRenameOperations", plat::REG_MULTI_SZ, std::string("a.dll\0b.dll\0\0", 13)},
        {"", plat::REG_SZ, std::string("default\0", 8)},
    };
    for (const Expected& e : expected) {
        char buffer[64];
        uint32_t size = sizeof buffer;
        uint32_t type = 0;
        ASSERT_EQ(plat::RegQueryValueEx(key, e.name, &type, buffer, &size), RegStatus::Success) << e.name;
        EXPECT_EQ(type, e.type) << e.name;
        EXPECT_EQ(std::string(buffer, size), e.data) << e.name;
    }

    // The terminator the writer left out counts in the size the reader needs.
    char exact[7];
    uint32_t size = sizeof exact;
    EXPECT_EQ(plat::RegQueryValueEx(key, "Bare", nullptr, exact, &size), RegStatus::MoreData);
    EXPECT_EQ(size, 8u);

    // Each of these calls breaks one rule: a REG_DWORD of 3 bytes instead of 4, a type outside the
    // three supported, and null data with a size that is not 0.
    const uint32_t three = 3;
    EXPECT_EQ(plat::RegSetValueEx(key, "Short", plat::REG_DWORD, &three, 3), RegStatus::InvalidParameter);
    EXPECT_EQ(plat::RegSetValueEx(key, "Binary", 3, "x", 1), RegStatus::InvalidParameter);
    EXPECT_EQ(plat::RegSetValueEx(key, "Null", plat::REG_SZ, nullptr, 4), RegStatus::InvalidParameter);
    // 1 << 20 is 1,048,576 bytes, already too many for one value. The test does not show where
    // exactly the limit lies.
    std::string huge(1 << 20, 'x');
    EXPECT_EQ(plat::RegSetValueEx(key, "Huge", plat::REG_SZ, huge.data(), static_cast<uint32_t>(huge.size())),
              RegStatus::InvalidParameter);
    plat::RegCloseKey(key);
}

TEST_F(RegistryTest, ValueNamesKeepTheirFirstCaseAndEnumerateInTheOrderFirstSet)
{
    plat::HKEY key = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\BROWSER");
    ASSERT_EQ(SetString(key, "RootPath", "/a/"), RegStatus::Success);
    ASSERT_EQ(SetString(key, "ColorPattern", "1"), RegStatus::Success);
    // Setting a value again under another case replaces its data but not its name or its place, so
    // it stays at index 0.
    ASSERT_EQ(SetString(key, "ROOTPATH", "/b/"), RegStatus::Success);
    const uint32_t seven = 7;
    // The type may change along with the data: this value was a string and becomes a REG_DWORD at
    // the same index.
    ASSERT_EQ(plat::RegSetValueEx(key, "colorpattern", plat::REG_DWORD, &seven, 4), RegStatus::Success);

    std::string name;
    uint32_t type = 0;
    ASSERT_EQ(plat::RegEnumValue(key, 0, &name, &type), RegStatus::Success);
    EXPECT_EQ(name, "RootPath");
    EXPECT_EQ(type, plat::REG_SZ);
    ASSERT_EQ(plat::RegEnumValue(key, 1, &name, &type), RegStatus::Success);
    EXPECT_EQ(name, "ColorPattern");
    EXPECT_EQ(type, plat::REG_DWORD); // a reader that wants text must refuse it
    // Nothing at index 2 means the two later writes added no values of their own.
    EXPECT_EQ(plat::RegEnumValue(key, 2, &name, &type), RegStatus::NoMoreItems);
    EXPECT_EQ(ReadString(key, "", "rootpath"), "/b/");
    plat::RegCloseKey(key);

    // The subkeys are made out of order on purpose. Unlike values, keys come back sorted without
    // regard to case: A, b, B2, c, where comparing bytes would put B2 before b.
    for (const char* sub : {"b", "A", "c", "B2"})
        plat::RegCloseKey(Create(HKEY_CLASSES_ROOT, std::string("CLSID\\") + sub));
    plat::HKEY clsid{};
    ASSERT_EQ(plat::RegOpenKeyEx(HKEY_CLASSES_ROOT, "clsid", RegAccess::Read, &clsid), RegStatus::Success);
    std::vector<std::string> names;
    // The loop ends on any status but Success, so an early failure shows up as names missing from
    // the list.
    for (uint32_t i = 0; plat::RegEnumKeyEx(clsid, i, &name) == RegStatus::Success; ++i)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "B2", "c"}));
    plat::RegCloseKey(clsid);
}

TEST_F(RegistryTest, DeletesValuesKeysAndSubtrees)
{
    plat::HKEY qvro = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO");
    // The path is relative to the open parent key, not to a hive.
    plat::HKEY font = Create(qvro, "FONT");
    ASSERT_EQ(SetString(font, "CatalogFont", "LW_CJK+"), RegStatus::Success);
    plat::RegCloseKey(Create(qvro, "SERVER\\Deep\\Deeper"));

    EXPECT_EQ(plat::RegDeleteValue(font, "CATALOGFONT"), RegStatus::Success);
    EXPECT_EQ(plat::RegDeleteValue(font, "CatalogFont"), RegStatus::NotFound);
    // ReadString puts the status number in its text; 2 is NotFound, for a missing value as well as
    // for a missing key.
    EXPECT_EQ(ReadString(font, "", "CatalogFont"), "(status 2)");

    // An open handle does not keep a key from being deleted; font still refers to it here.
    EXPECT_EQ(plat::RegDeleteKey(qvro, "Font"), RegStatus::Success);
    EXPECT_EQ(plat::RegDeleteKey(qvro, "Font"), RegStatus::NotFound);
    // The handle still open on the deleted key says so.
    uint32_t size = 0;
    // CurrentFont was never set, so on a living key the answer would be NotFound. The deleted key
    // is reported ahead of the missing value.
    EXPECT_EQ(plat::RegQueryValueEx(font, "CurrentFont", nullptr, nullptr, &size), RegStatus::KeyDeleted);
    EXPECT_EQ(SetString(font, "CurrentFont", "x"), RegStatus::KeyDeleted);
    plat::RegCloseKey(font);

    EXPECT_EQ(plat::RegDeleteKey(qvro, "SERVER"), RegStatus::AccessDenied); // it has subkeys
    // Deeper has no subkeys and can go by itself. SERVER still holds Deep, so RegDeleteTree has to
    // remove those two together.
    EXPECT_EQ(plat::RegDeleteKey(qvro, "server\\deep\\deeper"), RegStatus::Success);
    EXPECT_EQ(plat::RegDeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\Server"), RegStatus::Success);
    std::string name;
    EXPECT_EQ(plat::RegEnumKeyEx(qvro, 0, &name), RegStatus::NoMoreItems);
    // An empty path would mean the key or the whole hive itself, and neither delete call accepts
    // that.
    EXPECT_EQ(plat::RegDeleteKey(qvro, ""), RegStatus::InvalidParameter);
    EXPECT_EQ(plat::RegDeleteTree(HKEY_LOCAL_MACHINE, ""), RegStatus::InvalidParameter);
    plat::RegCloseKey(qvro);
}

TEST_F(RegistryTest, AKeyOpenedForReadingCannotWrite)
{
    // BROWSER exists and has no subkeys, so the delete below can be refused only for the way key
    // was opened.
    plat::RegCloseKey(Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\BROWSER"));
    plat::HKEY key{};
    ASSERT_EQ(plat::RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO", RegAccess::Read, &key), RegStatus::Success);
    plat::HKEY sub{};
    EXPECT_EQ(SetString(key, "x", "y"), RegStatus::AccessDenied);
    EXPECT_EQ(plat::RegDeleteKey(key, "BROWSER"), RegStatus::AccessDenied);
    // Asking for Full access to the new key does not help: the rights of the parent handle decide.
    EXPECT_EQ(plat::RegCreateKeyEx(key, "NEW", RegAccess::Full, &sub), RegStatus::AccessDenied);
    plat::RegCloseKey(key);
}

TEST_F(RegistryTest, HivesAreSeparateStores)
{
    // The key is made with capitals in the braces and read back with small letters, so such names
    // ignore case too.
    plat::HKEY clsid = Create(HKEY_CLASSES_ROOT, "CLSID\\{4C71E221-5A2B-11D5-9C3E-0050A4B1C7D2}\\InprocServer32");
    ASSERT_EQ(SetString(clsid, "", "/opt/qvro/dll/folioc.so"), RegStatus::Success);
    ASSERT_EQ(SetString(clsid, "ThreadingModel", "Apartment"), RegStatus::Success);
    plat::RegCloseKey(clsid);
    plat::HKEY user = Create(HKEY_CURRENT_USER, "Software\\Desktop\\Shell Folders");
    ASSERT_EQ(SetString(user, "Start Menu", "/home/u/menu"), RegStatus::Success);
    plat::RegCloseKey(user);

    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, "CLSID\\{4c71e221-5a2b-11d5-9c3e-0050a4b1c7d2}\\InprocServer32", "ThreadingModel"),
              "Apartment");
    // Keys made in the other two hives must not show up in this one.
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, "CLSID", ""), "(status 2)");
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, "Software\\Desktop\\Shell Folders",
                         "Start Menu"),
              "(status 2)");
    for (const char* file : {"classes.hive", "user.hive"})
        EXPECT_TRUE(std::filesystem::exists(plat::RegistryFolder() / file)) << file;
    // The machine hive was only read from, and failed reads leave no file behind.
    EXPECT_FALSE(std::filesystem::exists(plat::RegistryFolder() / "machine.hive"));
}

TEST_F(RegistryTest, OpeningEverythingThatExistsWritesNothing)
{
    plat::RegCloseKey(Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\VERSION"));
    std::filesystem::path hive = plat::RegistryFolder() / "machine.hive";
    auto written = std::filesystem::last_write_time(hive);
    struct stat before {};
    // The inode number tells whether the file was replaced. Times alone could miss it, as two
    // saves may fall within one step of the file system's clock.
    ASSERT_EQ(stat(hive.c_str(), &before), 0);

    plat::HKEY key{};
    // Starts as true, so the call has to write false for the check to pass.
    bool created = true;
    ASSERT_EQ(plat::RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\VERSION", RegAccess::Full, &key, &created),
              RegStatus::Success);
    EXPECT_FALSE(created);
    ASSERT_EQ(SetString(key, "Version", "Net"), RegStatus::Success);
    struct stat after_set {};
    ASSERT_EQ(stat(hive.c_str(), &after_set), 0);
    EXPECT_NE(after_set.st_ino, before.st_ino); // a change is saved as a new file
    ASSERT_EQ(SetString(key, "Version", "Net"), RegStatus::Success);
    struct stat after_same {};
    ASSERT_EQ(stat(hive.c_str(), &after_same), 0);
    EXPECT_EQ(after_same.st_ino, after_set.st_ino); // the same value again is no change
    // Equal times are allowed, since the change may follow the first save within one clock step.
    EXPECT_GE(std::filesystem::last_write_time(hive), written);
    plat::RegCloseKey(key);
}

// Flag and Folder stop writes to all the hives the test uses; HiveFile stops only the machine
// hive.
enum class ReadOnlyBy { Flag, HiveFile, Folder };

struct ReadOnlyCase {
    const char* name;
    ReadOnlyBy by;
};

TEST_F(RegistryTest, AReadOnlyStoreRefusesEveryWriterAndStillReads)
{
    const ReadOnlyCase cases[] = {{"process flag", ReadOnlyBy::Flag},
                                  {"hive file without write permission", ReadOnlyBy::HiveFile},
                                  {"registry folder without write permission", ReadOnlyBy::Folder}};
    for (const ReadOnlyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both handles are opened with full access while the store is still writable. The refusals
        // below therefore have to come from a check made at each write, not only when a key is
        // opened.
        plat::HKEY browser = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\BROWSER");
        ASSERT_EQ(SetString(browser, "ColorPattern", "3"), RegStatus::Success);
        plat::HKEY user = Create(HKEY_CURRENT_USER, "Software");

        std::filesystem::path folder = plat::RegistryFolder();
        // The file case needs a check of its own in the store: replacing a file by rename asks for
        // write permission on the folder, not on the file. A folder with mode 0555 can still be
        // read but takes no new files.
        if (c.by == ReadOnlyBy::Flag)
            plat::SetRegistryReadOnly(true);
        else if (c.by == ReadOnlyBy::HiveFile)
            ASSERT_EQ(chmod((folder / "machine.hive").c_str(), 0444), 0);
        else
            ASSERT_EQ(chmod(folder.c_str(), 0555), 0);

        plat::HKEY key = kUntouched;
        EXPECT_EQ(SetString(browser, "ColorPattern", "4"), RegStatus::AccessDenied);
        EXPECT_EQ(plat::RegDeleteValue(browser, "ColorPattern"), RegStatus::AccessDenied);
        EXPECT_EQ(plat::RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\BROWSER"), RegStatus::AccessDenied);
        // Asking for Full access is refused at once, though the key exists and nothing has been
        // written yet.
        EXPECT_EQ(plat::RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO", RegAccess::Full, &key),
                  RegStatus::AccessDenied);
        EXPECT_EQ(plat::RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO", RegAccess::Full, &key),
                  RegStatus::AccessDenied);
        // FONT does not exist, so this call would have to write, even though it asks only for
        // Read.
        EXPECT_EQ(plat::RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\FONT", RegAccess::Read, &key),
                  RegStatus::AccessDenied);
        EXPECT_EQ(key, kUntouched);

        EXPECT_EQ(ReadString(browser, "", "ColorPattern"), "3");
        // The same call on an existing key with Read access has nothing to write and succeeds.
        ASSERT_EQ(plat::RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO", RegAccess::Read, &key),
                  RegStatus::Success);
        EXPECT_EQ(ReadString(key, "BROWSER", "ColorPattern"), "3");
        plat::RegCloseKey(key);

        // A read-only hive file leaves the other hives writable.
        EXPECT_EQ(SetString(user, "x", "y"),
                  c.by == ReadOnlyBy::HiveFile ? RegStatus::Success : RegStatus::AccessDenied);

        // The order matters: the flag and both modes are put back before RegDeleteTree, which
        // needs a writable store. Removing SOFTWARE lets the next case begin without the keys of
        // this one.
        plat::RegCloseKey(user);
        plat::RegCloseKey(browser);
        plat::SetRegistryReadOnly(false);
        chmod(folder.c_str(), 0755);
        chmod((folder / "machine.hive").c_str(), 0644);
        plat::RegDeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE");
    }
}

TEST_F(RegistryTest, WithoutASystemRootEveryCallFails)
{
    // The root can come from this setting or from QVRO_SYSROOT, so both have to be cleared.
    plat::SetSystemRoot({});
    // Optional keeps an unset variable apart from an empty one. The text is copied because the
    // pointer from getenv may not outlive unsetenv.
    std::optional<std::string> saved;
    if (const char* text = std::getenv("QVRO_SYSROOT"))
        saved = text;
    unsetenv("QVRO_SYSROOT");
    plat::HKEY key = kUntouched;
    EXPECT_EQ(plat::RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", RegAccess::Full, &key), RegStatus::BadStore);
    EXPECT_EQ(plat::RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", RegAccess::Read, &key), RegStatus::BadStore);
    EXPECT_EQ(SetString(HKEY_CURRENT_USER, "v", "x"), RegStatus::BadStore);
    EXPECT_EQ(key, kUntouched);
    // The environment belongs to the whole process, so later tests would miss the variable if it
    // were not put back.
    if (saved)
        setenv("QVRO_SYSROOT", saved->c_str(), 1);
}

TEST_F(RegistryTest, ADamagedHiveFailsClearlyAndIsLeftAsItIs)
{
    // A healthy second hive, used below to show that damage to one file does not affect the other.
    plat::HKEY user = Create(HKEY_CURRENT_USER, "Software");
    std::filesystem::create_directories(plat::RegistryFolder());
    std::filesystem::path hive = plat::RegistryFolder() / "machine.hive";
    const char raw[] = "QVROHIVE\x01\x00\x00\x00garbage"; // a valid header, then no root key
    // The header contains zero bytes, so the length comes from sizeof, less the final terminator:
    // 8 + 4 + 7 = 19 bytes. The g after the last hex escape ends it; a letter from a to f there
    // would be read as part of the number.
    const std::string junk(raw, sizeof raw - 1);
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the first call reads it.
    std::ofstream(hive, std::ios::binary) << junk;

    plat::HKEY key = kUntouched;
    EXPECT_EQ(plat::RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", RegAccess::Read, &key), RegStatus::BadStore);
    // Treating the damaged file as an empty hive would let this call and the next save over it;
    // the comparison below would then fail.
    EXPECT_EQ(plat::RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", RegAccess::Full, &key), RegStatus::BadStore);
    EXPECT_EQ(SetString(HKEY_LOCAL_MACHINE, "v", "x"), RegStatus::BadStore);
    std::string name;
    EXPECT_EQ(plat::RegEnumKeyEx(HKEY_LOCAL_MACHINE, 0, &name), RegStatus::BadStore);
    EXPECT_EQ(key, kUntouched);
    std::ifstream in(hive, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);

    EXPECT_EQ(SetString(user, "still", "works"), RegStatus::Success);
    plat::RegCloseKey(user);

    // Once the file is mended the hive is used again.
    std::filesystem::remove(hive);
    EXPECT_EQ(SetString(HKEY_LOCAL_MACHINE, "v", "x"), RegStatus::Success);
}

} // namespace

namespace {

// Adds nothing to the fixture; the separate name lets this test be chosen or left out with a test
// filter.
class RegistryStoreFuzzSmoke : public RegistryTest {};

// Hive files damaged in many ways, put in place the way a save does
// (rename): every call ends with an answer, and a hive that cannot be read
// is never overwritten by a writer.
TEST_F(RegistryStoreFuzzSmoke, DamagedHiveFilesFailCallsButNeverTheProcess)
{
    plat::HKEY key = Create(plat::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\BROWSER");
    ASSERT_EQ(SetString(key, "RootPath", "/opt/qvro/"), plat::RegStatus::Success);
    plat::RegCloseKey(key);
    const std::filesystem::path hive = plat::RegistryFolder() / "machine.hive";
    std::ifstream original_in(hive, std::ios::binary);
    // Each round damages a new copy of these intact bytes, so the damage does not add up.
    const std::string original(std::istreambuf_iterator<char>(original_in), {});
    // Kept in the same folder as the hive, because rename cannot move a file to another file
    // system.
    const std::filesystem::path staged = plat::RegistryFolder() / "staged";

    // The fixed seed repeats the same damage on each run, so the iteration number in a failure is
    // enough to find it again.
    std::mt19937 random(77);
    int refused = 0;
    for (int iteration = 0; iteration < 300; ++iteration) {
        std::string bytes = original;
        // About a third of the rounds cut the file to between 0 and size - 1 bytes; the others
        // replace one byte, now and then with the value it already had.
        size_t at = random() % bytes.size();
        if (random() % 3 == 0)
            bytes.resize(at);
        else
            bytes[at] = static_cast<char>(random());
        // The stream is closed by the end of this line, so rename moves a completely written file.
        std::ofstream(staged, std::ios::binary) << bytes;
        std::filesystem::rename(staged, hive);

        plat::HKEY opened{};
        plat::RegStatus status =
            plat::RegOpenKeyEx(plat::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\BROWSER", plat::RegAccess::Read, &opened);
        if (status == plat::RegStatus::Success)
            plat::RegCloseKey(opened);
        // Other answers are accepted: a changed byte may leave a readable hive, with the key still
        // there or its name altered.
        if (status != plat::RegStatus::BadStore)
            continue;
        ++refused;
        // A writer meets the same refusal, and the file must still hold exactly the damaged bytes
        // afterwards.
        ASSERT_EQ(SetString(plat::HKEY_LOCAL_MACHINE, "Probe", "x"), plat::RegStatus::BadStore) << iteration;
        std::ifstream in(hive, std::ios::binary);
        ASSERT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes) << iteration;
    }
    // Without this the test would pass even if no damaged file was ever refused and the checks
    // above never ran.
    EXPECT_GT(refused, 0);
}

} // namespace
