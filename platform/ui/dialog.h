// CDialog: dialogs from templates, modal or modeless, with data exchange.
//
// Modal: DoModal disables the owner (the given parent's top-level window,
// else the active window), creates the dialog from its template, runs
// OnInitDialog (whose base does the data exchange into the controls), shows
// the dialog unless it ended already, and runs a message loop until
// EndDialog; then it enables the owner again, hides and destroys the
// dialog and returns EndDialog's result. A modal dialog opened from a
// handler of another runs its own loop inside that handler and returns its
// own result; a WM_QUIT ends every open loop (DoModal returns -1) and is
// posted again for the loops outside.
//
// Modeless: Create makes the dialog from its template (shown when the
// template has WS_VISIBLE); it lives until DestroyWindow or until the
// object is destroyed. A child template (WS_CHILD) makes a dialog bar.
//
// The message map routes WM_INITDIALOG to OnInitDialog and the clicks of
// IDOK and IDCANCEL (Enter and Esc, see dialog_manager.h) to OnOK and
// OnCancel: OnOK takes the data from the controls (UpdateData) and ends
// with IDOK, OnCancel ends with IDCANCEL. PreTranslateMessage gives the
// dialog its keys (IsDialogMessage); a dialog that catches keys of its own
// (F1, Ctrl+N) overrides it and calls the base for the rest.
#pragma once

#include "platform/msgbox/message_box.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/dialog_template.h"

namespace plat {

class CDataExchange;

class CDialog : public CWnd {
public:
    explicit CDialog(const DialogTemplate& dialogTemplate, HWND parent = nullptr);
    ~CDialog() override;

    virtual std::intptr_t DoModal();
    bool Create(HWND parent = nullptr);
    bool CreateIndirect(const DialogTemplate& dialogTemplate, HWND parent);
    void EndDialog(int result);
    bool IsModal() const { return m_modal; }

    // Exchanges every control's data (saveAndValidate: from the controls
    // into the members, with the checks); false when a check failed.
    bool UpdateData(bool saveAndValidate = true);
    void NextDlgCtrl();
    void PrevDlgCtrl();
    void GotoDlgCtrl(HWND control);
    void SetDefID(int id);
    int GetDefID();
    const DialogTemplate& GetTemplate() const { return *m_template; }

    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx);

    bool PreTranslateMessage(MSG* msg) override;
    const MessageMap& GetMessageMap() const override;

private:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    void HandleOk();
    void HandleCancel();

    const DialogTemplate* m_template;
    HWND m_parent;
    bool m_modal = false;
    bool m_ended = false;
    std::intptr_t m_result = -1;
};

} // namespace plat
