/*
 * Runs CProfile on real settings files in a temporary folder and on a registry below a temporary
 * system root, then compares members, file bytes, recorded message boxes and callback calls. A
 * common fixture owns the folders and the object under test; four parameterised suites build on it
 * for the channel, the server list, the recently used order and the logon. Load has to come before
 * the calls that read or write the file, since it fixes the path they use.
 */
#include "reader/core/profile.h"

#include "common/registry_settings.h"
#include "platform/msgbox/message_box.h"
#include "platform/registry/registry.h"
#include "platform/sysroot/program_folder.h"
#include "platform/sysroot/sysroot.h"
#include "platform/text/code_page.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Servers = std::vector<std::u16string>;

// A settings object over a temporary installation folder, with its quit
// and music callbacks recorded, and a registry store of its own below a
// temporary system root.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings file is kept in the active code page, and the cases with Big5 bytes need
        // this one.
        ASSERT_TRUE(plat::SetActiveCodePage(plat::kCodePageTraditionalChinese));
        plat::SetSystemRoot(m_root.Path());
        plat::SetRegistryReadOnly(false);
        // Comes after the new root and the write permission, so that the keys are created in the
        // temporary store.
        ASSERT_EQ(CreateRegistryKeys(), 1);
        plat::ClearRecordedMessageBoxes();
        // The restart callback reads m_profile.m_music at the moment of the call, so the record
        // also shows whether the member was already up to date. The value -1 can mark a stop
        // because no test chooses it as music.
        m_profile.SetCallbacks({[this](int code) { m_quits.push_back(code); },
                                [this] { m_music.push_back(m_profile.m_music); },
                                [this] { m_music.push_back(-1); }});
    }
    // These settings belong to the whole process, so they are put back here, also after a test
    // that left the registry read-only.
    void TearDown() override
    {
        plat::SetRegistryReadOnly(false);
        plat::SetSystemRoot({});
        plat::SetActiveCodePage(plat::kDefaultCodePage);
        plat::ClearRecordedMessageBoxes();
    }

    std::filesystem::path File() const { return m_dir.Path() / "qvro.ini"; }
    void WriteFile(const std::string& bytes)
    {
        // Binary mode keeps the line ends as given, which the byte-for-byte comparisons rely on.
        std::ofstream out(File(), std::ios::binary);
        out << bytes;
    }
    std::string ReadFile() const
    {
        // A missing file reads as an empty string.
        std::ifstream in(File(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void MakeFileReadOnly()
    {
        // Needs an existing file, since this overload throws on failure; call WriteFile first.
        std::filesystem::permissions(File(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    }
    // The inode number tells a replaced file from an untouched one even when the bytes are equal;
    // 0 means there is no file.
    ino_t FileIdentity() const
    {
        struct stat info {};
        return stat(File().c_str(), &info) == 0 ? info.st_ino : 0;
    }
    Servers MemoryServers() const
    {
        return Servers(m_profile.m_servers.begin(), m_profile.m_servers.begin() + m_profile.m_serverCount);
    }
    // The server list as a fresh start of the network edition reads it.
    Servers ServersOnFile() const
    {
        // A second object starts with an empty list, so its servers can only come from the file.
        // The file needs a valid FACILITY, or this load would record a message box as well.
        CProfile fresh;
        fresh.Load(false, m_dir.Path());
        return Servers(fresh.m_servers.begin(), fresh.m_servers.begin() + fresh.m_serverCount);
    }

    TempDir m_root;
    TempDir m_dir; // the installation folder
    CProfile m_profile;
    std::vector<int> m_quits;
    std::vector<int32_t> m_music; // the music choice at each restart, -1 for a stop
};

// One settings file, or none, and the facility that Load must leave behind. In a refused case the
// expected value is the 99 that the test put in beforehand.
struct FacilityCase {
    const char* name;
    std::optional<std::string> facility; // nullopt: no settings file at all
    bool standAlone;
    int32_t expected;
    bool refused;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages instead of raw bytes.
void PrintTo(const FacilityCase& c, std::ostream* os) { *os << c.name; }

class ProfileFacility : public ProfileTest, public ::testing::WithParamInterface<FacilityCase> {};

TEST_P(ProfileFacility, ChannelFromTheFile)
{
    const FacilityCase& c = GetParam();
    if (c.facility)
        WriteFile("[System]\r\nFACILITY=" + *c.facility + "\r\nSERVER1=alpha\r\n");
    // No channel constant has this value, so finding it after the load proves that a refused
    // setting left the member alone.
    m_profile.m_facility = 99;
    EXPECT_EQ(m_profile.Load(c.standAlone, m_dir.Path()), 1);
    EXPECT_EQ(m_profile.m_facility, c.expected);
    if (c.refused) {
        EXPECT_EQ(m_quits, std::vector<int>{-1});
        auto boxes = plat::RecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, plat::MessageBoxKind::Product);
        EXPECT_EQ(boxes[0].owner, nullptr);
        EXPECT_EQ(boxes[0].text, u"配置文件不正確，請確認該程式的版本是否正確");
        EXPECT_EQ(boxes[0].caption, u"Qvrolis原文及全文檢索版");
        EXPECT_EQ(boxes[0].flags, 0u);
    } else {
        EXPECT_TRUE(m_quits.empty());
        EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
    }
    // The stand-alone edition reads no servers.
    EXPECT_EQ(m_profile.m_serverCount, c.standAlone || !c.facility ? 0 : 1);
}

// LoadFacility does not trim, so the case with blanks around TcpIp relies on the profile call
// dropping them. An empty value and a missing file both read as empty text and are refused alike.
// The case names become parts of test names, so they must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileFacility,
    ::testing::Values(FacilityCase{"Pipe", "PIPE", false, CProfile::kFacilityPipe, false},
                      FacilityCase{"MemoryLowerCase", "memory", false, CProfile::kFacilityMemory, false},
                      FacilityCase{"TcpIpLowerCase", "tcpip", false, CProfile::kFacilityTcpIp, false},
                      FacilityCase{"TcpIpMixedCase", " TcpIp ", false, CProfile::kFacilityTcpIp, false},
                      FacilityCase{"EmptyEndsTheProgram", "", false, 99, true},
                      FacilityCase{"UnknownEndsTheProgram", "UDP", false, 99, true},
                      FacilityCase{"MissingFileEndsTheProgram", std::nullopt, false, 99, true},
                      FacilityCase{"StandAloneNeverReadsIt", "", true, CProfile::kFacilityMemory, false},
                      FacilityCase{"StandAloneIgnoresAGoodOne", "PIPE", true, CProfile::kFacilityMemory, false}),
    [](const ::testing::TestParamInfo<FacilityCase>& info) { return std::string(info.param.name); });

struct ServerLoadCase {
    const char* name;
    std::string entries;
    Servers expected;
    int32_t result;
};

void PrintTo(const ServerLoadCase& c, std::ostream* os) { *os << c.name; }

class ProfileServerLoad : public ProfileTest, public ::testing::WithParamInterface<ServerLoadCase> {};

TEST_P(ProfileServerLoad, StopsAtTheFirstEmptyEntry)
{
    const ServerLoadCase& c = GetParam();
    WriteFile("[System]\nFACILITY=TCPIP\n" + c.entries);
    m_profile.Load(false, m_dir.Path());
    EXPECT_EQ(MemoryServers(), c.expected);
    // Load has already read the list once; reading it again must replace it and not append to it.
    EXPECT_EQ(m_profile.LoadServers(), c.result);
    EXPECT_EQ(MemoryServers(), c.expected);
}

// In the gap case D stays out because reading stops at the missing SERVER3. The 100 characters are
// cut to 79 because the buffer of 80 units keeps one for the terminator. In the Big5 case the
// lower-case key must still match, and four bytes become two characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileServerLoad,
    ::testing::Values(
        ServerLoadCase{"None", "", {}, 0},
        ServerLoadCase{"Two", "SERVER1=A\nSERVER2=B\n", {u"A", u"B"}, 1},
        ServerLoadCase{"EmptyFirstHidesTheRest", "SERVER1=\nSERVER2=X\n", {}, 0},
        ServerLoadCase{"GapEndsTheList", "SERVER1=A\nSERVER2=B\nSERVER4=D\n", {u"A", u"B"}, 1},
        ServerLoadCase{"AtMostFive", "SERVER1=A\nSERVER2=B\nSERVER3=C\nSERVER4=D\nSERVER5=E\nSERVER6=F\n",
                       {u"A", u"B", u"C", u"D", u"E"}, 1},
        ServerLoadCase{"CutToSeventyNine", "SERVER1=" + std::string(100, 's') + "\n",
                       {std::u16string(79, u's')}, 1},
        ServerLoadCase{"Big5Name", "server1=\xB1\x69\xA4\x54\n", {u"張三"}, 1}),
    [](const ::testing::TestParamInfo<ServerLoadCase>& info) { return std::string(info.param.name); });

struct MruCase {
    const char* name;
    Servers before;
    std::u16string server;
    Servers after;
};

void PrintTo(const MruCase& c, std::ostream* os) { *os << c.name; }

class ProfileMru : public ProfileTest, public ::testing::WithParamInterface<MruCase> {};

TEST_P(ProfileMru, MostRecentFirstWithoutDuplicates)
{
    const MruCase& c = GetParam();
    std::string file = "[System]\r\nFACILITY=TCPIP\r\n";
    // Names are narrowed unit by unit, which works only while the cases keep to ASCII.
    for (size_t i = 0; i < c.before.size(); ++i)
        file += "SERVER" + std::to_string(i + 1) + "=" + std::string(c.before[i].begin(), c.before[i].end()) + "\r\n";
    WriteFile(file);
    m_profile.Load(false, m_dir.Path());
    // Stops here if the file did not load as written, since the comparisons below would then mean
    // nothing.
    ASSERT_EQ(MemoryServers(), c.before);

    EXPECT_EQ(m_profile.AddServerToMru(c.server), 1);
    EXPECT_EQ(MemoryServers(), c.after);
    // The file is checked apart from memory because AddServerToMru returns 1 even when a write
    // fails.
    EXPECT_EQ(ServersOnFile(), c.after);
}

// For F on the full list the search ends at 5, slot 4 is reused, A to D shift down over E, and F
// goes first. For e the search stops at 4 and the same shift follows, so no other server is lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileMru,
    ::testing::Values(MruCase{"NewServerOnEmptyList", {}, u"X", {u"X"}},
                      MruCase{"NewServerGoesFirst", {u"A", u"B"}, u"C", {u"C", u"A", u"B"}},
                      MruCase{"KnownServerMovesUpWithItsNewSpelling", {u"A", u"B", u"C"}, u"b", {u"b", u"A", u"C"}},
                      MruCase{"FirstServerAgain", {u"A", u"B", u"C"}, u"A", {u"A", u"B", u"C"}},
                      MruCase{"FullListDropsTheFifth", {u"A", u"B", u"C", u"D", u"E"}, u"F",
                              {u"F", u"A", u"B", u"C", u"D"}},
                      MruCase{"FullListLastServerMovesUp", {u"A", u"B", u"C", u"D", u"E"}, u"e",
                              {u"e", u"A", u"B", u"C", u"D"}}),
    [](const ::testing::TestParamInfo<MruCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, NewServerWritesTheNextKey)
{
    WriteFile("[System]\r\nFACILITY=TCPIP\r\nSERVER1=A\r\nSERVER2=B\r\n");
    m_profile.Load(false, m_dir.Path());
    m_profile.AddServerToMru(u"C");
    // The existing keys keep their places and take new values; only SERVER3 is a new line.
    EXPECT_EQ(ReadFile(), "[System]\r\nFACILITY=TCPIP\r\nSERVER1=C\r\nSERVER2=A\r\nSERVER3=B\r\n");
}

TEST_F(ProfileTest, FirstLogonOnANewFileWritesTheDefaults)
{
    m_profile.Load(true, m_dir.Path());
    EXPECT_EQ(m_profile.m_music, 0);
    EXPECT_EQ(m_profile.m_lastUserName, u"");
    // A stand-alone load only reads, so no file appears before the logon.
    EXPECT_FALSE(std::filesystem::exists(File()));

    // Both members get a value that is neither the default nor 255, so the zeros below must come
    // from LoadUser and not from the earlier load.
    m_profile.m_association = 5;
    m_profile.m_music = 5;
    EXPECT_EQ(m_profile.LoadUser(u"bob"), 1);
    // The lines stand in the order in which LoadUser writes them.
    EXPECT_EQ(ReadFile(), "[System]\r\nUserName=BOB\r\nTransform=0\r\nBKMUSIC=0\r\n");
    EXPECT_EQ(m_profile.m_association, CProfile::kAssociationOff);
    EXPECT_EQ(m_profile.m_music, 0);
    EXPECT_EQ(m_profile.m_colorPattern, 1); // the registry has none
    EXPECT_TRUE(m_music.empty());
    // The last user name in memory is the start page's to set.
    EXPECT_EQ(m_profile.m_lastUserName, u"");
}

// The user logs on over the file in before; association and music are the members expected
// afterwards.
struct LogonCase {
    const char* name;
    std::string before;
    std::u16string user;
    std::string after; // the file after the logon
    int32_t association;
    int32_t music;
};

void PrintTo(const LogonCase& c, std::ostream* os) { *os << c.name; }

class ProfileLogon : public ProfileTest, public ::testing::WithParamInterface<LogonCase> {};

TEST_P(ProfileLogon, ReadsAndFillsTheUserValues)
{
    const LogonCase& c = GetParam();
    WriteFile(c.before);
    m_profile.Load(true, m_dir.Path());
    EXPECT_EQ(m_profile.LoadUser(c.user), 1);
    EXPECT_EQ(ReadFile(), c.after);
    EXPECT_EQ(m_profile.m_association, c.association);
    EXPECT_EQ(m_profile.m_music, c.music);
}

// Files with bare line feeds must keep them, and those with carriage returns keep theirs. In the
// CJK case no name is stored, so the placeholder default differs from the given name and the key
// is added at the end of the section.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileLogon,
    ::testing::Values(
        // The same user in another letter case: nothing is written.
        LogonCase{"SameUserWritesNothing", "[System]\nUserName=bob\nTransform=127\nBKMUSIC=3\n", u"Bob",
                  "[System]\nUserName=bob\nTransform=127\nBKMUSIC=3\n", CProfile::kAssociationOn, 3},
        LogonCase{"OtherUserIsRemembered", "[System]\nUserName=BOB\nTransform=0\nBKMUSIC=0\n", u"alice",
                  "[System]\nUserName=ALICE\nTransform=0\nBKMUSIC=0\n", 0, 0},
        // 255 counts as never set.
        LogonCase{"UnsetValuesBecomeZero", "[System]\nUserName=BOB\nTransform=255\nBKMUSIC=255\n", u"BOB",
                  "[System]\nUserName=BOB\nTransform=0\nBKMUSIC=0\n", 0, 0},
        // Only ASCII letters change case; Big5 text is written in Big5.
        LogonCase{"CjkUserName", "[System]\r\nTransform=0\r\nBKMUSIC=1\r\n", u"張三x",
                  "[System]\r\nTransform=0\r\nBKMUSIC=1\r\nUserName=\xB1\x69\xA4\x54X\r\n", 0, 1},
        // A name the code page cannot hold is not written; the logon goes on.
        LogonCase{"NameOutsideTheCodePage", "[System]\nUserName=BOB\nTransform=0\nBKMUSIC=2\n", u"们",
                  "[System]\nUserName=BOB\nTransform=0\nBKMUSIC=2\n", 0, 2}),
    [](const ::testing::TestParamInfo<LogonCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, CjkUserNameReadsBackAtStart)
{
    m_profile.Load(true, m_dir.Path());
    m_profile.LoadUser(u"張三");
    // LoadUser leaves m_lastUserName alone, so a second object has to load the name; this takes it
    // through the Big5 bytes and back.
    CProfile fresh;
    fresh.Load(true, m_dir.Path());
    EXPECT_EQ(fresh.m_lastUserName, u"張三");
}

TEST_F(ProfileTest, ColourPatternFromTheRegistry)
{
    m_profile.Load(true, m_dir.Path());
    m_profile.LoadUser(u"BOB");
    EXPECT_EQ(m_profile.m_colorPattern, 1); // none stored yet

    // Written past the object, so the 4 below shows that each logon reads the registry again.
    ASSERT_EQ(WriteColorPattern(4), 1);
    m_profile.LoadUser(u"BOB");
    EXPECT_EQ(m_profile.m_colorPattern, 4);

    EXPECT_EQ(m_profile.SetColorPattern(6), 1);
    EXPECT_EQ(m_profile.m_colorPattern, 6);
    int32_t stored = 0;
    EXPECT_EQ(ReadColorPattern(stored), 1);
    EXPECT_EQ(stored, 6);

    // Without administrator rights the write fails and nothing changes.
    plat::SetRegistryReadOnly(true);
    // The member follows only a successful write, so it and the registry must both stay at 6.
    EXPECT_EQ(m_profile.SetColorPattern(2), 0);
    EXPECT_EQ(m_profile.m_colorPattern, 6);
    EXPECT_EQ(ReadColorPattern(stored), 1);
    EXPECT_EQ(stored, 6);
}

TEST_F(ProfileTest, UnchangedMusicWritesNothing)
{
    WriteFile("[System]\nBKMUSIC=3\n");
    m_profile.Load(true, m_dir.Path());
    ASSERT_EQ(m_profile.m_music, 3);
    // Taken after the load, so that a difference could only come from SetMusic.
    ino_t before = FileIdentity();
    EXPECT_EQ(m_profile.SetMusic(3), 1);
    // Every write replaces the file, so the same file means no write.
    EXPECT_EQ(FileIdentity(), before);
    EXPECT_EQ(ReadFile(), "[System]\nBKMUSIC=3\n");
    EXPECT_TRUE(m_music.empty());
}

TEST_F(ProfileTest, MusicChoiceRestartsOrStopsTheMusic)
{
    WriteFile("[System]\nBKMUSIC=3\n");
    m_profile.Load(true, m_dir.Path());
    // The file starts with 3, so 5 and then 0 are both real changes, and each calls one callback.
    EXPECT_EQ(m_profile.SetMusic(5), 1);
    EXPECT_EQ(m_profile.SetMusic(0), 1);
    EXPECT_EQ(m_music, (std::vector<int32_t>{5, -1})); // restarted with 5, then stopped
    EXPECT_EQ(ReadFile(), "[System]\nBKMUSIC=0\n");
}

TEST_F(ProfileTest, TransformIsStored)
{
    m_profile.Load(true, m_dir.Path());
    EXPECT_EQ(m_profile.SetTransform(CProfile::kAssociationOn), 1);
    EXPECT_EQ(m_profile.m_association, CProfile::kAssociationOn);
    // The first write creates the file together with its section line.
    EXPECT_EQ(ReadFile(), "[System]\r\nTransform=127\r\n");
}

TEST_F(ProfileTest, ReadOnlyFileLeavesTheMembersUnchanged)
{
    const std::string before = "[System]\nTransform=0\nBKMUSIC=2\n";
    WriteFile(before);
    // Reading stays allowed, so the load still gets the stored values and only the writes fail.
    MakeFileReadOnly();
    m_profile.Load(true, m_dir.Path());
    m_profile.LoadUser(u"BOB"); // its write of the user name fails quietly

    // The stored 0 and the new 127 differ, so a member changed before the write would show up in
    // the next check.
    EXPECT_EQ(m_profile.SetTransform(CProfile::kAssociationOn), 0);
    EXPECT_EQ(m_profile.m_association, 0);
    EXPECT_EQ(m_profile.SetMusic(4), 0);
    EXPECT_EQ(m_profile.m_music, 2);
    EXPECT_TRUE(m_music.empty()); // nothing was stored, so the music goes on as it was
    EXPECT_EQ(ReadFile(), before);
}

TEST_F(ProfileTest, RootIsTheInstallationFolder)
{
    // The file is found whatever the letter case of its name.
    std::ofstream(m_dir.Path() / "QVRO.INI") << "[SYSTEM]\nUSERNAME=CAROL\n";
    m_profile.Load(true, m_dir.Path());
    EXPECT_EQ(m_profile.m_rootFolder, m_dir.Path());
    // Load asks for the lower-case name, but the path keeps the spelling found on disk.
    EXPECT_EQ(m_profile.m_profilePath, m_dir.Path() / "QVRO.INI");
    EXPECT_EQ(m_profile.m_lastUserName, u"CAROL");

    CProfile running;
    // Covers the form that takes its root from the running program; only the folder is compared,
    // not the file's name.
    running.Load(true);
    EXPECT_EQ(running.m_rootFolder, plat::ProgramFolder());
    EXPECT_EQ(running.m_profilePath.parent_path(), plat::ProgramFolder());
}

TEST_F(ProfileTest, WithoutARootNothingIsReadOrWritten)
{
    std::filesystem::path here = std::filesystem::current_path();
    // Makes the folder with a real settings file the current one. If an empty path were taken as
    // relative to it, BOB would be read or Transform written, and the checks below would fail.
    std::filesystem::current_path(m_dir.Path());
    WriteFile("[System]\nUserName=BOB\n");
    m_profile.Load(true, {});
    EXPECT_EQ(m_profile.m_lastUserName, u"");
    EXPECT_EQ(m_profile.SetTransform(CProfile::kAssociationOn), 0);
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    std::filesystem::current_path(here);
    EXPECT_EQ(ReadFile(), "[System]\nUserName=BOB\n");
}

} // namespace
