/*
 * Checks the exact text written for a frequency version, that it reads back, and which texts yield
 * a version or nothing.
 */
#include "tools/collection/frequency_version.h"

#include <gtest/gtest.h>

namespace {

TEST(FrequencyVersion, IsWrittenAsTheClientWritesIt)
{
    EXPECT_EQ(FrequencyVersionText(2), "FreqVersion=2");
    EXPECT_EQ(ParseFrequencyVersion(FrequencyVersionText(4711)), 4711u);
}

TEST(FrequencyVersion, IsReadFromTheFirstLineOfItsKey)
{
    struct Case {
        const char* text;
        std::optional<uint32_t> version;
    };
    // The commented line is skipped and 12 wins over the later 13. The key must match exactly, in
    // case and spacing, and 99999999999 exceeds the int32_t maximum the parser accepts.
    for (const Case& c : std::vector<Case> {
             { "#FreqVersion=1\nFreqVersion=12\nFreqVersion=13", 12 },
             { "Other=1\r\nFreqVersion=7\r\n", 7 },
             { "freqversion=3", std::nullopt },
             { "FreqVersion =3", std::nullopt },
             { "FreqVersion=", std::nullopt },
             { "FreqVersion=3x", std::nullopt },
             { "FreqVersion=99999999999", std::nullopt },
             { "", std::nullopt },
         }) {
        EXPECT_EQ(ParseFrequencyVersion(c.text), c.version) << c.text;
    }
}

} // namespace
