// The store across processes: what one process saved, another reads after
// it ended; processes writing at the same time lose none of each other's
// values.
#include "platform/registry/registry.h"

#include "platform/registry/registry_test_support.h"
#include "tools/fixtures/child_process.h"

#include <cstdlib>
#include <thread>

namespace {

using plat::HKEY_LOCAL_MACHINE;
using plat::RegAccess;
using plat::RegStatus;

// CheckSettings opens the same key in lower case, so the check in a fresh process also depends on
// matching that ignores case.
constexpr const char* kBrowserKey = "SOFTWARE\\Tesmar\\QVRO\\BROWSER";

// Gives 0 when both values are stored, 3 when the key cannot be made and 4 when a value is
// refused. CheckSettings uses the same numbers for its own open and reads.
int WriteSettings()
{
    plat::HKEY key{};
    if (plat::RegCreateKeyEx(HKEY_LOCAL_MACHINE, kBrowserKey, RegAccess::Full, &key) != RegStatus::Success)
        return 3;
    const char root[] = "/opt/qvro/";
    const uint32_t pattern = 5;
    // sizeof counts the terminator, so the ten characters of the path are stored as 11 bytes.
    bool ok = plat::RegSetValueEx(key, "RootPath", plat::REG_SZ, root, sizeof root) == RegStatus::Success
        && plat::RegSetValueEx(key, "Pattern", plat::REG_DWORD, &pattern, 4) == RegStatus::Success;
    plat::RegCloseKey(key);
    return ok ? 0 : 4;
}

// 0 when the values WriteSettings left are there.
int CheckSettings()
{
    plat::HKEY key{};
    if (plat::RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\tesmar\\qvro\\browser", RegAccess::Read, &key)
        != RegStatus::Success)
        return 3;
    char root[260];
    uint32_t size = sizeof root;
    uint32_t pattern = 0;
    uint32_t pattern_size = sizeof pattern;
    // The order matters: root has no content until its query succeeds, so it is compared only
    // after that.
    bool ok = plat::RegQueryValueEx(key, "RootPath", nullptr, root, &size) == RegStatus::Success
        && std::string(root) == "/opt/qvro/"
        && plat::RegQueryValueEx(key, "Pattern", nullptr, &pattern, &pattern_size) == RegStatus::Success
        && pattern == 5;
    plat::RegCloseKey(key);
    return ok ? 0 : 4;
}

// Writes 40 values named after QVRO_TEST_WRITER into one shared key.
int WriteManyValues()
{
    const char* writer = std::getenv("QVRO_TEST_WRITER");
    if (!writer)
        return 2;
    // The key is opened and closed again for each value, which gives the other writers 40 chances
    // to get in between.
    for (int i = 0; i < 40; ++i) {
        plat::HKEY key{};
        if (plat::RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared", RegAccess::Full, &key) != RegStatus::Success)
            return 3;
        std::string name = std::string(writer) + "-" + std::to_string(i);
        // The data repeats the name, so a reader can tell from the name alone what must be stored.
        RegStatus status = plat::RegSetValueEx(key, name, plat::REG_SZ, name.c_str(), static_cast<uint32_t>(name.size() + 1));
        plat::RegCloseKey(key);
        if (status != RegStatus::Success)
            return 4;
    }
    return 0;
}

// The names must match the strings passed to RunChildRole in the tests below.
ChildRole s_write{"registry-write-settings", WriteSettings};
ChildRole s_check{"registry-check-settings", CheckSettings};
ChildRole s_many{"registry-write-many", WriteManyValues};

class RegistryProcessTest : public RegistryTest {
protected:
    // SetSystemRoot in the fixture acts on this process only; a child is told the same root
    // through this assignment.
    std::string RootAssignment() const { return "QVRO_SYSROOT=" + Root().string(); }
};

TEST_F(RegistryProcessTest, ValuesSurviveTheEndOfTheProcessThatWroteThem)
{
    // This process looks first, so it holds the hive as it was before.
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kBrowserKey, "RootPath"), "(status 2)");

    ASSERT_EQ(RunChildRole("registry-write-settings", {RootAssignment()}), 0);
    EXPECT_EQ(CheckSettings(), 0);                                           // seen here, read again from the file
    EXPECT_EQ(RunChildRole("registry-check-settings", {RootAssignment()}), 0); // and by a fresh process
    // Under another root the key is missing, which shows that the children really use the root
    // they are given.
    EXPECT_NE(RunChildRole("registry-check-settings", {"QVRO_SYSROOT=" + (Root() / "other").string()}), 0);
}

TEST_F(RegistryProcessTest, ProcessesWritingAtOnceLoseNoneOfEachOthersValues)
{
    constexpr int kWriters = 4;
    // A slot no thread fills stays -1 and fails the check below. Each thread writes only its own
    // slot, so no lock is needed.
    std::vector<int> results(kWriters, -1);
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            results[w] = RunChildRole("registry-write-many", {RootAssignment(), "QVRO_TEST_WRITER=w" + std::to_string(w)});
        });
    // This process writes at the same time.
    int own_failures = 0;
    // Failures are counted, not asserted: an ASSERT would return while threads are still joinable,
    // and their destructors would end the process.
    for (int i = 0; i < 40; ++i) {
        plat::HKEY key{};
        if (plat::RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared", RegAccess::Full, &key) != RegStatus::Success
            || SetString(key, "parent-" + std::to_string(i), "p") != RegStatus::Success)
            ++own_failures;
        plat::RegCloseKey(key);
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(own_failures, 0);
    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(results[w], 0) << "writer " << w;

    plat::HKEY shared{};
    ASSERT_EQ(plat::RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared", RegAccess::Read, &shared), RegStatus::Success);
    uint32_t count = 0;
    std::string name;
    while (plat::RegEnumValue(shared, count, &name, nullptr) == RegStatus::Success)
        ++count;
    // Four children and this process make 5 * 40 = 200 distinct names; a save that dropped another
    // writer's value would leave fewer.
    EXPECT_EQ(count, (kWriters + 1) * 40u);
    EXPECT_EQ(ReadString(shared, "", "w3-39"), "w3-39");
    plat::RegCloseKey(shared);
}

} // namespace
