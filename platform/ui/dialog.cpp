/*
 * Runs template dialogs either as a blocking call or as windows that live on beside the caller.
 * Control events arrive through the message map, whose handlers forward to virtual methods. Ending
 * a dialog just records a result and a flag; DoModal's loop watches that flag, and DoModal
 * destroys the window after the loop has returned. Window creation, dialog keys and tab order are
 * left to the dialog manager. The object keeps a pointer to its template, not a copy, so the
 * template must outlive it.
 */
#include "platform/ui/dialog.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog_manager.h"
#include "platform/ui/input.h"
#include "platform/ui/message_pump.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"
#include "platform/ui/win_app.h"

namespace plat {

namespace {

// Whom a modal dialog without a usable parent belongs to: the active
// window (the dialog that runs now), else the application's main window.
HWND ModalOwner(HWND parent)
{
    // A child handle is lifted to its top-level window, since disabling the child alone would
    // leave the rest of that window usable during the modal loop. The desktop counts as no parent.
    if (parent && IsWindow(parent) && parent != GetDesktopWindow())
        return GetAncestor(parent, GA_ROOT);
    if (HWND active = GetActiveWindow())
        return active;
    if (CWinApp* app = GetApp())
        if (app->m_pMainWnd && IsWindow(app->m_pMainWnd->m_hWnd))
            return app->m_pMainWnd->m_hWnd;
    return nullptr;
}

} // namespace

CDialog::CDialog(const DialogTemplate& dialogTemplate, HWND parent)
    : m_template(&dialogTemplate)
    , m_parent(parent)
{
}

CDialog::~CDialog() = default;

const MessageMap& CDialog::GetMessageMap() const
{
    static const MessageMap map(&CWnd::GetMessageMap(), {
        on::Message(WM_INITDIALOG, &CDialog::HandleInitDialog),
        on::Command(IDOK, &CDialog::HandleOk),
        on::Command(IDCANCEL, &CDialog::HandleCancel),
    });
    return map;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    // A non-zero answer lets CreateDialogIndirect focus the first tab stop; an override that
    // places the focus itself returns false.
    return OnInitDialog() ? 1 : 0;
}

void CDialog::HandleOk()
{
    OnOK();
}

void CDialog::HandleCancel()
{
    OnCancel();
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnOK()
{
    // A failed check leaves the dialog open and its result unset.
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) { }

bool CDialog::UpdateData(bool saveAndValidate)
{
    if (!m_hWnd)
        return false;
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return !dx.Failed();
}

std::intptr_t CDialog::DoModal()
{
    if (m_hWnd)
        return -1;
    HWND owner = ModalOwner(m_parent);
    // An owner that was disabled already, for example by another modal dialog, must stay disabled
    // afterwards, so its state is noted first.
    bool reenableOwner = owner && plat::IsWindowEnabled(owner);
    if (reenableOwner)
        plat::EnableWindow(owner, false);
    m_modal = true;
    m_ended = false;
    // Remains the answer when creation fails or the loop stops without EndDialog.
    m_result = -1;
    DialogTemplate hidden = *m_template;
    // CreateDialogIndirect shows a WS_VISIBLE template by itself. Clearing the style in a copy
    // keeps the window hidden, so an EndDialog inside OnInitDialog returns without the dialog ever
    // appearing.
    hidden.style &= ~WS_VISIBLE;
    HWND dialog = CreateDialogIndirect(hidden, owner, this, 0);
    if (dialog && !m_ended) {
        ShowWindow(SW_SHOWNORMAL);
        RunModalLoop([this] { return m_ended || !m_hWnd; });
    }
    // The owner is enabled before the dialog is hidden, because a disabled window cannot properly
    // take over the activation.
    if (reenableOwner && plat::IsWindow(owner))
        plat::EnableWindow(owner, true);
    if (plat::IsWindow(dialog)) {
        // Read before hiding, which can itself move the activation.
        bool wasActive = GetActiveWindow() == dialog;
        plat::ShowWindow(dialog, SW_HIDE);
        if (wasActive && owner && plat::IsWindow(owner))
            SetActiveWindow(owner);
        plat::DestroyWindow(dialog);
    }
    m_modal = false;
    return m_result;
}

bool CDialog::Create(HWND parent)
{
    return CreateIndirect(*m_template, parent);
}

bool CDialog::CreateIndirect(const DialogTemplate& dialogTemplate, HWND parent)
{
    if (m_hWnd)
        return false;
    m_modal = false;
    m_ended = false;
    m_template = &dialogTemplate;
    return CreateDialogIndirect(dialogTemplate, parent ? parent : m_parent, this, 0) != nullptr;
}

void CDialog::EndDialog(int result)
{
    // Nothing is destroyed here, so a handler may go on using its controls after the call. A
    // modeless dialog is merely hidden and keeps its window.
    m_result = result;
    m_ended = true;
    if (!m_hWnd)
        return;
    if (m_modal)
        PostMessage(WM_NULL); // wakes the loop when the end came from outside a message
    else
        ShowWindow(SW_HIDE);
}

bool CDialog::PreTranslateMessage(MSG* msg)
{
    if (!m_hWnd || !msg || (msg->hwnd != m_hWnd && !plat::IsChild(m_hWnd, msg->hwnd)))
        return false;
    return IsDialogMessage(m_hWnd, msg);
}

void CDialog::NextDlgCtrl()
{
    if (HWND next = GetNextDlgTabItem(m_hWnd, plat::GetFocus(), false))
        GotoDlgCtrl(next);
}

void CDialog::PrevDlgCtrl()
{
    if (HWND previous = GetNextDlgTabItem(m_hWnd, plat::GetFocus(), true))
        GotoDlgCtrl(previous);
}

void CDialog::GotoDlgCtrl(HWND control)
{
    if (!control)
        return;
    plat::SetFocus(control);
    if (plat::SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        plat::SendMessage(control, EM_SETSEL, 0, -1);
}

void CDialog::SetDefID(int id)
{
    SendMessage(DM_SETDEFID, WPARAM(id));
}

int CDialog::GetDefID()
{
    LRESULT def = SendMessage(DM_GETDEFID);
    // The high word says whether the low word holds an id; 0 means there is no default button.
    return HIWORD(std::uintptr_t(def)) == DC_HASDEFID ? LOWORD(std::uintptr_t(def)) : 0;
}

} // namespace plat
