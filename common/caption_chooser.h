// The caption chooser of the borderless windows: a Chinese title when the
// active code page is a Chinese one (936 or 950), an English one otherwise.
//
// The Chinese caption is shown as the code page can show it: it passes
// through that code page, so a character the code page lacks becomes '?'.
// Setting the text on a window is the window layer's part; this gives the
// text to set.
#pragma once

#include <string>
#include <string_view>

// The captions of the reader's windows (logon dialog, main window, bitmap
// dialog).
inline constexpr const char16_t* kReaderCaptionChinese = u"Qvrolis\u539F\u6587\u53CA\u5168\u6587\u6AA2\u7D22\u7248";
inline constexpr const char* kReaderCaptionEnglish = "QVRO Professional Version";

// The caption under `codePage`; `english` is UTF-8.
std::u16string CaptionForCodePage(int codePage, std::u16string_view chinese, std::string_view english);

// The same under the active code page.
std::u16string CaptionForActiveCodePage(std::u16string_view chinese, std::string_view english);
