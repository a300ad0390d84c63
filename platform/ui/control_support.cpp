/*
 * Lets controls ask for their font and colours and report to their parent. Font, DC and Brush
 * pointers travel inside message parameters, so they must stay valid while the message is handled.
 */
#include "platform/ui/control_support.h"

#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_tree.h"

namespace plat {

Font ControlFont(HWND control)
{
    const Font* font = reinterpret_cast<const Font*>(SendMessage(control, WM_GETFONT, 0, 0));
    // A null pointer and an empty font both fall back to the default.
    return font && *font ? *font : Font::Default();
}

std::unique_ptr<DC> MeasuringDC(const Font& font)
{
    std::unique_ptr<DC> dc = DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(font);
    return dc;
}

void NotifyParent(HWND control, WORD code)
{
    if (HWND parent = GetParent(control))
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(unsigned(GetDlgCtrlID(control)), code), PtrToLParam(control));
}

const Brush& AskParentColours(HWND control, UINT ctlColorMessage, DC* dc, int defaultBackground)
{
    dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc->SetBkColor(GetSysColor(defaultBackground));
    const Brush* brush = nullptr;
    if (HWND parent = GetParent(control))
        brush = reinterpret_cast<const Brush*>(
            SendMessage(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc), PtrToLParam(control)));
    // The brush is returned by reference, so the parent must keep it alive while the control
    // paints.
    return brush && *brush ? *brush : GetSysColorBrush(defaultBackground);
}

} // namespace plat
