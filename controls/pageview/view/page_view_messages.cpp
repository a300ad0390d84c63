/*
 * Shows the given text to the user under the page views' shared caption.
 */
#include "controls/pageview/view/page_view_messages.h"

#include "platform/msgbox/message_box.h"

void ShowPageViewMessage(plat::HWND owner, const char16_t* text)
{
    plat::PlatformMessageBox(owner, text, kPageViewCaption, plat::MB_OK);
}
