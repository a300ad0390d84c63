// Dialog data exchange: moving values between a dialog's members and its
// controls, in both directions, from the dialog's DoDataExchange.
//
//   void CGotoPageDlg::DoDataExchange(CDataExchange* dx)
//   {
//       DDX_Text(dx, 1091, m_pageId);
//       DDV_MaxChars(dx, m_pageId, 8);
//   }
//
// Loading (UpdateData(false), done by OnInitDialog) puts the members into
// the controls, and DDV_MaxChars limits the edit control before it to that
// many characters. Saving (UpdateData(true), done by OnOK) reads the
// controls back with their checks: a text that is not a decimal number for
// an integer, or a text longer than its limit, shows the layer's message
// (through the platform message box), gives that control the focus with
// its text selected, and stops the exchange (the exchanges after it do
// nothing and UpdateData returns false, so the dialog stays open).
// DDX_Control attaches a member object to the control of that id
// (subclassing it, or wrapping a hosted control) the first time.
#pragma once

#include "platform/ui/ui_types.h"

#include <string>

namespace plat {

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, bool saveAndValidate);

    const bool m_bSaveAndValidate;
    CWnd* const m_pDlgWnd;

    // The control of that id, which later checks report on; null (and the
    // exchange failed) when the dialog has none.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Stops the exchange after a failed check.
    void Fail();
    bool Failed() const { return m_failed; }
    HWND LastControl() const { return m_lastControl; }

private:
    HWND m_lastControl = nullptr;
    bool m_lastIsEdit = false;
    bool m_failed = false;
};

void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, std::u16string& value);
// Narrow text in the active code page.
void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
// Characters are UTF-16 units for wide text and bytes of the active code
// page for narrow text.
void DDV_MaxChars(CDataExchange* dx, const std::u16string& value, int count);
void DDV_MaxChars(CDataExchange* dx, const std::string& value, int count);

// The texts of the layer's own exchange messages.
inline constexpr char16_t kDdxIntegerMessage[] = u"Please enter an integer.";
std::u16string DdxMaxCharsMessage(int count);

} // namespace plat
