// The frequency-table exchange against the scripted server over every
// channel kind: when a download happens, what lands on disk, and that a
// download which breaks off changes nothing.
#include "search/frequency_table_sync.h"

#include "platform/kernel/kernel_test_support.h"
#include "search/fake_search_server_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

constexpr plat::Timeout kWait = plat::Timeout(10000);

std::vector<uint8_t> Table(size_t size, unsigned seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + seed);
    return bytes;
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::string text = ReadText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class FrequencySyncTest : public KernelTest, public ::testing::WithParamInterface<ChannelKind> {
protected:
    // Runs the exchange against a server with this script; false when no
    // channel could be had.
    bool Sync(FakeServerScript script, bool& result)
    {
        m_server = std::make_unique<FakeSearchServer>(GetParam(), std::move(script));
        if (!m_server->Start())
            return false;
        std::unique_ptr<CVelComm> channel = m_server->Factory()(GetParam());
        if (!channel->InitClient() || !channel->Connect("localhost", kWait))
            return false;
        result = SyncFrequencyTable(*channel, m_data.Path(), nullptr);
        return true;
    }

    std::vector<int32_t> RequestKinds() const
    {
        std::vector<int32_t> kinds;
        for (const ChannelHeader& header : m_server->Requests())
            kinds.push_back(header.type);
        return kinds;
    }

    std::filesystem::path TablePath() const { return m_data.Path() / kFrequencyTableFile; }
    std::filesystem::path VersionPath() const { return m_data.Path() / kFrequencyVersionFile; }

    bool OnlyTheTwoFiles() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_data.Path()))
            if (entry.path() != TablePath() && entry.path() != VersionPath())
                return false;
        return true;
    }

    TempDir m_data;
    std::unique_ptr<FakeSearchServer> m_server;
};

TEST_P(FrequencySyncTest, TheSameVersionDownloadsNothing)
{
    struct Case {
        const char* name;
        const char* versionFile; // null: none
        int32_t serverVersion;
    };
    const Case cases[] = {
        { "no version file and server version 1", nullptr, 1 },
        { "equal versions", "FreqVersion=5\r\n", 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(VersionPath());
        std::filesystem::remove(TablePath());
        if (c.versionFile) {
            WriteText(VersionPath(), c.versionFile);
            WriteText(TablePath(), "old table");
        }
        FakeServerScript script;
        script.freqVersion = c.serverVersion;
        script.freqTable = Table(1000, 1);
        bool result = false;
        ASSERT_TRUE(Sync(script, result));
        EXPECT_TRUE(result);
        EXPECT_EQ(RequestKinds(), std::vector<int32_t> { MsgFreqVersion });
        EXPECT_EQ(std::filesystem::exists(TablePath()), c.versionFile != nullptr);
        if (c.versionFile) {
            EXPECT_EQ(ReadText(TablePath()), "old table");
            EXPECT_EQ(ReadText(VersionPath()), c.versionFile);
        }
    }
}

TEST_P(FrequencySyncTest, ANewerVersionBringsTheExactTableAndItsVersion)
{
    struct Case {
        const char* name;
        const char* versionFile; // null: none
        size_t tableBytes;
        uint32_t pieceBytes;
    };
    const Case cases[] = {
        { "older version, pieces of 300", "FreqVersion=3\n", 1000, 300 },
        { "no version file", nullptr, 70000, 32768 },
        { "no key in the version file", "Other=5\n", 512, 512 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(VersionPath());
        if (c.versionFile)
            WriteText(VersionPath(), c.versionFile);
        WriteText(TablePath(), "old table");
        FakeServerScript script;
        script.freqVersion = 5;
        script.freqTable = Table(c.tableBytes, 3);
        script.freqPieceBytes = c.pieceBytes;
        bool result = false;
        ASSERT_TRUE(Sync(script, result));
        EXPECT_TRUE(result);
        EXPECT_EQ(RequestKinds(), (std::vector<int32_t> { MsgFreqVersion, MsgFreqTable }));
        EXPECT_EQ(ReadBytes(TablePath()), Table(c.tableBytes, 3));
        EXPECT_EQ(ReadText(VersionPath()), "FreqVersion=5");
        EXPECT_EQ(ReadLocalFrequencyVersion(m_data.Path()), 5);
        EXPECT_TRUE(OnlyTheTwoFiles()) << "no temporary file stays";
    }
}

TEST_P(FrequencySyncTest, ADownloadThatBreaksOffKeepsTheOldTableAndVersion)
{
    WriteText(VersionPath(), "FreqVersion=3\n");
    WriteText(TablePath(), "old table");
    FakeServerScript script;
    script.freqVersion = 5;
    script.freqTable = Table(1000, 4);
    script.freqPieceBytes = 300;
    script.dropInTable = true;
    bool result = true;
    ASSERT_TRUE(Sync(script, result));
    EXPECT_FALSE(result);
    EXPECT_EQ(ReadText(TablePath()), "old table");
    EXPECT_EQ(ReadText(VersionPath()), "FreqVersion=3\n");
    EXPECT_TRUE(OnlyTheTwoFiles()) << "no temporary file stays";
}

INSTANTIATE_TEST_SUITE_P(AllKinds, FrequencySyncTest,
    ::testing::Values(ChannelKind::SharedMemory, ChannelKind::NamedPipe, ChannelKind::Socket),
    [](const ::testing::TestParamInfo<ChannelKind>& info) { return std::string(ChannelKindName(info.param)); });

TEST(FrequencyVersion, TheVersionFileIsReadAsDecimalTextWithOneForNone)
{
    struct Case {
        const char* text; // null: no file
        int32_t version;
    };
    const Case cases[] = {
        { nullptr, 1 },
        { "", 1 },
        { "FreqVersion=7", 7 },
        { "# comment\r\nFreqVersion=12\r\n", 12 },
        { "FreqVersion= 9", 9 },
        { "FreqVersion=42abc", 42 },
        { "FreqVersion=abc", 0 },
        { "FreqVersion=-2", -2 },
        { "freqversion=7", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(no file)");
        TempDir folder;
        if (c.text)
            WriteText(folder.Path() / kFrequencyVersionFile, c.text);
        EXPECT_EQ(ReadLocalFrequencyVersion(folder.Path()), c.version);
    }
}

} // namespace
