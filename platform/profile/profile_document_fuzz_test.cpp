/*
 * Damages sample settings files at random and checks that ProfileDocument keeps its promises on
 * whatever results. Each mutated text is parsed in three code pages, probed with a fixed set of
 * names, changed by one Set and probed again. FindAll returns its answers in the order of kProbes,
 * so the index of the changed probe is also the index of the one answer allowed to differ.
 */
#include "platform/profile/profile_document.h"

#include "platform/text/code_page.h"
#include "tools/fixtures/byte_mutator.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using plat::ProfileDocument;

struct Probe {
    std::u16string section;
    std::u16string key;
};

// If two probes named the same entry, setting one would change the other's answer and the
// comparison would fail. "System" and "system" reach the same section on purpose, with different
// keys.
const std::array<Probe, 6> kProbes{{{u"System", u"UserName"},
                                    {u"System", u"SERVER1"},
                                    {u"system", u"BKMUSIC"}, // names are distinct ignoring case
                                    {u"A", u"k"},
                                    {u"\u4E5F", u"k"},
                                    {u"DestFileName", u"D:\\X\\a.txt"}}};

// The second value cannot be written in the Western code page, so Set must refuse it there. The
// last is made of characters with a meaning in INI syntax, which are plain text after the first
// '='.
const std::array<std::u16string, 4> kValues{u"v", u"張三", u"", u"=[x];"};

std::vector<std::optional<std::u16string>> FindAll(const ProfileDocument& document)
{
    std::vector<std::optional<std::u16string>> found;
    for (const Probe& probe : kProbes)
        found.push_back(document.Find(probe.section, probe.key));
    return found;
}

// Mutated settings files in every code page: reading gives back the bytes
// unchanged, and setting one value makes it read back as set (also after the
// bytes are parsed anew) while every other probed value stays as it was.
TEST(ProfileDocumentFuzzSmoke, MutatedFiles)
{
    // Between them the seeds hold both kinds of line ending, double-byte names and values, keys
    // that are paths, and malformed lines such as an unclosed header and an entry without a name.
    const std::vector<std::string> seeds{
        "[System]\r\nFACILITY=TCPIP\r\nSERVER1=alpha\r\nSERVER2=beta\r\nUserName=BOB\r\nBKMUSIC=0\r\nTransform=127\r\n",
        "; comment\n[a]\nk = 1\n\n[\xA4\x5D]\nk=\xB1\x69\xA4\x54\n[System]\nusername=\xC3\xC7\n",
        "[DestFileName]\r\nD:\\X\\a.txt=\r\nD:\\X\\sub\\b.dat=\r\n[DIRECTORY]\r\nD:\\X\\sub\\=\r\n",
        "x=1\n[System\nk\n=v\n[System] trailing\nSERVER1=\x81\x5D\x00z\n[A]"};
    const std::array<int, 3> codePages{plat::kCodePageTraditionalChinese, plat::kCodePageSimplifiedChinese,
                                       plat::kCodePageWestern};
    // The fixed seed makes the run repeatable, so the round number in a failure message is enough
    // to find the input again.
    std::mt19937 random(4711);
    for (int round = 0; round < 2000; ++round) {
        // The seeds take turns, 500 rounds each, and each round applies one to six mutations.
        const std::string& seed = seeds[round % seeds.size()];
        std::vector<uint8_t> bytes(seed.begin(), seed.end());
        int changes = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < changes; ++i)
            MutateBytes(bytes, random);
        const std::string text(bytes.begin(), bytes.end());
        for (int codePage : codePages) {
            ProfileDocument document(text, codePage);
            ASSERT_EQ(document.Bytes(), text);
            std::vector<std::optional<std::u16string>> before = FindAll(document);

            size_t target = random() % kProbes.size();
            const std::u16string& value = kValues[random() % kValues.size()];
            if (!document.Set(kProbes[target].section, kProbes[target].key, value)) {
                // Refusal is a valid outcome, for instance when the code page lacks a character of
                // the section name, but it must not have touched the document.
                ASSERT_EQ(document.Bytes(), text);
                continue;
            }
            std::vector<std::optional<std::u16string>> expected = before;
            expected[target] = value;
            EXPECT_EQ(FindAll(document), expected) << "round " << round << " code page " << codePage;
            // Parsing anew matters because the changed document still holds the text it was given;
            // only a second parse shows that the encoded bytes decode to the same value.
            EXPECT_EQ(FindAll(ProfileDocument(document.Bytes(), codePage)), expected)
                << "round " << round << " code page " << codePage;
        }
    }
}

} // namespace
