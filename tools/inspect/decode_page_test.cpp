/*
 * Runs the decode-page subcommand on a page enciphered by the fixtures and compares its output,
 * exit codes and messages. SetUp writes a frequency table and a record enciphered with it into a
 * temporary directory, and each test starts from those files. The refusal cases then replace one
 * argument at a time or leave one out.
 */
#include "tools/fixtures/frequency_table_writer.h"
#include "tools/fixtures/page_text_encipher.h"
#include "tools/fixtures/temp_dir.h"
#include "tools/inspect/inspect_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using Bytes = std::vector<uint8_t>;

void WriteBytes(const std::filesystem::path& file, const Bytes& bytes)
{
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DecodePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every seventh byte is the low byte of i, which over 3000 steps reaches all 256 values;
        // the rest stay within 78 to 90, so the sample is strongly uneven.
        for (size_t i = 0; i < 3000; ++i)
            m_plain.push_back(static_cast<uint8_t>(i % 7 == 0 ? i : 0x4E + i % 13));
        // Page 4321 uses block 1, so its weights come from the plain text itself; block 0 differs,
        // so picking the wrong block would not go unnoticed.
        m_table = { WeightsFromSample(Bytes(300, 1)), WeightsFromSample(m_plain) };
        ASSERT_TRUE(WriteFrequencyTable(Path("qvro.frq"), m_table));
        WriteBytes(Path("page.enc"), EncipherPageText(m_plain, 4321, m_table).value());
    }

    std::string Path(const char* name) const { return (m_dir.Path() / name).string(); }

    ProgramResult Inspect(const std::vector<std::string>& args) const { return RunInspect("decode-page", args); }

    TempDir m_dir;
    Bytes m_plain;
    std::vector<FrequencyBlock> m_table;
};

TEST_F(DecodePageTest, WritesThePlainRecord)
{
    ProgramResult result = Inspect({ Path("qvro.frq"), "4321", Path("page.enc"), Path("page.bin") });
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(ReadBytes(Path("page.bin")), m_plain);
}

TEST_F(DecodePageTest, FailuresExplainThemselves)
{
    WriteBytes(Path("short.enc"), Bytes(11, 0));
    // Page 8000 needs block 2, one past the two in the table. The absent table is paired with a
    // readable record because the record is read first.
    const InspectRefusal cases[] = {
        { { Path("qvro.frq"), "4321", Path("page.enc") }, 2, "usage" },
        { { Path("qvro.frq"), "43x1", Path("page.enc"), Path("out") }, 2, "not a page number" },
        { { Path("qvro.frq"), "-1", Path("page.enc"), Path("out") }, 2, "not a page number" },
        { { Path("qvro.frq"), "4321", Path("absent.enc"), Path("out") }, 1, "cannot open" },
        { { Path("qvro.frq"), "8000", Path("page.enc"), Path("out") }, 1, "block 2" },
        { { Path("absent.frq"), "4321", Path("page.enc"), Path("out") }, 1, "block 1" },
        { { Path("qvro.frq"), "4321", Path("short.enc"), Path("out") }, 1, "not a valid enciphered record" },
        { { Path("qvro.frq"), "4321", Path("page.enc"), Path("no-such-dir/out") }, 1, "cannot write" },
    };
    ExpectRefusals("decode-page", cases, [&](const InspectRefusal& c, const ProgramResult&) {
        // A refused run must not leave an output file behind, not even an empty one.
        EXPECT_FALSE(std::filesystem::exists(Path("out"))) << c.message;
    });
}

} // namespace
