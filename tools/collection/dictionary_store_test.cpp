/*
 * Checks the dictionary store by writing small stores with the real writer and reading them back,
 * whole or damaged. Each entry's content is computed from its character, so a test can tell the
 * right entry from a neighbour's without keeping a table. The damage cases each change one spot of
 * a good store and expect a particular message, while the last test applies random changes and
 * reads whatever is still accepted.
 */
#include "tools/collection/dictionary_store.h"

#include "common/little_endian.h"
#include "tools/fixtures/byte_mutator.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes EntryOf(char16_t character)
{
    // Lengths run from 1 to 7 and the fill is the low byte: 人 (U+4EBA) gives 2 bytes of 0xBA, 天
    // (U+5929) gives 6 bytes of 0x29.
    return Bytes(static_cast<size_t>(character % 7 + 1), static_cast<uint8_t>(character));
}

Bytes Store(const std::u16string& characters)
{
    std::vector<StoredDictionaryEntry> entries;
    for (char16_t c : characters)
        entries.push_back({ c, EntryOf(c) });
    // Throws when a character is repeated, so callers must pass distinct ones.
    return DictionaryStoreBytes(entries).value();
}

TEST(DictionaryStore, GivesEveryEntryByItsCharacterWhateverTheOrderWritten)
{
    TempDir dir;
    std::filesystem::path file = dir.Path() / kDictionaryStoreFile;
    Bytes bytes = Store(u"道人天學");
    // The stream is a temporary, closed at the end of this statement, so the data is on file
    // before Load opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    std::string error;
    std::optional<DictionaryStore> store = DictionaryStore::Load(file, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->Size(), 4u);
    for (char16_t c : std::u16string(u"天人道學")) {
        std::optional<std::span<const uint8_t>> entry = store->Entry(c);
        ASSERT_TRUE(entry);
        EXPECT_EQ(Bytes(entry->begin(), entry->end()), EntryOf(c));
    }
    for (char16_t c : std::u16string(u"地\u0000\uFFFF"))
        EXPECT_FALSE(store->Entry(c));
}

TEST(DictionaryStore, WritesEachCharacterOnce)
{
    // The repeated character is not adjacent here, so the duplicate is found only because the
    // writer sorts first.
    EXPECT_FALSE(DictionaryStoreBytes({ { u'天', { 1 } }, { u'人', { 2 } }, { u'天', { 3 } } }));
    // No entries is a valid store consisting of the header alone.
    EXPECT_TRUE(DictionaryStoreBytes({}));
}

struct DamageCase {
    const char* name;
    void (*damage)(Bytes&);
    const char* message;
};

class DictionaryStoreDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DictionaryStoreDamage, IsRefused)
{
    // The good store is 44 bytes: 12 of header, 24 of records, then 人 at offset 36 with 2 bytes
    // and 天 at 38 with 6. The cases below rely on this layout.
    Bytes bytes = Store(u"人天");
    GetParam().damage(bytes);
    std::string error;
    EXPECT_FALSE(DictionaryStore::FromBytes(bytes, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

constexpr size_t kFirst = kDictionaryStoreHeaderBytes;
constexpr size_t kSecond = kDictionaryStoreHeaderBytes + kDictionaryStoreRecordBytes;

// OutOfOrder repeats 人 in the second record, so equal characters must be refused as well as
// descending ones. UINT32_MAX as an offset would wrap in 32 bits and look valid. Dropping the last
// byte leaves 43, one short of the end of 天.
INSTANTIATE_TEST_SUITE_P(
    Cases, DictionaryStoreDamage,
    ::testing::Values(
        DamageCase { "Empty", [](Bytes& b) { b.clear(); }, "not a dictionary store" },
        DamageCase { "WrongMagic", [](Bytes& b) { b[0] = 'X'; }, "not a dictionary store" },
        DamageCase { "CountPastTheFile", [](Bytes& b) { StoreLe32(b.data() + 8, UINT32_MAX); }, "does not fit the file" },
        DamageCase { "OutOfOrder", [](Bytes& b) { StoreLe32(b.data() + kSecond, u'人'); }, "entry 2 is out of order" },
        DamageCase { "WideCharacter", [](Bytes& b) { StoreLe32(b.data() + kSecond, 0x10000); }, "not a 16-bit character" },
        DamageCase { "OffsetPastTheEnd", [](Bytes& b) { StoreLe32(b.data() + kFirst + 4, UINT32_MAX); },
                     "entry 1 runs past the end" },
        DamageCase { "DataCutShort", [](Bytes& b) { b.pop_back(); }, "entry 2 runs past the end" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DictionaryStoreFuzzSmoke, MutatedStoresAreReadOrRefused)
{
    Bytes good = Store(u"天人仁道學日月");
    // The fixed seed makes each run try the same mutations, so a failure can be repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes = good;
        for (int changes = 1 + round % 4; changes > 0; --changes)
            MutateBytes(bytes, random);
        std::string error;
        std::optional<DictionaryStore> store = DictionaryStore::FromBytes(bytes, error);
        if (!store)
            continue;
        // Whatever is accepted can be read whole.
        size_t total = 0;
        // The counter is wider than 16 bits because a char16_t would wrap before passing 0xFFFF
        // and the loop would not end. Summing the bytes forces each returned span to be read to
        // its end.
        for (char32_t c = 0; c <= 0xFFFF; c += 97)
            if (std::optional<std::span<const uint8_t>> entry = store->Entry(static_cast<char16_t>(c)))
                for (uint8_t b : *entry)
                    total += b;
        for (char16_t c : std::u16string(u"天人仁道學日月"))
            if (std::optional<std::span<const uint8_t>> entry = store->Entry(c))
                for (uint8_t b : *entry)
                    total += b;
        (void)total;
    }
}

} // namespace
