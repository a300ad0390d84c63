/*
 * Checks what CollectionData::Open accepts and refuses, using a small folder written by hand
 * instead of a built collection. The fixture writes a complete and consistent folder before each
 * test; a test then overwrites or removes one part and looks for the matching words in the error.
 * The parts are written with the same functions that define the file formats, so damage comes only
 * from the test itself.
 */
#include "tools/collection/collection_data.h"

#include "tools/collection/account_list.h"
#include "tools/collection/frequency_version.h"
#include "tools/fixtures/frequency_table_writer.h"
#include "tools/fixtures/temp_dir.h"
#include "tools/fixtures/variant_table_writer.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class CollectionDataFolder : public ::testing::Test {
protected:
    void SetUp() override { WriteFolder(); }

    // Writes every file that Open reads, replacing what is there, so it can also repair the folder
    // in the middle of a test.
    void WriteFolder()
    {
        // Book 1 holds roll 1 (pages 6 to 9) and book 2 roll 2 (4006, 4008).
        WriteCatalogue({ { 1, 0, 1, 1, 1, 1, 6, 9, u"論語", u"孔子弟子", u"春秋" },
                         { 2, 0, 2, 5, 2, 2, 4006, 4008, u"大學", u"曾子", u"春秋" } },
                       { { 1, 1, 6, 9, u"學而" }, { 2, 2, 4006, 4008, u"經" } });
        // Pages 7 and 4007 are left out although they lie within the rolls. Open must accept such
        // gaps, as it asks only for the first and last page of a roll.
        WritePages({ 6, 8, 9, 4006, 4008 });
        // Two blocks are the least that will do, since 4008 / 4000 = 1 calls for block 1.
        WriteTable(2);
        Write(kFrequencyVersionFile, FrequencyVersionText(5));
        Write(kDictionaryStoreFile, *DictionaryStoreBytes({ { u'天', { 1, 2, 3 } } }));
        Write(kServerVariantTableFile, VariantTableBytes({ { u'為', u'爲', 1 } }));
        Write(kAccountListFile, AccountListText({ { "reader", { "127.0.0.1" } } }));
    }

    void Write(const char* name, std::string_view bytes)
    {
        std::ofstream(m_dir.Path() / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    void Write(const char* name, const std::vector<uint8_t>& bytes)
    {
        Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    void WriteCatalogue(const std::vector<ServerCatalogueBook>& books, const std::vector<ServerCatalogueRoll>& rolls)
    {
        Write(kServerCatalogueFile, ServerCatalogueText(books, rolls));
    }

    void WritePages(const std::vector<uint32_t>& numbers)
    {
        std::vector<StoredPage> pages;
        for (uint32_t n : numbers) {
            StoredPage page;
            page.pageNumber = n;
            // The image is a single byte, the low byte of the page number, which lets a test
            // recognise the page: 4008 gives 168. The other forms stay empty.
            page.forms[static_cast<int>(PageForm::Image)] = { static_cast<uint8_t>(n) };
            pages.push_back(page);
        }
        Write(kPageStoreFile, *PageStoreBytes(pages));
    }

    void WriteTable(size_t blocks)
    {
        FrequencyBlock block {};
        // All weights are 1, because Open checks the size of the table and not its weights.
        block.fill(1);
        Write(kFrequencyTableFile, FrequencyTableBytes(std::vector<FrequencyBlock>(blocks, block)));
    }

    // Expects the folder to be refused and returns the message, so that each test can check the
    // reason and not just the failure.
    std::string OpenFails()
    {
        std::string error;
        EXPECT_FALSE(CollectionData::Open(m_dir.Path(), error));
        return error;
    }

    TempDir m_dir;
};

TEST_F(CollectionDataFolder, OpensWhatAgrees)
{
    std::string error;
    std::optional<CollectionData> data = CollectionData::Open(m_dir.Path(), error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->FrequencyVersion(), 5u);
    EXPECT_EQ(data->FrequencyTable().size(), 2 * 512u);
    EXPECT_EQ(data->Pages().PageNumbers().size(), 5u);
    EXPECT_EQ(data->Catalogue().RollOfPage(4008)->book, 2);
    EXPECT_EQ((*data->Pages().Form(4008, PageForm::Image))[0], static_cast<uint8_t>(4008));
    std::optional<std::span<const uint8_t>> entry = data->Dictionary().Entry(u'天');
    ASSERT_TRUE(entry);
    EXPECT_EQ(std::vector<uint8_t>(entry->begin(), entry->end()), (std::vector<uint8_t> { 1, 2, 3 }));
    EXPECT_FALSE(data->Dictionary().Entry(u'地'));
    ASSERT_EQ(data->Variants().GetEntryCount(), 1);
    EXPECT_EQ(data->Variants().Entries()[0], (CharTransEntry { u'為', u'爲', 1 }));
    ASSERT_EQ(data->Accounts().size(), 1u);
    EXPECT_EQ(data->Accounts()[0].user, "reader");
}

TEST_F(CollectionDataFolder, RefusesAPageOutsideEveryRoll)
{
    // Page 12 lies after roll 1, which ends at 9, and before roll 2, which starts at 4006.
    WritePages({ 6, 8, 9, 12, 4006, 4008 });
    EXPECT_NE(OpenFails().find("page 12 lies in no roll"), std::string::npos);
}

TEST_F(CollectionDataFolder, RefusesARollWhoseLastPageIsMissing)
{
    // Page 9 is missing here, the last page of roll 1. The remaining pages all lie in a roll, so
    // the first half of the check passes and the second refuses the folder.
    WritePages({ 6, 8, 4006, 4008 });
    EXPECT_NE(OpenFails().find("the first or last page of roll 1 is not in the page store"), std::string::npos);
}

TEST_F(CollectionDataFolder, RefusesAFrequencyTableWithoutABlockForEveryPage)
{
    // A single block covers the page numbers 0 to 3999 and leaves 4006 and 4008 without one.
    WriteTable(1);
    EXPECT_NE(OpenFails().find("no block for the last pages"), std::string::npos);
    // 1000 bytes are one block of 512 and a rest of 488. Both causes share one message, so each
    // search looks for its own part of it.
    Write(kFrequencyTableFile, std::vector<uint8_t>(1000));
    EXPECT_NE(OpenFails().find("not whole 512-byte blocks"), std::string::npos);
}

TEST_F(CollectionDataFolder, RefusesAMissingOrEmptyVersion)
{
    // The file can be read but lacks the expected key, which gives a different message from the
    // missing file tested next.
    Write(kFrequencyVersionFile, "Version=5");
    EXPECT_NE(OpenFails().find("holds no FreqVersion number"), std::string::npos);
    std::filesystem::remove(m_dir.Path() / kFrequencyVersionFile);
    EXPECT_NE(OpenFails().find("Version.txt: cannot be read"), std::string::npos);
}

TEST_F(CollectionDataFolder, NamesAMissingOrDamagedFile)
{
    Write(kPageStoreFile, "QVROPGS0");
    EXPECT_NE(OpenFails().find("pages.dat: not a page store"), std::string::npos);
    // The damaged page store is still in place, yet the message must name the catalogue, because
    // Open loads that file first.
    std::filesystem::remove(m_dir.Path() / kServerCatalogueFile);
    EXPECT_NE(OpenFails().find("catalogue.txt: cannot be read"), std::string::npos);
}

TEST_F(CollectionDataFolder, NamesAMissingDictionaryAccountListOrVariantTable)
{
    for (const char* file : { kDictionaryStoreFile, kAccountListFile, kServerVariantTableFile }) {
        // The folder is written afresh in each round, so that only the file of that round is
        // missing and the message cannot come from an earlier removal.
        WriteFolder();
        std::filesystem::remove(m_dir.Path() / file);
        EXPECT_NE(OpenFails().find(file), std::string::npos) << file;
    }
}

} // namespace
