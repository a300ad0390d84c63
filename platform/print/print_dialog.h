// The print dialog (PrintDlg) without a window: it returns the default
// printer, or the printer a scripted answer chooses, and records every call.
//
// PD_RETURNDEFAULT asks for the default printer without showing anything:
// false when no printer is configured. Otherwise the dialog is "shown": the
// next queued answer decides (Accept takes the default printer as a user
// pressing OK would, Choose picks a configured printer by name, Cancel
// cancels); with no answer queued it accepts. Choosing a printer that is not
// configured cancels, as no dialog can offer it. With PD_RETURNDC the
// dialog also makes the chosen printer's device context; when that fails
// the call fails.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/window_handle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

constexpr std::uint32_t PD_ALLPAGES = 0x00000000;
constexpr std::uint32_t PD_NOSELECTION = 0x00000004;
constexpr std::uint32_t PD_NOPAGENUMS = 0x00000008;
constexpr std::uint32_t PD_RETURNDC = 0x00000100;
constexpr std::uint32_t PD_RETURNDEFAULT = 0x00000400;
constexpr std::uint32_t PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr std::uint32_t PD_HIDEPRINTTOFILE = 0x00100000;

struct PRINTDLG {
    HWND hwndOwner = nullptr;
    std::uint32_t Flags = 0;
    // Results: the chosen printer's name (the device name of its DEVNAMES),
    // its device context with PD_RETURNDC (owned by the caller), copies.
    std::string deviceName;
    std::unique_ptr<DC> hDC;
    int nCopies = 1;
};

bool PrintDlg(PRINTDLG* dialog);

struct PrintDialogAnswer {
    enum class Kind { Accept, Choose, Cancel };
    Kind kind = Kind::Accept;
    std::string printer; // for Choose
};

void QueuePrintDialogAnswer(PrintDialogAnswer answer);
void ClearPrintDialogAnswers();

struct PrintDialogRecord {
    HWND owner = nullptr;
    std::uint32_t flags = 0;
    bool shown = false;     // false for PD_RETURNDEFAULT
    std::string printer;    // what it returned; empty when it failed
};

std::vector<PrintDialogRecord> PrintDialogHistory();
void ClearPrintDialogHistory();

} // namespace plat
