/*
 * Tests variant matching against a small table written to a temporary folder and loaded from
 * there. One test searches for a pattern inside a text, the other compares whole names with
 * patterns that may hold stars. Both run through tables of cases with an option mask per row, so
 * the same pattern can match under one mask and fail under another.
 */
#include "tools/qvroserver/variant_matcher.h"

#include "tools/fixtures/temp_dir.h"
#include "tools/fixtures/variant_table_writer.h"

#include <gtest/gtest.h>

namespace {

CCharTransTable Table()
{
    TempDir dir;
    // Each entry gives a character, one variant of it and the option bit that admits it. No entry
    // leads back, from x to c or from 説 to 說, and the one-way cases below depend on that.
    WriteVariantTable(dir.Path() / "HzTrans.txt",
                      { { u'c', u'x', 1 }, { u'c', u'y', 2 }, { u'c', u'z', 4 }, { u'說', u'説', 1 } });
    CCharTransTable table;
    EXPECT_TRUE(table.Load(dir.Path() / "HzTrans.txt"));
    return table;
}

TEST(VariantMatcher, ACharacterMatchesItselfAndItsVariantsUnderTheMask)
{
    CCharTransTable table = Table();
    struct Case {
        std::u16string pattern;
        std::u16string text;
        uint32_t mask;
        bool found;
    };
    // Mask 3 joins bits 1 and 2, so c accepts x and y, while mask 1 accepts only x. An empty
    // pattern is found in any text, and one longer than the text never is.
    for (const Case& c : std::vector<Case> {
             { u"ac", u"zzacz", 0, true },
             { u"ac", u"zzaxz", 0, false },
             { u"ac", u"zzaxz", 1, true },
             { u"ac", u"zzayz", 1, false },
             { u"ac", u"zzayz", 3, true },
             { u"ac", u"azz", 4, true },
             { u"xa", u"ca", 1, false }, // variants count one way: x has none
             { u"學而說", u"學而説乎", 1, true },
             { u"", u"anything", 0, true },
             { u"abc", u"ab", 7, false } }) {
        EXPECT_EQ(VariantMatcher(c.pattern, table, c.mask).FoundIn(c.text), c.found)
            << std::string(c.pattern.begin(), c.pattern.end()) << " mask " << c.mask;
    }
}

TEST(VariantMatcher, NamePatternsTakeStarsForAnyRun)
{
    CCharTransTable table = Table();
    struct Case {
        std::u16string name;
        std::u16string pattern;
        uint32_t mask;
        bool matches;
    };
    // Without a star, 章句 must be the whole name, not a part of it. The last row needs
    // backtracking: in "aaab" the second star first lets "ab" start at index 1, fails on the a at
    // index 2, then retries from there and reaches the end.
    for (const Case& c : std::vector<Case> {
             { u"四書章句集注", u"*章句*", 0, true },
             { u"四書章句集注", u"章句", 0, false },
             { u"章句", u"章句", 0, true },
             { u"四書章句集注", u"四書*", 0, true },
             { u"四書章句集注", u"*集注", 0, true },
             { u"四書章句集注", u"*四*注*", 0, true },
             { u"四書章句集注", u"*注*四*", 0, false },
             { u"說苑", u"*説*", 1, false },
             { u"説苑", u"*說*", 1, true },
             { u"説苑", u"*說*", 0, false },
             { u"", u"*", 0, true },
             { u"", u"**", 0, true },
             { u"a", u"", 0, false },
             { u"aaab", u"*a*ab", 0, true } }) {
        EXPECT_EQ(MatchesNamePattern(c.name, c.pattern, table, c.mask), c.matches)
            << "pattern of " << c.pattern.size() << " units, mask " << c.mask;
    }
}

} // namespace
