/*
 * Picks a window caption by code page: the Chinese text passed through a Chinese page and back, or
 * the English text converted from UTF-8 for other pages.
 */
#include "common/caption_chooser.h"

#include "platform/text/code_page.h"
#include "platform/text/code_page_conversion.h"
#include "platform/text/utf_conversion.h"

std::u16string CaptionForCodePage(int codePage, std::u16string_view chinese, std::string_view english)
{
    if (codePage != plat::kCodePageSimplifiedChinese && codePage != plat::kCodePageTraditionalChinese)
        return plat::Utf8ToUtf16(english);
    // A conversion that fails outright gives an empty caption.
    std::string bytes = plat::Utf16ToCodePage(chinese, codePage, plat::OnInvalid::Replace).value_or("");
    return plat::CodePageToUtf16(bytes, codePage, plat::OnInvalid::Replace).value_or(u"");
}

std::u16string CaptionForActiveCodePage(std::u16string_view chinese, std::string_view english)
{
    return CaptionForCodePage(plat::ActiveCodePage(), chinese, english);
}
