/*
 * Holds the fixed colours from which the skins are drawn. ColoursOf returns the set of a theme,
 * and PatternText and PatternPage give the two halves of a numbered colour pair through the shared
 * lookup Pattern. Nothing changes after initialisation, so callers may keep the references.
 */
#include "tools/skins/skin_colours.h"

namespace skins {

using plat::RGB;

const SkinColours& ColoursOf(SkinTheme theme)
{
    // The values are matched to the members by position, so adding or moving a member of
    // SkinColours means the same change in all three sets.
    static const SkinColours kMain {
        RGB(57, 74, 81), RGB(44, 58, 64), RGB(30, 40, 45), RGB(70, 90, 98), RGB(232, 206, 140),
        RGB(224, 224, 220), RGB(66, 86, 94), RGB(86, 110, 120), RGB(38, 50, 56), RGB(60, 68, 72),
        RGB(118, 128, 132), RGB(122, 144, 152), RGB(18, 26, 30), RGB(168, 40, 32), RGB(255, 240, 204),
        RGB(214, 178, 96),
    };
    static const SkinColours kDialog {
        RGB(239, 237, 232), RGB(224, 216, 200), RGB(104, 34, 26), RGB(150, 62, 46), RGB(250, 228, 170),
        RGB(58, 36, 24), RGB(222, 206, 172), RGB(238, 224, 192), RGB(188, 160, 118), RGB(216, 212, 204),
        RGB(158, 152, 144), RGB(255, 250, 240), RGB(118, 94, 68), RGB(168, 40, 32), RGB(255, 244, 220),
        RGB(196, 150, 64),
    };
    static const SkinColours kSetup {
        RGB(26, 36, 64), RGB(38, 52, 88), RGB(14, 20, 38), RGB(44, 60, 100), RGB(236, 204, 120),
        RGB(236, 232, 220), RGB(186, 152, 84), RGB(210, 178, 108), RGB(148, 116, 58), RGB(92, 96, 108),
        RGB(150, 152, 160), RGB(240, 218, 162), RGB(84, 62, 28), RGB(176, 44, 36), RGB(255, 240, 204),
        RGB(226, 190, 110),
    };
    switch (theme) {
    case SkinTheme::Main:
        return kMain;
    case SkinTheme::Setup:
        return kSetup;
    // Dialog leaves the switch for the return below, which also serves any value outside the
    // enumeration.
    case SkinTheme::Dialog:
        break;
    }
    return kDialog;
}

namespace {

struct PatternColours {
    plat::COLORREF text;
    plat::COLORREF page;
};

// The page view's colour patterns, so that the pattern buttons show them.
constexpr PatternColours kPatterns[] = {
    { RGB(255, 255, 255), RGB(0, 0, 0) },
    { RGB(204, 204, 204), RGB(0, 0, 0) },
    { RGB(227, 227, 227), RGB(115, 115, 115) },
    { RGB(0, 0, 0), RGB(226, 226, 226) },
    { RGB(255, 255, 255), RGB(22, 58, 89) },
    { RGB(0, 0, 0), RGB(236, 217, 199) },
};

// Patterns are numbered from 1, and a number outside 1 to 6 falls back to the first: 5 reads index
// 4, white on RGB(22, 58, 89), while 0 and 7 give white on black. The limit 6 is the length of
// kPatterns and has to change with it.
const PatternColours& Pattern(int pattern)
{
    if (pattern < 1 || pattern > 6)
        pattern = 1;
    return kPatterns[pattern - 1];
}

} // namespace

plat::COLORREF PatternText(int pattern) { return Pattern(pattern).text; }
plat::COLORREF PatternPage(int pattern) { return Pattern(pattern).page; }

} // namespace skins
