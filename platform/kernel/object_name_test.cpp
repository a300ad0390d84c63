/*
 * Checks object names first as strings and then on disk. A table fixes exact results, a loop over
 * kHostileNames looks for separators, excess length and collisions, and the fixture test creates
 * real objects under the same names and walks the whole root to see where their files went.
 */
#include "platform/kernel/object_name.h"

#include "platform/kernel/event.h"
#include "platform/kernel/file_mapping.h"
#include "platform/kernel/kernel_test_support.h"
#include "platform/kernel/pipe_listener.h"

#include <set>

namespace {

using plat::KernelObjectFileName;

// Far past the limit of 80 bytes, so that this name and the ones with a letter added are cut to
// the same 63 bytes and differ only in the hash.
const std::string kLong(300, 'q');

// Names that must not reach outside the folder or onto each other.
const std::vector<std::string> kHostileNames = {
    "..", ".", "../escape", "../../etc/passwd", "a/b", "/absolute", "Global\\name", "name with spaces",
    std::string("nul\0inside", 10), "\xe6\x9b\xb8", "%2E%2E", kLong, kLong + "x", kLong + "y",
};

TEST(KernelObjectFileName, KeepsPlainNamesAndEscapesEverythingElse)
{
    struct Case {
        std::string kind;
        std::string name;
        std::string file;
    };
    const Case cases[] = {
        {"event", "Lorvane_Event_Browser_Execute", "event.Lorvane_Event_Browser_Execute"},
        {"mapping", "Qvro-search-server-12", "mapping.Qvro-search-server-12"},
        {"event", "../x", "event.%2E%2E%2Fx"},
        {"event", "a b\\c", "event.a%20b%5Cc"},
        {"event", "%", "event.%25"},
        {"event", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KernelObjectFileName(c.kind, c.name), c.file) << c.name;
}

TEST(KernelObjectFileName, EveryNameGivesOneSafeFileNameOfItsOwn)
{
    std::set<std::string> seen;
    for (const std::string& name : kHostileNames) {
        std::string file = KernelObjectFileName("event", name);
        EXPECT_LE(file.size(), plat::kMaxObjectFileName) << name;
        EXPECT_EQ(file.find('/'), std::string::npos) << name;
        EXPECT_EQ(file.find('\0'), std::string::npos) << name;
        EXPECT_NE(file, ".");
        EXPECT_NE(file, "..");
        // The second member is false when an earlier name already gave this file name.
        EXPECT_TRUE(seen.insert(file).second) << "two names on one file: " << name;
    }
    EXPECT_NE(KernelObjectFileName("event", "x"), KernelObjectFileName("mutex", "x"));
}

class ObjectFolderTest : public KernelTest {};

TEST_F(ObjectFolderTest, ObjectsOfAnyNameLiveOnlyInThePrivateFolder)
{
    // The handles stay open in these vectors until the files are counted, since an object exists
    // only while a handle on it is open.
    std::vector<plat::Event> events;
    std::vector<plat::FileMapping> mappings;
    std::vector<plat::PipeListener> listeners;
    for (const std::string& name : kHostileNames) {
        events.push_back(plat::Event::Create(name, plat::EventReset::Manual, false));
        ASSERT_TRUE(events.back()) << name;
        mappings.push_back(plat::FileMapping::Create(name, 16));
        ASSERT_TRUE(mappings.back()) << name;
        listeners.push_back(plat::PipeListener::Create(name));
        ASSERT_TRUE(listeners.back()) << name;
    }
    // The added letter lies beyond the cut, so only the hash separates these names: 'z' is new,
    // 'y' is still open in events. The handle for 'z' is a temporary that closes with the
    // statement, and the count below leaves it out.
    EXPECT_FALSE(plat::Event::Create(kLong + "z", plat::EventReset::Manual, false).AlreadyExisted());
    EXPECT_TRUE(plat::Event::Create(kLong + "y", plat::EventReset::Manual, false).AlreadyExisted());

    std::filesystem::path folder = plat::RuntimeFolder();
    EXPECT_EQ(ModeOf(folder), 0700u);
    std::size_t objects = 0;
    // The walk starts at the root and not at the folder, so that a file that landed elsewhere
    // under the root is seen too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Root())) {
        if (entry.is_directory())
            continue;
        EXPECT_EQ(entry.path().parent_path(), folder) << entry.path();
        EXPECT_EQ(ModeOf(entry.path()), 0600u) << entry.path();
        ++objects;
    }
    // An event and a mapping each, a listener's socket and its claim.
    EXPECT_EQ(objects, 4 * kHostileNames.size());
}

} // namespace
