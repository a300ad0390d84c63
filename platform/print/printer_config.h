// The printers of the machine, configured in the registry store under
// HKEY_LOCAL_MACHINE\SYSTEM\Printers, one key per printer named after it:
//
//   Paper         REG_SZ     "A4" or "Letter"
//   Orientation   REG_DWORD  1 portrait, 2 landscape (the platform's DMORIENT values)
//   Resolution    REG_DWORD  dots per inch, 72 to 600
//   OutputFolder  REG_SZ     where jobs are written: a relative path below
//                            the system root ("spool\Office"), resolved as
//                            sysroot paths are; absolute paths are refused
//   Default       REG_DWORD  1 on the default printer
//
// A printer "prints" by writing each job into a folder of its own below the
// output folder (printer_device.h). Printer names are UTF-8, matched
// ignoring ASCII case like every registry name; a name may not hold '\' or
// control characters.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class PaperSize { A4, Letter };

constexpr int DMORIENT_PORTRAIT = 1;
constexpr int DMORIENT_LANDSCAPE = 2;

struct PrinterConfig {
    std::string name;
    PaperSize paper = PaperSize::A4;
    int orientation = DMORIENT_PORTRAIT;
    int dpi = 600;
    std::string outputFolder;
    bool isDefault = false;
};

// Width and height of a sheet in device pixels: the paper's size at the
// resolution, truncated, swapped for landscape. A4 portrait at 600 dpi is
// 4960 x 7015.
struct SheetSize {
    int width = 0;
    int height = 0;
};
SheetSize SheetPixels(const PrinterConfig& printer);

bool IsValidPrinterName(std::string_view name);

// Adds the printer or replaces its settings. When it is the default, any
// other printer stops being the default. False for a bad name, resolution
// or output folder, or when the store cannot be written.
bool AddPrinter(const PrinterConfig& printer);
bool RemovePrinter(std::string_view name);

// Every configured printer whose settings are complete and valid, by name.
std::vector<PrinterConfig> ListPrinters();
std::optional<PrinterConfig> FindPrinter(std::string_view name);

// The default printer's name: the one marked default, else the first
// configured; empty when there is none.
std::string DefaultPrinterName();

// The output folder of a printer as a path below the system root; empty
// when it cannot be resolved.
std::filesystem::path ResolveOutputFolder(const PrinterConfig& printer);

} // namespace plat
