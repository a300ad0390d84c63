#include "controls/catalog/model/page_id_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// The catalogue's identifiers must read back everywhere else in the system,
// so they are compared with the codec's narrow form, unit for unit.
TEST(FormatPageId, EqualsTheCodecOnEverySide)
{
    CPageIdCodec codec;
    const int32_t pages[] = { 0, 1, 2, 3, 48, 49, 50, 51, 760, 4001, 39999996, 39999997, 39999998, 39999999,
                              40000000, -1, INT32_MIN, INT32_MAX };
    for (int32_t page : pages) {
        char narrow[CPageIdCodec::kBufferSize];
        char16_t wide[kPageIdBufferSize + 1];
        std::fill(std::begin(wide), std::end(wide), u'#');
        const int expected = codec.Format(page, narrow);
        EXPECT_EQ(FormatPageId(page, wide), expected) << page;
        EXPECT_EQ(wide[kPageIdBufferSize], u'#') << page; // nothing past the buffer
        std::u16string fromNarrow(narrow, narrow + std::char_traits<char>::length(narrow));
        EXPECT_EQ(std::u16string(wide), fromNarrow) << page;
    }
    char16_t wide[kPageIdBufferSize];
    FormatPageId(51, wide);
    EXPECT_EQ(std::u16string(wide), u"0000012");
    FormatPageId(39999998, wide);
    EXPECT_EQ(std::u16string(wide), u"9999999f");
}

} // namespace
