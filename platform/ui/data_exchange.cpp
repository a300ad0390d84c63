/*
 * Moves values between a dialog's controls and the variables passed in, in the direction given by
 * m_bSaveAndValidate. The CDataExchange object carries the state between calls: preparing a
 * control records it, and a DDV check acts on the control recorded last, so it has to follow the
 * DDX call for its value directly. After the first failure the later DDX and DDV calls return
 * before touching a control, so the user gets one complaint at a time.
 */
#include "platform/ui/data_exchange.h"

#include "platform/msgbox/message_box.h"
#include "platform/text/code_page_conversion.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/input.h"
#include "platform/ui/integer_text.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_tree.h"
#include "platform/ui/win_app.h"

#include <climits>
#include <cstdio>

namespace plat {

namespace {

void Complain(CDataExchange* dx, const std::u16string& text)
{
    std::u16string caption = GetApp() ? GetApp()->m_appName : std::u16string();
    PlatformMessageBox(dx->m_pDlgWnd ? dx->m_pDlgWnd->m_hWnd : nullptr, text.c_str(), caption.c_str(),
        MB_ICONEXCLAMATION);
}

} // namespace

std::u16string DdxMaxCharsMessage(int count)
{
    // Decimal digits are ASCII, so widening them one by one gives correct UTF-16.
    std::string n = std::to_string(count);
    return u"Please enter no more than " + std::u16string(n.begin(), n.end()) + u" characters.";
}

CDataExchange::CDataExchange(CWnd* dialog, bool saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate)
    , m_pDlgWnd(dialog)
{
}

HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = m_pDlgWnd ? GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
    if (!control) {
        std::fprintf(stderr, "data exchange: the dialog has no control %d\n", id);
        // A missing control fails the exchange without a message box, since the user could do
        // nothing about it; m_lastControl keeps its earlier value.
        m_failed = true;
        return nullptr;
    }
    m_lastControl = control;
    // Cleared for each control, so that Fail sends a selection message only to one prepared
    // through PrepareEditCtrl, which sets the flag again afterwards.
    m_lastIsEdit = false;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND control = PrepareCtrl(id);
    m_lastIsEdit = control != nullptr;
    return control;
}

void CDataExchange::Fail()
{
    m_failed = true;
    // The flag above is already set, so the exchange stays stopped even when there is no control
    // left to focus.
    if (!m_lastControl || !IsWindow(m_lastControl))
        return;
    SetFocus(m_lastControl);
    // The range 0 to -1 selects the whole text, so typing replaces the refused value.
    if (m_lastIsEdit)
        SendMessage(m_lastControl, EM_SETSEL, 0, -1);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    // This runs on each load and save; an object that already has a window is left alone and not
    // subclassed a second time.
    if (dx->Failed() || control.m_hWnd)
        return;
    HWND item = dx->PrepareCtrl(id);
    if (!item)
        return;
    if (!control.SubclassDlgItem(id, dx->m_pDlgWnd->m_hWnd)) {
        std::fprintf(stderr, "data exchange: control %d cannot be attached\n", id);
        dx->Fail();
    }
}

namespace {

template<typename Text, typename Get, typename Set>
void ExchangeText(CDataExchange* dx, int id, Text& value, Get get, Set set)
{
    if (dx->Failed())
        return;
    HWND control = dx->PrepareEditCtrl(id);
    if (!control)
        return;
    // The text is stored before any length check. With a limit of 5, "ZHANGS" is already in the
    // variable when DDV_MaxChars refuses it.
    if (dx->m_bSaveAndValidate)
        value = get(control);
    else
        set(control, value);
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, std::u16string& value)
{
    ExchangeText(dx, id, value, [](HWND c) { return GetWindowText(c); },
        [](HWND c, const std::u16string& v) { SetWindowText(c, v); });
}

void DDX_Text(CDataExchange* dx, int id, std::string& value)
{
    ExchangeText(dx, id, value, [](HWND c) { return GetWindowTextA(c); },
        [](HWND c, const std::string& v) { SetWindowTextA(c, v); });
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    if (dx->Failed())
        return;
    HWND control = dx->PrepareEditCtrl(id);
    if (!control)
        return;
    if (!dx->m_bSaveAndValidate) {
        std::string digits = std::to_string(value);
        SetWindowText(control, std::u16string(digits.begin(), digits.end()));
        return;
    }
    std::optional<long long> parsed = ParseIntegerText(GetWindowText(control));
    // The range is tested in long long before narrowing, so 2147483648 is refused and not wrapped
    // to a negative int.
    if (!parsed || *parsed < INT_MIN || *parsed > INT_MAX) {
        // The box comes first and Fail second, so the focus is set on the control after the box
        // has closed.
        Complain(dx, kDdxIntegerMessage);
        dx->Fail();
        return;
    }
    // Reached only with a valid number; refused text leaves the caller's value as it was.
    value = int(*parsed);
}

namespace {

void MaxChars(CDataExchange* dx, std::size_t length, int count)
{
    if (dx->Failed() || !dx->LastControl())
        return;
    if (!dx->m_bSaveAndValidate) {
        SendMessage(dx->LastControl(), EM_LIMITTEXT, WPARAM(count), 0);
        return;
    }
    // Checked again on saving because the edit limit holds back typing, not text set by the
    // program. A length equal to the limit passes.
    if (length > std::size_t(count)) {
        Complain(dx, DdxMaxCharsMessage(count));
        dx->Fail();
    }
}

} // namespace

void DDV_MaxChars(CDataExchange* dx, const std::u16string& value, int count)
{
    MaxChars(dx, value.size(), count);
}

void DDV_MaxChars(CDataExchange* dx, const std::string& value, int count)
{
    MaxChars(dx, value.size(), count);
}

} // namespace plat
