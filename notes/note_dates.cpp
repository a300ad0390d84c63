/*
 * Turns moments into the stored time text and into dates for display. Writing joins six numbers
 * with "-"; the way back parses no numbers but copies the characters between dashes, so an odd
 * part such as "07" is shown with its zero. Only LocalNoteDateTime reads the clock, and only the
 * one-argument TodayDisplayText asks for the active code page.
 */
#include "notes/note_dates.h"

#include "platform/text/code_page.h"

#include <algorithm>
#include <ctime>

namespace {

// The conversion of a stored text looks at no more than this many bytes.
constexpr size_t kStoredTextLimit = 63;

std::u16string Decimal(int value)
{
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

NoteDateTime LocalNoteDateTime()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so July 2003 arrives as 103 and 6.
    return { local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec };
}

std::string ModifyTimeText(const NoteDateTime& moment)
{
    return std::to_string(moment.year) + '-' + std::to_string(moment.month) + '-' + std::to_string(moment.day) + '-'
        + std::to_string(moment.hour) + '-' + std::to_string(moment.minute) + '-' + std::to_string(moment.second);
}

std::u16string ModifyTimeDisplayText(std::string_view stored)
{
    stored = stored.substr(0, std::min(stored.size(), kStoredTextLimit));
    // Without a NUL, find gives npos and substr keeps the whole text.
    stored = stored.substr(0, stored.find('\0'));

    static constexpr char16_t kUnits[3] = { u'年', u'月', u'日' };
    std::u16string display;
    size_t start = 0;
    for (char16_t unit : kUnits) {
        size_t dash = stored.find('-', start);
        if (dash == std::string_view::npos)
            break;
        for (size_t i = start; i < dash; ++i) {
            unsigned char c = static_cast<unsigned char>(stored[i]);
            // Replacement goes byte by byte: a character stored in two non-ASCII bytes shows as
            // two U+FFFD.
            display.push_back(c < 0x80 ? static_cast<char16_t>(c) : u'\uFFFD');
        }
        display.push_back(unit);
        start = dash + 1;
    }
    return display;
}

std::u16string TodayDisplayText(const NoteDateTime& today, int codePage)
{
    if (codePage == 936 || codePage == 950)
        return Decimal(today.year) + u"年" + Decimal(today.month) + u"月" + Decimal(today.day) + u"日";
    return Decimal(today.year) + u"/" + Decimal(today.month) + u"/" + Decimal(today.day) + u"/";
}

std::u16string TodayDisplayText(const NoteDateTime& today)
{
    return TodayDisplayText(today, plat::ActiveCodePage());
}
