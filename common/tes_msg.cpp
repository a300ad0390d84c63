/*
 * Picks the captions and titles and hands each message to the platform's product box. One switch
 * chooses the caption by caller, and the reader's caption is also its Chinese window title, so
 * editing that literal changes both.
 */
#include "common/tes_msg.h"

#include "platform/msgbox/message_box.h"
#include "platform/text/code_page.h"

#include <string>

std::u16string_view TesMsgCaption(TesMsgCaller caller)
{
    switch (caller) {
    case TesMsgCaller::Setup:
        return u"Qvrolis原文及全文檢索版安裝";
    case TesMsgCaller::Uninstall:
        return u"Qvrolis原文及全文檢索版卸載";
    case TesMsgCaller::Reader:
        // The reader shares the final return, which also covers a value outside the enumeration.
        break;
    }
    return u"Qvrolis原文及全文檢索版";
}

std::u16string_view ProductTitleForCodePage(int codePage)
{
    // With 950 active the reader gets the Chinese title; with 932 it gets the English one.
    if (codePage == plat::kCodePageSimplifiedChinese || codePage == plat::kCodePageTraditionalChinese)
        return TesMsgCaption(TesMsgCaller::Reader);
    return u"QVRO Professional Version";
}

std::u16string_view ProductTitle()
{
    return ProductTitleForCodePage(plat::ActiveCodePage());
}

int32_t TesMsg(plat::HWND owner, std::u16string_view text, TesMsgCaller caller, uint32_t flags)
{
    // Both texts travel NUL-terminated.
    std::u16string terminatedText(text);
    std::u16string caption(TesMsgCaption(caller));
    return plat::ProductMessageBox(owner, terminatedText.c_str(), caption.c_str(), flags);
}

bool ConfirmTesMsg(plat::HWND owner, std::u16string_view text, TesMsgCaller caller)
{
    return TesMsg(owner, text, caller, kTesMsgOkCancel) == plat::IDOK;
}
