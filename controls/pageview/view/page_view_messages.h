// The messages the page views show the user, each in a platform message box
// with an OK button, owned by the control's window.
#pragma once

#include "platform/window_handle.h"

inline constexpr char16_t kPageViewCaption[] = u"Qvrolis原文及全文檢索版";
// A page-text record that did not decode or that the reader refused.
inline constexpr char16_t kPageDataErrorText[] = u"葉面數據錯誤";
// The external editor setting is missing or names no program file.
inline constexpr char16_t kNoEditorText[] = u"未設定外部編輯器";
// The external editor is set but could not be handed the copied page.
inline constexpr char16_t kEditorFailedText[] = u"無法啟動外部編輯器";

void ShowPageViewMessage(plat::HWND owner, const char16_t* text);
