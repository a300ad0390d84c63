#include "platform/ui/data_exchange.h"

#include "platform/msgbox/message_box.h"
#include "platform/text/code_page_conversion.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_tree.h"
#include "platform/ui/win_app.h"

#include <charconv>
#include <cstdio>

namespace plat {

namespace {

void Complain(CDataExchange* dx, const std::u16string& text)
{
    std::u16string caption = GetApp() ? GetApp()->m_appName : std::u16string();
    PlatformMessageBox(dx->m_pDlgWnd ? dx->m_pDlgWnd->m_hWnd : nullptr, text.c_str(), caption.c_str(),
        MB_ICONEXCLAMATION);
}

bool ParseInt(const std::u16string& text, int* out)
{
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == u' ' || text[b] == u'\t'))
        ++b;
    while (e > b && (text[e - 1] == u' ' || text[e - 1] == u'\t'))
        --e;
    std::string narrow;
    for (std::size_t i = b; i < e; ++i) {
        if (text[i] > 0x7F)
            return false;
        narrow.push_back(char(text[i]));
    }
    if (narrow.empty())
        return false;
    const char* first = narrow.data() + (narrow[0] == '+' ? 1 : 0);
    int value = 0;
    auto [end, error] = std::from_chars(first, narrow.data() + narrow.size(), value);
    if (error != std::errc() || end != narrow.data() + narrow.size())
        return false;
    *out = value;
    return true;
}

} // namespace

std::u16string DdxMaxCharsMessage(int count)
{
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
        m_failed = true;
        return nullptr;
    }
    m_lastControl = control;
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
    if (!m_lastControl || !IsWindow(m_lastControl))
        return;
    SetFocus(m_lastControl);
    if (m_lastIsEdit)
        SendMessage(m_lastControl, EM_SETSEL, 0, -1);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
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

void DDX_Text(CDataExchange* dx, int id, std::u16string& value)
{
    if (dx->Failed())
        return;
    HWND control = dx->PrepareEditCtrl(id);
    if (!control)
        return;
    if (dx->m_bSaveAndValidate)
        value = GetWindowText(control);
    else
        SetWindowText(control, value);
}

void DDX_Text(CDataExchange* dx, int id, std::string& value)
{
    if (dx->Failed())
        return;
    HWND control = dx->PrepareEditCtrl(id);
    if (!control)
        return;
    if (dx->m_bSaveAndValidate)
        value = GetWindowTextA(control);
    else
        SetWindowTextA(control, value);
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
    int parsed = 0;
    if (!ParseInt(GetWindowText(control), &parsed)) {
        Complain(dx, kDdxIntegerMessage);
        dx->Fail();
        return;
    }
    value = parsed;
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
