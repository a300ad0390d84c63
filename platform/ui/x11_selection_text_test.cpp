/*
 * Checks the text conversion in both directions: clipboard text to UTF-8 and Latin-1 bytes, and
 * received bytes to clipboard text with CR LF line ends.
 */
#include "platform/ui/x11_selection_text.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(X11SelectionTextTest, LinesEndInLineFeedsInTheSelectionAndCrLfOnTheClipboard)
{
    struct Case {
        std::u16string clipboard;
        std::string utf8;
        std::string latin1;
    };
    // U+20000 is one four-byte sequence in UTF-8 but two UTF-16 units, hence the two '?' in
    // Latin-1. A CR without an LF is no line end and passes through.
    const Case cases[] = {
        { u"", "", "" },
        { u"古籍\r\n第二行", "古籍\n第二行", "??\n???" },
        { u"a\r\nb\r\n", "a\nb\n", "a\nb\n" },
        { u"lone \r stays", "lone \r stays", "lone \r stays" },
        { u"café \U00020000", "café \xF0\xA0\x80\x80", "caf\xE9 ??" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectionUtf8FromText(c.clipboard), c.utf8);
        EXPECT_EQ(SelectionLatin1FromText(c.clipboard), c.latin1);
    }
}

TEST(X11SelectionTextTest, TextFromAnotherProgram)
{
    struct Case {
        std::string bytes;
        bool utf8;
        std::u16string text;
    };
    // The length 17 is the 15 characters of the text plus both NULs; built from the bare literal,
    // the string would end before them.
    const Case cases[] = {
        { "古籍\n第二行", true, u"古籍\r\n第二行" },
        { "a\r\nb\n", true, u"a\r\nb\r\n" },
        { "\nfirst", true, u"\r\nfirst" },
        { std::string("with terminator\0\0", 17), true, u"with terminator" },
        { "bad \xFF byte", true, u"bad \uFFFD byte" },
        { "caf\xE9\n", false, u"caf\u00E9\r\n" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFromSelection(c.bytes, c.utf8), c.text) << c.bytes;
}

} // namespace
} // namespace plat
