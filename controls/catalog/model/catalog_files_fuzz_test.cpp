/*
 * Runs the catalogue model over damaged copies of its four files and checks that what it returns
 * stays within bounds set by the file sizes. Each round mutates fresh copies, writes them to a
 * temporary folder and drives a new model through locating, listing, selecting and history. The
 * results need not be meaningful, only bounded.
 */
#include "controls/catalog/model/catalog_model.h"
#include "controls/catalog/model/catalog_text.h"

#include "tools/fixtures/byte_mutator.h"
#include "tools/fixtures/catalogue_writer.h"
#include "tools/fixtures/index_file_writer.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

namespace {

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ExpectHexPath(const CCatalogModel& model)
{
    // With a limit of 24 the longest path is 27 units, or 108 hex digits.
    const std::u16string& text = model.PathText();
    // At most 24 units and "...", four digits each.
    ASSERT_LE(text.size(), 4 * (kCatalogPathLimit + 3));
    ASSERT_EQ(text.size() % 4, 0u);
    for (char16_t c : text)
        ASSERT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'));
}

void ExpectList(const std::unique_ptr<CCatalogList>& list, uint64_t records, uint64_t nameBytes)
{
    // Null is a valid answer, meaning there is nothing to list.
    if (!list)
        return;
    ASSERT_LE(list->entries.size(), records);
    for (const CCatalogEntry& entry : list->entries) {
        ASSERT_GE(entry.number, 1);
        ASSERT_LE(static_cast<uint64_t>(entry.number), records);
        // A unit takes two bytes, so a name can never hold more than half as many units as the
        // name file has bytes.
        ASSERT_LE(2 * entry.name.size(), nameBytes);
        ASSERT_LE(entry.name.size(), kCatalogListNameLimit);
    }
}

// The four catalogue files mutated (numbers set to boundary values, cut
// short, lengthened), then every operation of the model over them: counts,
// roll ranges, parents and text addresses from the files must never lead
// outside them or into unbounded work.
TEST(CatalogueFilesFuzzSmoke, ModelOverMutatedFiles)
{
    // A fixed seed makes the sequence of mutations repeatable, so a failing round can be reached
    // again.
    std::mt19937 random(4103);
    TempDir dir;
    const std::filesystem::path database = dir.Path() / "database";
    ASSERT_TRUE(WriteCatalogueFiles(database, SampleCatalogue()));
    const char* names[] = { "book.idx", "book.dat", "roll.idx", "roll.dat" };
    std::vector<uint8_t> original[4];
    for (int i = 0; i < 4; ++i)
        original[i] = ReadBytes(database / names[i]);
    const int32_t pages[] = { 0, 400, 430, 505, 515, 600, 760, 820, 860, 950, 980, 422, -1, INT32_MAX };

    for (int round = 0; round < 1000; ++round) {
        // Starting from the originals keeps damage from piling up over the rounds.
        std::vector<uint8_t> files[4] = { original[0], original[1], original[2], original[3] };
        // One to four mutations; the same file may be hit more than once.
        for (int i = 1 + static_cast<int>(random() % 4); i > 0; --i)
            MutateBytes(files[random() % 4], random);
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(WriteFileBytes(database / names[i], files[i]));
        // Whole records only: 95 bytes of 40-byte records count as 2.
        const uint64_t bookRecords = files[0].size() / 40;
        const uint64_t rollRecords = files[2].size() / 28;

        CCatalogModel model;
        model.SetRoot(dir.Path());
        for (int i = 0; i < 4; ++i) {
            // About two draws in three come from the list, the rest are arbitrary numbers,
            // negative ones included.
            int32_t page = random() % 3 ? pages[random() % std::size(pages)] : static_cast<int32_t>(random());
            model.Locate(page);
            ASSERT_LE(model.BookName().size(), kCatalogNameLimit);
            ASSERT_LE(model.RollName().size(), kCatalogNameLimit);
            ASSERT_GE(model.Book(), 0);
            ASSERT_LE(static_cast<uint64_t>(model.Book()), bookRecords);
            // A negative roll turns into a huge unsigned value here and fails as well.
            ASSERT_LE(static_cast<uint64_t>(model.Roll()), rollRecords);
            ExpectHexPath(model);
            model.BookFirstPage(model.Book() + 1);
            model.BookFirstPage(model.Book() - 1);
            model.RollFirstPage(model.Roll() + 1);
            model.RollFirstPage(model.Roll() - 1);
        }
        for (int32_t section = 0; section <= 13; ++section)
            ExpectList(model.ListBooks(section), bookRecords, files[1].size());
        // Runs from 0 to one past the last record, so both ends are out of range.
        for (int32_t book = 0; book <= static_cast<int32_t>(bookRecords) + 1; ++book) {
            ExpectList(model.ListSubBooks(book), bookRecords, files[1].size());
            ExpectList(model.ListRolls(book), rollRecords, files[3].size());
            model.SelectBook(book);
            ExpectHexPath(model);
        }
        model.SelectSection(static_cast<int32_t>(random()));
        model.SelectSeries(static_cast<int32_t>(random()));
        ExpectHexPath(model);
        // Ends at the first 0, which stands for no earlier entry but is also returned for a stored
        // page 0.
        while (model.HistoryBack() != 0) {
        }
    }
}

} // namespace
