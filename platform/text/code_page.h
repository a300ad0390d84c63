// The active ANSI code page of the process: the one setting that stands in
// for the code page of the machine. Code that branches on the code page
// (Chinese or English captions, installer folders) and code that converts
// narrow text "in the active code page" reads it here.
//
// Supported code pages: 936 (simplified Chinese, GBK), 950 (traditional
// Chinese, Big5) and 1252 (western European). The default is 950. A process
// takes its starting value from the environment variable QVRO_CODEPAGE when
// that holds one of the supported numbers (so that a child process runs with
// the code page its parent chose); tests set it in-process.
#pragma once

namespace plat {

inline constexpr int kCodePageSimplifiedChinese = 936;
inline constexpr int kCodePageTraditionalChinese = 950;
inline constexpr int kCodePageWestern = 1252;
inline constexpr int kDefaultCodePage = kCodePageTraditionalChinese;

bool IsSupportedCodePage(int code_page);

// The code page in force.
int ActiveCodePage();

// Makes code_page the active one. Returns false and changes nothing when the
// code page is not supported.
bool SetActiveCodePage(int code_page);

} // namespace plat
