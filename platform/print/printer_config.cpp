/*
 * Stores printers as registry keys and reads them back as checked PrinterConfig values. AddPrinter
 * and ReadPrinter share ValidSettings, so a key with missing or bad values is skipped, not
 * reported. FindPrinter and DefaultPrinterName both work on ListPrinters, which reads the registry
 * afresh on each call, so nothing is cached here.
 */
#include "platform/print/printer_config.h"

#include "platform/registry/registry.h"
#include "platform/sysroot/path_resolver.h"
#include "platform/sysroot/sysroot.h"
#include "platform/text/ascii_case.h"

#include <cstring>

namespace plat {

namespace {

constexpr std::string_view kPrintersKey = "SYSTEM\\Printers";

// Closes an open key when it goes out of scope.
class Key {
public:
    // Closes only what was opened successfully. A Key holds one handle, so open or create just
    // once per object.
    ~Key()
    {
        if (m_open)
            RegCloseKey(m_key);
    }
    RegStatus Open(std::string_view path, RegAccess access)
    {
        RegStatus status = RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, access, &m_key);
        m_open = status == RegStatus::Success;
        return status;
    }
    RegStatus Create(std::string_view path)
    {
        RegStatus status = RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, RegAccess::Full, &m_key);
        m_open = status == RegStatus::Success;
        return status;
    }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key {};
    bool m_open = false;
};

std::string PrinterPath(std::string_view name) { return std::string(kPrintersKey) + "\\" + std::string(name); }

bool SetString(HKEY key, std::string_view name, const std::string& text)
{
    // The size counts the terminating zero, so "A4" is stored as 3 bytes.
    return RegSetValueEx(key, name, REG_SZ, text.c_str(), std::uint32_t(text.size() + 1)) == RegStatus::Success;
}

bool SetDword(HKEY key, std::string_view name, std::uint32_t value)
{
    return RegSetValueEx(key, name, REG_DWORD, &value, 4) == RegStatus::Success;
}

std::optional<std::string> GetString(HKEY key, std::string_view name)
{
    char buffer[1024];
    std::uint32_t size = sizeof buffer;
    std::uint32_t type = 0;
    if (RegQueryValueEx(key, name, &type, buffer, &size) != RegStatus::Success || type != REG_SZ || size == 0)
        return std::nullopt;
    // Stops at the first zero or at the stored size, so a value saved without a terminator is read
    // correctly too.
    return std::string(buffer, strnlen(buffer, size));
}

std::optional<std::uint32_t> GetDword(HKEY key, std::string_view name)
{
    std::uint32_t value = 0;
    std::uint32_t size = 4;
    std::uint32_t type = 0;
    // Type and size are both checked, so a value of another kind counts as missing.
    if (RegQueryValueEx(key, name, &type, &value, &size) != RegStatus::Success || type != REG_DWORD || size != 4)
        return std::nullopt;
    return value;
}

// Needs a system root as well: while none is set, no printer is valid, so none can be added or
// listed.
bool ValidSettings(const PrinterConfig& p)
{
    return IsValidPrinterName(p.name) && p.dpi >= 72 && p.dpi <= 600
        && (p.orientation == DMORIENT_PORTRAIT || p.orientation == DMORIENT_LANDSCAPE)
        && !p.outputFolder.empty() && !SystemRoot().empty()
        && ResolvePath(SystemRoot(), p.outputFolder).has_value();
}

std::optional<PrinterConfig> ReadPrinter(const std::string& name)
{
    Key key;
    if (key.Open(PrinterPath(name), RegAccess::Read) != RegStatus::Success)
        return std::nullopt;
    PrinterConfig p;
    // The name comes from the key and not from a value, so it keeps the spelling the key was
    // created with.
    p.name = name;
    std::optional<std::string> paper = GetString(key.Get(), "Paper");
    if (!paper)
        return std::nullopt;
    if (EqualsAsciiNoCase(*paper, "A4"))
        p.paper = PaperSize::A4;
    else if (EqualsAsciiNoCase(*paper, "Letter"))
        p.paper = PaperSize::Letter;
    else
        return std::nullopt;
    std::optional<std::uint32_t> orientation = GetDword(key.Get(), "Orientation");
    std::optional<std::uint32_t> dpi = GetDword(key.Get(), "Resolution");
    std::optional<std::string> folder = GetString(key.Get(), "OutputFolder");
    if (!orientation || !dpi || !folder)
        return std::nullopt;
    // A stored number too large for int turns negative here and then fails the checks in
    // ValidSettings.
    p.orientation = int(*orientation);
    p.dpi = int(*dpi);
    p.outputFolder = *folder;
    // Unlike the other values this one may be missing, and anything but 1 means not the default.
    p.isDefault = GetDword(key.Get(), "Default").value_or(0) == 1;
    if (!ValidSettings(p))
        return std::nullopt;
    return p;
}

} // namespace

SheetSize SheetPixels(const PrinterConfig& printer)
{
    // Paper sizes in tenths of a millimetre.
    long w = printer.paper == PaperSize::A4 ? 2100 : 2159;
    long h = printer.paper == PaperSize::A4 ? 2970 : 2794;
    // 254 tenths of a millimetre make an inch. Multiplying before dividing keeps the fraction of
    // an inch: Letter at 600 dpi gives 2159 * 600 / 254 = 5100 by 6600, where dividing first would
    // give only 8 * 600 = 4800 across.
    SheetSize size { int(w * printer.dpi / 254), int(h * printer.dpi / 254) };
    if (printer.orientation == DMORIENT_LANDSCAPE)
        std::swap(size.width, size.height);
    return size;
}

bool IsValidPrinterName(std::string_view name)
{
    if (name.empty() || name.size() > 200)
        return false;
    // A backslash separates registry keys, so a name holding one would point to a nested key. The
    // unsigned cast lets UTF-8 bytes from 0x80 up pass; the limit of 200 above counts bytes, not
    // characters.
    for (char c : name)
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool AddPrinter(const PrinterConfig& printer)
{
    if (!ValidSettings(printer))
        return false;
    if (printer.isDefault) {
        for (const PrinterConfig& other : ListPrinters()) {
            // The printer being replaced is left out, as its own mark is rewritten below. The
            // others are cleared first, so that a listed printer does not keep its mark beside the
            // new one.
            if (other.isDefault && !EqualsAsciiNoCase(other.name, printer.name)) {
                Key key;
                if (key.Open(PrinterPath(other.name), RegAccess::Full) != RegStatus::Success
                    || !SetDword(key.Get(), "Default", 0))
                    return false;
            }
        }
    }
    Key key;
    if (key.Create(PrinterPath(printer.name)) != RegStatus::Success)
        return false;
    // Stops at the first failed write. A new key cut off before OutputFolder is incomplete, and
    // ReadPrinter skips it.
    return SetString(key.Get(), "Paper", printer.paper == PaperSize::A4 ? "A4" : "Letter")
        && SetDword(key.Get(), "Orientation", std::uint32_t(printer.orientation))
        && SetDword(key.Get(), "Resolution", std::uint32_t(printer.dpi))
        && SetString(key.Get(), "OutputFolder", printer.outputFolder)
        && SetDword(key.Get(), "Default", printer.isDefault ? 1 : 0);
}

bool RemovePrinter(std::string_view name)
{
    // Checked before the delete, so that the name can only mean a key directly below the printers
    // key.
    if (!IsValidPrinterName(name))
        return false;
    Key parent;
    if (parent.Open(kPrintersKey, RegAccess::Full) != RegStatus::Success)
        return false;
    return RegDeleteTree(parent.Get(), name) == RegStatus::Success;
}

std::vector<PrinterConfig> ListPrinters()
{
    std::vector<PrinterConfig> printers;
    Key parent;
    if (parent.Open(kPrintersKey, RegAccess::Read) != RegStatus::Success)
        return printers;
    std::string name;
    // The index advances past unreadable printers too, so one bad key does not hide those after
    // it. The first status other than success ends the list.
    for (std::uint32_t i = 0; RegEnumKeyEx(parent.Get(), i, &name) == RegStatus::Success; ++i) {
        if (std::optional<PrinterConfig> p = ReadPrinter(name))
            printers.push_back(std::move(*p));
    }
    return printers;
}

std::optional<PrinterConfig> FindPrinter(std::string_view name)
{
    for (PrinterConfig& p : ListPrinters())
        if (EqualsAsciiNoCase(p.name, name))
            return std::move(p);
    // Also the result for a printer whose key exists but whose settings are invalid, since only
    // listed printers are searched.
    return std::nullopt;
}

std::string DefaultPrinterName()
{
    std::vector<PrinterConfig> printers = ListPrinters();
    for (const PrinterConfig& p : printers)
        if (p.isDefault)
            return p.name;
    // Covers the case where the marked printer was removed, as RemovePrinter does not mark
    // another.
    return printers.empty() ? std::string() : printers.front().name;
}

std::filesystem::path ResolveOutputFolder(const PrinterConfig& printer)
{
    std::filesystem::path root = SystemRoot();
    if (root.empty())
        return {};
    // An empty path stands for failure, so callers must test for it before using the result as a
    // folder.
    return ResolvePath(root, printer.outputFolder).value_or(std::filesystem::path());
}

} // namespace plat
