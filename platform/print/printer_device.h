// Printer device contexts (CreateDC of a configured printer): a
// DocumentDevice whose sheets have the printer's paper size at its
// resolution (A4 portrait at 600 dpi: HORZRES 4960, VERTRES 7015) and whose
// jobs are written as files.
//
// StartDoc makes the job's folder below the printer's output folder
// (print_job_folder.h) and returns the job number; it fails (SP_ERROR) when
// the printer is no longer configured, the folder cannot be made, a
// document is already open or an output file is asked for. StartPage gives
// a white sheet; EndPage writes it as "sheet-NNN.png" and as a page of
// "document.pdf"; EndDoc finishes the PDF; AbortDoc drops the unfinished PDF
// and marks the job aborted. The manifest follows every step. A device
// context destroyed with its document open aborts the job.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/print/printer_config.h"

#include <memory>
#include <string_view>

namespace plat {

// A device context for the printer with its configured settings, or null
// when no such printer is configured.
std::unique_ptr<DC> CreatePrinterDC(std::string_view printerName);

} // namespace plat
