/*
 * Tests the page store by writing small stores from made-up pages and reading them back. The round
 * trip goes through a real file, while the other reading tests hand the bytes straight to
 * FromBytes. The damage cases each spoil one spot of a good store and expect a matching message.
 * The last test mutates a store at random and reads whatever is still accepted to its last byte.
 */
#include "tools/collection/page_store.h"

#include "common/little_endian.h"
#include "tools/fixtures/byte_mutator.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Bytes = std::vector<uint8_t>;

// The forms differ in length and content, so a mix-up of forms or of neighbouring pages shows:
// page 6 gets {6}, {7, 7} and {8, 8, 8}.
StoredPage Page(uint32_t number)
{
    StoredPage page;
    page.pageNumber = number;
    for (int form = 0; form < kPageFormCount; ++form)
        page.forms[form] = Bytes(static_cast<size_t>(form + 1), static_cast<uint8_t>(number + form));
    return page;
}

Bytes Store(const std::vector<uint32_t>& numbers)
{
    std::vector<StoredPage> pages;
    for (uint32_t n : numbers)
        pages.push_back(Page(n));
    // value() throws when the numbers are not strictly ascending, so a badly written test fails
    // here and not in the code under test.
    return PageStoreBytes(pages).value();
}

TEST(PageStore, GivesEveryFormOfEveryPage)
{
    TempDir dir;
    std::filesystem::path file = dir.Path() / kPageStoreFile;
    Bytes bytes = Store({ 6, 8, 9, 4006 });
    // The stream is a temporary that ends with this statement, which flushes and closes the file
    // before Load opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    std::string error;
    std::optional<PageStore> store = PageStore::Load(file, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->PageNumbers(), (std::vector<uint32_t> { 6, 8, 9, 4006 }));
    for (uint32_t n : store->PageNumbers()) {
        StoredPage expected = Page(n);
        for (PageForm form : { PageForm::PlainText, PageForm::EncipheredText, PageForm::Image }) {
            std::optional<std::span<const uint8_t>> got = store->Form(n, form);
            ASSERT_TRUE(got);
            EXPECT_EQ(Bytes(got->begin(), got->end()), expected.forms[static_cast<int>(form)]);
        }
    }
    // 7 lies between two stored pages, so the search stops at 8 and must notice that this is
    // another page.
    EXPECT_FALSE(store->Has(7));
    EXPECT_FALSE(store->Form(7, PageForm::Image));
}

TEST(PageStore, StepsThroughThePagesInOrder)
{
    std::string error;
    std::optional<PageStore> store = PageStore::FromBytes(Store({ 6, 8, 9, 4006 }), error);
    ASSERT_TRUE(store) << error;
    struct Case {
        uint32_t from;
        int32_t count;
        std::optional<uint32_t> to;
    };
    // Steps count places in the list: from 4006, the fourth page, -3 leads back to 6. The INT32
    // limits would overflow a 32-bit sum for some starting places, and 7 has no place to start
    // from.
    for (const Case& c : std::vector<Case> { { 6, 1, 8 }, { 8, 2, 4006 }, { 4006, -3, 6 }, { 9, 0, 9 }, { 4006, 1, std::nullopt },
                                             { 6, -1, std::nullopt }, { 7, 1, std::nullopt }, { 6, INT32_MIN, std::nullopt },
                                             { 6, INT32_MAX, std::nullopt } }) {
        EXPECT_EQ(store->Step(c.from, c.count), c.to) << c.from << " by " << c.count;
    }
}

TEST(PageStore, WritesOnlyAscendingPages)
{
    EXPECT_FALSE(PageStoreBytes({ Page(8), Page(6) }));
    EXPECT_FALSE(PageStoreBytes({ Page(8), Page(8) }));
    // No pages at all is still a valid list; the result is the header alone.
    EXPECT_TRUE(PageStoreBytes({}));
}

struct DamageCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; they can use the entry
    // constants because those have namespace scope.
    void (*damage)(Bytes&);
    const char* message;
};

class PageStoreDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PageStoreDamage, IsRefused)
{
    // The good store takes 80 bytes: header 12, entries at 12 and 40, and from 68 on two pages of
    // 1 + 2 + 3 bytes.
    Bytes bytes = Store({ 6, 8 });
    GetParam().damage(bytes);
    std::string error;
    EXPECT_FALSE(PageStore::FromBytes(bytes, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

constexpr size_t kFirstEntry = kPageStoreHeaderBytes;
constexpr size_t kSecondEntry = kPageStoreHeaderBytes + kPageStoreEntryBytes;

// Worked on those 80 bytes: cut to 50, only (50 - 12) / 28 = 1 entry fits where the count says 2.
// An offset of 80 leaves no room for the one byte of the first form. Without the last byte, the
// image of page 8 at 77 would end at 80 in a file of 79.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageStoreDamage,
    ::testing::Values(
        DamageCase { "Empty", [](Bytes& b) { b.clear(); }, "not a page store" },
        DamageCase { "WrongMagic", [](Bytes& b) { b[7] = '2'; }, "not a page store" },
        DamageCase { "CountPastTheFile", [](Bytes& b) { StoreLe32(b.data() + 8, 1000); }, "the page count 1000 does not fit" },
        DamageCase { "CountAtTheLimit", [](Bytes& b) { StoreLe32(b.data() + 8, UINT32_MAX); }, "does not fit the file" },
        DamageCase { "EntriesCutShort", [](Bytes& b) { b.resize(kSecondEntry + 10); }, "does not fit the file" },
        DamageCase { "OutOfOrder", [](Bytes& b) { StoreLe32(b.data() + kSecondEntry, 6); }, "page 6 is out of order" },
        DamageCase { "OffsetPastTheEnd", [](Bytes& b) { StoreLe32(b.data() + kFirstEntry + 4, static_cast<uint32_t>(b.size())); },
                     "a form of page 6 runs past the end" },
        DamageCase { "SizePastTheEnd", [](Bytes& b) { StoreLe32(b.data() + kSecondEntry + 24, UINT32_MAX); },
                     "a form of page 8 runs past the end" },
        DamageCase { "DataCutShort", [](Bytes& b) { b.pop_back(); }, "runs past the end" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageStoreFuzzSmoke, MutatedStoresAreReadOrRefused)
{
    Bytes good = Store({ 6, 8, 9, 12, 4006 });
    // The fixed seed gives the same random numbers on each run, so a failure can be repeated.
    std::mt19937 random(20240501);
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes = good;
        for (int changes = 1 + round % 4; changes > 0; --changes)
            MutateBytes(bytes, random);
        std::string error;
        std::optional<PageStore> store = PageStore::FromBytes(bytes, error);
        if (!store)
            continue;
        // Whatever is accepted can be read whole.
        size_t total = 0;
        for (uint32_t n : store->PageNumbers())
            for (PageForm form : { PageForm::PlainText, PageForm::EncipheredText, PageForm::Image }) {
                // The span lies in the store's own copy of the bytes. Adding up each byte touches
                // the whole range, so a span outside the buffer can show under a memory checker.
                std::optional<std::span<const uint8_t>> bytes = store->Form(n, form);
                ASSERT_TRUE(bytes);
                for (uint8_t b : *bytes)
                    total += b;
            }
        (void)total;
    }
}

} // namespace
