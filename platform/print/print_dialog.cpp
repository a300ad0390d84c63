/*
 * Answers PrintDlg from a process-wide queue of scripted answers and logs each call that has a
 * dialog structure. Choose turns the flags and the next answer into a printer name, where an empty
 * name means failure, and PrintDlg then makes the device context if asked. One mutex guards both
 * the queue and the history.
 */
#include "platform/print/print_dialog.h"

#include "platform/print/printer_config.h"
#include "platform/print/printer_device.h"

#include <deque>
#include <mutex>

namespace plat {

namespace {

std::mutex g_lock;
std::deque<PrintDialogAnswer> g_answers;
std::vector<PrintDialogRecord> g_history;

PrintDialogAnswer NextAnswer()
{
    std::lock_guard guard(g_lock);
    if (g_answers.empty())
        return {};
    PrintDialogAnswer answer = g_answers.front();
    g_answers.pop_front();
    return answer;
}

std::string Choose(const PRINTDLG& dialog)
{
    // Returns before NextAnswer, so a query for the default uses up no queued answer.
    if (dialog.Flags & PD_RETURNDEFAULT)
        return DefaultPrinterName();
    PrintDialogAnswer answer = NextAnswer();
    switch (answer.kind) {
    case PrintDialogAnswer::Kind::Accept:
        return DefaultPrinterName();
    case PrintDialogAnswer::Kind::Choose: {
        std::optional<PrinterConfig> printer = FindPrinter(answer.printer);
        // Gives the configured spelling, so an answer of "office" yields "Office".
        return printer ? printer->name : std::string();
    }
    default:
        return {};
    }
}

} // namespace

bool PrintDlg(PRINTDLG* dialog)
{
    if (!dialog)
        return false;
    // Called without g_lock held, because NextAnswer takes that same non-recursive mutex.
    std::string name = Choose(*dialog);
    std::unique_ptr<DC> dc;
    if (!name.empty() && (dialog->Flags & PD_RETURNDC)) {
        dc = CreatePrinterDC(name);
        if (!dc)
            name.clear();
    }
    {
        std::lock_guard guard(g_lock);
        g_history.push_back({ dialog->hwndOwner, dialog->Flags, !(dialog->Flags & PD_RETURNDEFAULT), name });
    }
    // Failed calls are already in the history here, and the caller's result fields stay untouched.
    if (name.empty())
        return false;
    dialog->deviceName = name;
    dialog->hDC = std::move(dc);
    dialog->nCopies = 1;
    return true;
}

void QueuePrintDialogAnswer(PrintDialogAnswer answer)
{
    std::lock_guard guard(g_lock);
    g_answers.push_back(std::move(answer));
}

void ClearPrintDialogAnswers()
{
    std::lock_guard guard(g_lock);
    g_answers.clear();
}

std::vector<PrintDialogRecord> PrintDialogHistory()
{
    std::lock_guard guard(g_lock);
    return g_history;
}

void ClearPrintDialogHistory()
{
    std::lock_guard guard(g_lock);
    g_history.clear();
}

} // namespace plat
