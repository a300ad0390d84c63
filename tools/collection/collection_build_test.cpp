// The shipped collection, built once for the suite: its pages, catalogue,
// frequency table and server folder agree with each other and with the
// description, and building again gives the same bytes.
#include "tools/collection/collection_builder.h"
#include "tools/collection/account_list.h"
#include "tools/collection/collection_data.h"
#include "tools/collection/dictionary_picture.h"
#include "tools/collection/description_loader.h"
#include "tools/collection/frequency_version.h"
#include "tools/collection/page_image.h"

#include "common/file_bytes.h"
#include "common/little_endian.h"
#include "common/tiff_image.h"
#include "controls/dictimage/model/image_packet_decoder.h"
#include "controls/pageview/model/page_text_record.h"
#include "search/record_decipher.h"
#include "tools/fixtures/run_program.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be read marks the test as failed but does not stop it, since ASSERT only
// works in functions that return nothing. The caller goes on with whatever the vector holds.
Bytes ReadAll(const std::filesystem::path& file)
{
    Bytes bytes;
    EXPECT_TRUE(ReadFileBytes(file, 1u << 30, bytes)) << file;
    return bytes;
}

// Every file below the folder by its relative path, with its bytes.
std::map<std::string, Bytes> Tree(const std::filesystem::path& folder)
{
    // Keys are relative to the folder, so trees below two different temporary folders can be
    // compared name by name. The map also sorts them, which makes the result independent of the
    // order in which the directory iterator visits the files.
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).string()] = ReadAll(entry.path());
    return files;
}

// The collection is built once in SetUpTestSuite and kept in static pointers that all tests of the
// suite share. Tests reach the description, the plan and the built pages through const accessors,
// so one test cannot change what the next one sees through them.
class ShippedCollection : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        // The pointer holds an optional, hence the double dereference everywhere: the first step
        // goes through the pointer, the second through the optional. An ASSERT that fails here
        // returns at once and leaves the later pointers null.
        s_description = new std::optional<CollectionDescription>(LoadCollectionDescription(QVRO_COLLECTION_DESCRIPTION, error));
        ASSERT_TRUE(*s_description) << error;
        // release() takes the font out of its smart pointer, so from here on the suite owns it and
        // TearDownTestSuite has to delete it.
        s_font = PageFont::OpenInstalled(error).release();
        ASSERT_TRUE(s_font) << error;
        s_built = new std::optional<BuiltCollection>(BuildCollection(**s_description, *s_font, error));
        ASSERT_TRUE(*s_built) << error;
        s_out = new TempDir;
        ASSERT_TRUE(WriteCollection(**s_description, **s_built, s_out->Path(), error)) << error;
    }

    static void TearDownTestSuite()
    {
        // Deleting a null pointer does nothing, so this also cleans up after a set-up that stopped
        // half-way. The order is the reverse of the creation.
        delete s_out;
        delete s_built;
        delete s_font;
        delete s_description;
        s_out = nullptr;
        s_built = nullptr;
        s_font = nullptr;
        s_description = nullptr;
    }

    // A fatal failure in SetUp keeps the test body from running. The accessors below rely on that,
    // as they dereference both the pointer and the optional without looking.
    void SetUp() override { ASSERT_TRUE(s_built && *s_built) << "the collection did not build"; }

    static const CollectionDescription& Description() { return **s_description; }
    static const BuiltCollection& Built() { return **s_built; }
    static const CollectionPlan& Plan() { return Built().plan; }
    static const std::filesystem::path& Out() { return s_out->Path(); }

    static std::optional<CollectionDescription>* s_description;
    static PageFont* s_font;
    static std::optional<BuiltCollection>* s_built;
    static TempDir* s_out;
};

std::optional<CollectionDescription>* ShippedCollection::s_description = nullptr;
PageFont* ShippedCollection::s_font = nullptr;
std::optional<BuiltCollection>* ShippedCollection::s_built = nullptr;
TempDir* ShippedCollection::s_out = nullptr;

TEST_F(ShippedCollection, IsAFewHundredPagesInEverySeries)
{
    // Both limits belong to the accepted range: 150 pages pass and so do 600.
    EXPECT_GE(Plan().pages.size(), 150u);
    EXPECT_LE(Plan().pages.size(), 600u);
    std::set<uint32_t> blocks;
    for (const PlannedPage& page : Plan().pages)
        blocks.insert(page.pageNumber / kPagesPerFrequencyBlock);
    // Equality asks for at least one page in each of the first three blocks and for none beyond
    // them. With 4000 page numbers to a block, 4006 falls into block 1, and no page number may
    // reach 12000.
    EXPECT_EQ(blocks, (std::set<uint32_t> { 0, 1, 2 }));
}

TEST_F(ShippedCollection, RollsAndBooksTileThePages)
{
    const CollectionPlan& plan = Plan();
    std::set<uint32_t> numbers;
    for (size_t i = 0; i < plan.pages.size(); ++i) {
        const PlannedPage& page = plan.pages[i];
        if (i > 0) {
            // Strictly ascending numbers rule out duplicates as well as disorder. The builder
            // depends on this order, because it takes the number of the last page as the highest
            // one when it sizes the frequency table.
            ASSERT_LT(plan.pages[i - 1].pageNumber, page.pageNumber);
        }
        numbers.insert(page.pageNumber);
        const PlannedRoll& roll = plan.Roll(page.roll);
        EXPECT_LE(roll.firstPage, page.pageNumber);
        EXPECT_GE(roll.lastPage, page.pageNumber);
        EXPECT_EQ(roll.book, page.book);
        // Comparing the two conditions with each other tests both directions: every cover is on
        // side F, and no other kind of page is.
        EXPECT_EQ(page.Side() == kSideF, page.kind == PageKind::Cover) << page.pageNumber;
        // Series count from 1 and blocks from 0. Page 4006 gives 4006 / 4000 = 1, so its book must
        // be of series 2.
        EXPECT_EQ(static_cast<int>(page.pageNumber / kPagesPerFrequencyBlock) + 1, plan.Book(page.book).series);
    }
    for (size_t r = 0; r < plan.rolls.size(); ++r) {
        const PlannedRoll& roll = plan.rolls[r];
        // Both ends of a roll must be pages that exist, not just bounds of a range.
        // CollectionData::Open refuses a server folder that breaks this rule.
        EXPECT_TRUE(numbers.count(roll.firstPage) && numbers.count(roll.lastPage)) << "roll " << roll.number;
        if (r > 0) {
            // Together with the range check on each page above, this means that no page number can
            // lie in two rolls. Unused numbers between two rolls are allowed.
            EXPECT_LT(plan.rolls[r - 1].lastPage, roll.firstPage) << "roll " << roll.number;
        }
    }
    for (const PlannedBook& book : plan.books) {
        SCOPED_TRACE("book " + std::to_string(book.number));
        EXPECT_EQ(book.firstPage, plan.Roll(book.firstRoll).firstPage);
        EXPECT_EQ(book.lastPage, plan.Roll(book.lastRoll).lastPage);
        // The rolls of a book may belong to the book itself or to one of its direct sub-books. A
        // roll owned by a book two levels down would fail, as only the parent of the owner is
        // looked up.
        for (int r = book.firstRoll; r <= book.lastRoll; ++r) {
            int owner = plan.Roll(r).book;
            EXPECT_TRUE(owner == book.number || plan.Book(owner).parent == book.number);
        }
        // The cover is demanded only of books without sub-books; for a book that has some, the
        // kind of its first page is left open.
        if (book.description->subBooks.empty()) {
            auto first = std::find_if(plan.pages.begin(), plan.pages.end(),
                                      [&](const PlannedPage& p) { return p.pageNumber == book.firstPage; });
            ASSERT_NE(first, plan.pages.end());
            EXPECT_EQ(first->kind, PageKind::Cover);
        }
    }
}

TEST_F(ShippedCollection, EveryPlainRecordParsesAndHoldsItsRollsText)
{
    // The text is gathered twice, once from the description and once from the parsed records, and
    // compared per roll at the end. Whole rolls are compared because the text of a roll runs on
    // over its pages.
    const CollectionPlan& plan = Plan();
    // Per roll: the characters of the description and of the records, main
    // and small text apart, in reading order.
    std::map<int, std::u16string> described[2], recorded[2];
    size_t pictures = 0, glyphs = 0;
    for (const PlannedRoll& roll : plan.rolls)
        for (const Paragraph& paragraph : roll.description->paragraphs)
            for (const TextItem& item : paragraph.items) {
                // Pictures are only counted, as they appear in the records as glyphs and not as
                // characters. A blank cell adds nothing to the expected text, so the records may
                // hold no character for it either. The comparison with Small picks index 1 for
                // small text and 0 for the rest.
                if (item.picture)
                    ++pictures;
                else if (item.character != kBlankCell)
                    described[item.textClass == TextClass::Small][roll.number] += static_cast<char16_t>(item.character);
            }

    for (size_t i = 0; i < plan.pages.size(); ++i) {
        const PlannedPage& page = plan.pages[i];
        // Built pages stand in the order of the plan, so one index serves both lists.
        const Bytes& bytes = Built().pages[i].plainRecord;
        SCOPED_TRACE("page " + std::to_string(page.pageNumber));
        PageTextRecord record;
        ASSERT_EQ(ReadPageTextRecord(bytes.data(), bytes.size(), record), PageTextStatus::Ok);
        // The reader can report Ok and still have passed over parts of a record, which it counts
        // in these fields. A sum of zero shows that the whole record was understood.
        EXPECT_EQ(record.skippedRuns + record.skippedGlyphs + record.droppedGlyphs + record.skippedBlocks, 0);
        if (page.kind == PageKind::Cover) {
            EXPECT_TRUE(record.pictureLayout);
            EXPECT_EQ(record.glyphs.size(), 1u);
            // Covers are left out here so that their single glyph does not enter the count, which
            // is compared below with the pictures in the paragraphs of the description.
            continue;
        }
        const BookDescription& book = *plan.Book(page.book).description;
        EXPECT_EQ(record.columns, book.columns);
        EXPECT_EQ(record.rows, book.rows);
        glyphs += record.glyphs.size();
        for (const PageTextRun& run : record.runs) {
            // Every kind other than Main goes to the small text, which matches the two-way split
            // made for the description above.
            bool small = run.kind != PageCharKind::Main;
            // This refers to the text gathered so far for the roll, including that of its earlier
            // pages. If the first page holds 100 main characters, the first main character of the
            // next page must have running number 101. Main and small text are counted apart.
            std::u16string& text = recorded[small][page.roll];
            for (const PageTextChar& c : run.chars) {
                text += c.character;
                // Running numbers count through the roll.
                EXPECT_EQ(c.runningNumber, static_cast<int32_t>(text.size()));
            }
        }
    }
    for (int small = 0; small < 2; ++small)
        EXPECT_EQ(recorded[small], described[small]) << (small ? "small text" : "main text");
    // Without this line the comparison below would also hold for a description with no pictures at
    // all, as 0 equals 0.
    EXPECT_GT(pictures, 0u);
    EXPECT_EQ(glyphs, pictures);
}

TEST_F(ShippedCollection, EncipheredRecordsDecodeToThePlainOnes)
{
    // The table comes from the file written to the install folder and not from the one in memory,
    // so the test covers the written file too.
    CRecordDecipher decipher;
    decipher.SetFilePath(Out() / kInstallFolder / "data" / kFrequencyTableFile);
    for (const BuiltPage& page : Built().pages) {
        // Decode works on a copy, which leaves the shared collection as it was built.
        Bytes record = page.encipheredRecord;
        // The page number goes in with the record because enciphering used it as well; the record
        // alone is not enough to decode it.
        std::optional<Bytes> plain = decipher.Decode(page.pageNumber, record);
        ASSERT_TRUE(plain) << "page " << page.pageNumber;
        EXPECT_EQ(*plain, page.plainRecord) << "page " << page.pageNumber;
    }
}

TEST_F(ShippedCollection, PageImagesDecodeToTheirRendering)
{
    const CollectionPlan& plan = Plan();
    for (size_t i = 0; i < plan.pages.size(); ++i) {
        const PlannedPage& page = plan.pages[i];
        SCOPED_TRACE("page " + std::to_string(page.pageNumber));
        CTiffImage image;
        const Bytes& stored = Built().pages[i].image;
        // The stored image is handed over just as the builder left it, after SubstitutePageImage,
        // so the parser has to undo the substitution itself.
        ASSERT_TRUE(image.ParseSubstitutedCopy(stored.data(), stored.size()));
        // In TIFF, compression 4 stands for CCITT Group 4.
        EXPECT_EQ(image.Tags().compression, 4u);
        // The sizes must match before any rows are compared, because the loop below uses the row
        // numbers of the decoded image for the drawn one too.
        ASSERT_EQ(image.Width(), kPageImageWidth);
        ASSERT_EQ(image.Height(), kPageImageHeight);
        std::string error;
        // The page is drawn a second time, so the test also needs drawing to give the same pixels
        // each time. Full rows are compared, including any unused bits at their ends.
        std::optional<BilevelImage> drawn = RenderPageImage(Description(), plan, page, *s_font, error);
        ASSERT_TRUE(drawn) << error;
        for (int y = 0; y < image.Height(); ++y)
            ASSERT_TRUE(std::equal(drawn->Row(y), drawn->Row(y) + drawn->RowBytes(), image.Row(y))) << "row " << y;
    }
}

TEST_F(ShippedCollection, FrequencyTableHasABlockForEveryPageBlock)
{
    // The highest page number decides the size, whether or not each block has pages: a last page
    // of 8005 would give 8005 / 4000 + 1 = 3 blocks.
    size_t blocks = Plan().pages.back().pageNumber / kPagesPerFrequencyBlock + 1;
    ASSERT_EQ(Built().frequencyTable.size(), blocks);
    for (const std::filesystem::path& folder : { Out() / kInstallFolder / "data", Out() / kServerFolder }) {
        EXPECT_EQ(ReadAll(folder / kFrequencyTableFile), FrequencyTableBytes(Built().frequencyTable)) << folder;
        Bytes version = ReadAll(folder / kFrequencyVersionFile);
        // The whole file is compared, so nothing may follow the number, not even a line break.
        EXPECT_EQ(std::string(version.begin(), version.end()), "FreqVersion=" + std::to_string(Description().freqVersion));
    }
    for (const FrequencyBlock& block : Built().frequencyTable) {
        // The sum is kept in 64 bits since weights of 16 bits can add up to far more than one of
        // them can hold. A block passes with a total from 1 to 100000.
        int64_t total = 0;
        for (int16_t weight : block)
            total += weight;
        EXPECT_GT(total, 0);
        EXPECT_LE(total, 100000);
    }
}

TEST_F(ShippedCollection, ServerFolderOpensAndAgreesWithThePlan)
{
    std::string error;
    // Opening the folder runs the checks of CollectionData itself, so an output that disagrees
    // with its neighbours already fails here, before anything is compared with the plan.
    std::optional<CollectionData> data = CollectionData::Open(Out() / kServerFolder, error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->FrequencyVersion(), Description().freqVersion);
    ASSERT_EQ(data->Pages().PageNumbers().size(), Built().pages.size());
    for (const BuiltPage& page : Built().pages) {
        auto form = [&](PageForm f) {
            // value() throws when the store lacks this form of the page, and the test framework
            // reports that as a failure. The bytes are copied because a span cannot be compared
            // with a vector directly.
            std::span<const uint8_t> bytes = data->Pages().Form(page.pageNumber, f).value();
            return Bytes(bytes.begin(), bytes.end());
        };
        EXPECT_EQ(form(PageForm::PlainText), page.plainRecord);
        EXPECT_EQ(form(PageForm::EncipheredText), page.encipheredRecord);
        EXPECT_EQ(form(PageForm::Image), page.image);
    }
    // Equal counts, together with finding each planned number below, leave no room for additional
    // books in the catalogue.
    ASSERT_EQ(data->Catalogue().Books().size(), Plan().books.size());
    for (const PlannedBook& planned : Plan().books) {
        const ServerCatalogueBook* book = data->Catalogue().Book(planned.number);
        ASSERT_TRUE(book);
        EXPECT_EQ(book->parent, planned.parent);
        EXPECT_EQ(book->section, planned.section);
        EXPECT_EQ(book->firstPage, planned.firstPage);
        EXPECT_EQ(book->lastPage, planned.lastPage);
        EXPECT_EQ(book->name, planned.description->name);
        EXPECT_EQ(book->author, planned.description->author);
    }
    ASSERT_EQ(data->Catalogue().Rolls().size(), Plan().rolls.size());
    // The result is dereferenced without a check because Open refuses a folder in which a stored
    // page lies in no roll.
    for (const PlannedPage& page : Plan().pages)
        EXPECT_EQ(data->Catalogue().RollOfPage(page.pageNumber)->number, page.roll);
}

TEST_F(ShippedCollection, DictionaryEntriesHoldTheirReadingsAndAFourGreyPicture)
{
    std::string error;
    std::optional<DictionaryStore> store = DictionaryStore::Load(Out() / kServerFolder / kDictionaryStoreFile, error);
    ASSERT_TRUE(store) << error;
    ASSERT_EQ(store->Size(), Description().dictionary.size());
    ASSERT_GE(Description().dictionary.size(), 10u);
    for (const DictionaryEntryDescription& described : Description().dictionary) {
        SCOPED_TRACE(std::string("entry ") + std::to_string(described.character));
        std::span<const uint8_t> entry = store->Entry(described.character).value();
        // The part read at fixed places is 76 bytes long: 4 bytes that are not examined here, four
        // pinyin slots of 8 bytes from 4, four zhuyin slots from 36, and the offset and length of
        // the packet at 68 and 72.
        ASSERT_GE(entry.size(), 76u);
        auto field = [&](size_t offset) { return LoadLe32(entry.data() + offset); };
        // A slot is a pair of 32-bit numbers. The first is the byte offset of the text from the
        // start of the entry, the second its length in 16-bit units, hence the factor of 2 in the
        // loop.
        auto reading = [&](size_t at) {
            std::u16string text;
            for (uint32_t i = 0; i < field(at + 4); ++i)
                text += static_cast<char16_t>(LoadLe16(entry.data() + field(at) + 2 * i));
            return text;
        };
        // Slot 1 has its pinyin pair at 4 + 8 = 12 and its zhuyin pair at 36 + 8 = 44. Slots
        // beyond the described readings must have length 0, so that they read as empty text.
        for (size_t slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(reading(4 + 8 * slot), slot < described.pinyin.size() ? described.pinyin[slot] : u"");
            EXPECT_EQ(reading(36 + 8 * slot), slot < described.zhuyin.size() ? described.zhuyin[slot] : u"");
        }
        uint32_t packetOffset = field(68), packetLength = field(72);
        // The packet has to end exactly where the entry ends, which also keeps the decoder within
        // the buffer.
        ASSERT_EQ(packetOffset + packetLength, entry.size());
        CImagePacketDecoder decoder;
        // The steps build on each other and must run in this order: split the packet, decipher it,
        // then merge the two planes into the picture.
        ASSERT_TRUE(decoder.Split(entry.data() + packetOffset, packetLength));
        ASSERT_TRUE(decoder.Decipher());
        ASSERT_TRUE(decoder.MergePlanes()) << static_cast<int>(decoder.Failure());
        EXPECT_EQ(decoder.Width(), kDictionaryPictureWidth);
        EXPECT_EQ(decoder.Height(), kDictionaryPictureHeight);
        // The picture uses all four greys: black ink, the light band, the
        // dark readings and the white ground.
        std::set<int> greys;
        for (int row = 0; row < decoder.Height(); ++row)
            for (uint32_t b = 0; b < decoder.RowBytes(); ++b) {
                // One byte holds two pixels of four bits each, so 0x13 stands for the greys 1 and
                // 3.
                uint8_t pair = decoder.Bits()[row * decoder.RowBytes() + b];
                greys.insert(pair >> 4);
                greys.insert(pair & 15);
            }
        EXPECT_EQ(greys, (std::set<int> { 0, 1, 2, 3 }));
    }
}

TEST_F(ShippedCollection, VariantTablesAndAccountsAreThoseOfTheDescription)
{
    Bytes installed = ReadAll(Out() / kInstallFolder / "Database" / "HzTrans.txt");
    EXPECT_EQ(ReadAll(Out() / kServerFolder / kServerVariantTableFile), installed);
    CCharTransTable table;
    ASSERT_TRUE(table.Load(Out() / kInstallFolder / "Database" / "HzTrans.txt"));
    // With equal counts and each described variant found below, the file cannot hold further
    // entries unnoticed.
    ASSERT_EQ(table.GetEntryCount(), static_cast<int>(Description().variants.size()));
    for (const VariantDescription& variant : Description().variants) {
        char16_t found[8];
        int count = 0;
        // A character may have several variants under one mask, so the test looks for the
        // described one anywhere in the result and does not expect a position. The array takes at
        // most 8.
        ASSERT_TRUE(table.GetVariants(variant.mask, variant.character, found, 8, count));
        EXPECT_NE(std::find(found, found + count, variant.variant), found + count) << static_cast<int>(variant.character);
    }

    std::string error;
    std::optional<std::vector<AccountDescription>> accounts = LoadAccountList(Out() / kServerFolder / kAccountListFile, error);
    ASSERT_TRUE(accounts) << error;
    ASSERT_EQ(accounts->size(), Description().accounts.size());
    for (size_t i = 0; i < accounts->size(); ++i) {
        EXPECT_EQ((*accounts)[i].user, Description().accounts[i].user);
        EXPECT_EQ((*accounts)[i].addresses, Description().accounts[i].addresses);
    }
    // No password is ever part of the built collection.
    for (const auto& [name, bytes] : Tree(Out()))
        EXPECT_EQ(name.find("password"), std::string::npos) << name;
}

TEST_F(ShippedCollection, BuildsTheSameBytesAgainAndFromTheProgram)
{
    std::string error;
    // A second build from the same description and font would reveal output that depends on the
    // time, on addresses or on uninitialised memory. The frequency table is not compared here but
    // as a file further down.
    std::optional<BuiltCollection> again = BuildCollection(Description(), *s_font, error);
    ASSERT_TRUE(again) << error;
    ASSERT_EQ(again->pages.size(), Built().pages.size());
    for (size_t i = 0; i < again->pages.size(); ++i) {
        EXPECT_EQ(again->pages[i].plainRecord, Built().pages[i].plainRecord);
        EXPECT_EQ(again->pages[i].encipheredRecord, Built().pages[i].encipheredRecord);
        EXPECT_EQ(again->pages[i].image, Built().pages[i].image);
    }
    ASSERT_EQ(again->dictionary.size(), Built().dictionary.size());
    for (size_t i = 0; i < again->dictionary.size(); ++i)
        EXPECT_EQ(again->dictionary[i].entry, Built().dictionary[i].entry);

    TempDir other;
    // The program gets no --description and therefore falls back on its own default, which must
    // lead to the same files as the description used by the suite. The folder "out" does not exist
    // yet.
    ProgramResult run = RunProgram(QVRO_COLLECTION_PROGRAM, { (other.Path() / "out").string() });
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_NE(run.standardOutput.find(std::to_string(Built().pages.size()) + " pages"), std::string::npos) << run.standardOutput;
    std::map<std::string, Bytes> written = Tree(Out());
    std::map<std::string, Bytes> fromProgram = Tree(other.Path() / "out");
    // An empty tree would let the loop below pass without comparing anything. The equal sizes then
    // make sure that the program wrote no additional files.
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(fromProgram.size(), written.size());
    for (const auto& [name, bytes] : written)
        EXPECT_TRUE(fromProgram.count(name) && fromProgram[name] == bytes) << name;
}

// This is a plain TEST outside the fixture, as it needs no built collection. The exit code tells
// the cases apart: 2 for a wrong call, 1 for a description that cannot be used.
TEST(CollectionProgram, ReportsUsageAndBadDescriptions)
{
    ProgramResult usage = RunProgram(QVRO_COLLECTION_PROGRAM, {});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.standardError.find("usage: qvro-collection"), std::string::npos);

    TempDir dir;
    // The folder given as the description exists but is empty, so the message must name the file
    // that was expected in it.
    ProgramResult missing = RunProgram(QVRO_COLLECTION_PROGRAM, { "--description", dir.Path().string(), (dir.Path() / "out").string() });
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.standardError.find("collection.txt: cannot be read"), std::string::npos) << missing.standardError;
    // The failure has to come before the output folder is created.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out"));
}

} // namespace
