/*
 * Turns drawing on a printer device context into files, one page bitmap at a time. A small state
 * machine orders the calls: StartDoc opens the PDF and the manifest, StartPage supplies the bitmap
 * that PageSurface hands out, EndPage saves and releases it, and EndDoc or AbortDoc closes the
 * job. The manifest is kept in memory and rewritten to disk as the job moves on; its sheet list
 * also supplies the next sheet number.
 */
#include "platform/print/printer_device.h"

#include "platform/gdi/png_writer.h"
#include "platform/print/pdf_writer.h"
#include "platform/print/print_job_folder.h"
#include "platform/text/utf_conversion.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace plat {

namespace {

// Shared by the devices of the process, and atomic so that jobs started on different threads get
// different numbers. It starts at 1 because callers take a result above zero as success. The
// number in the folder name is a separate one that comes from CreateJobFolder.
std::atomic<int> g_nextJob { 1 };

class PrinterDevice : public DocumentDevice {
public:
    explicit PrinterDevice(PrinterConfig printer) : m_printer(std::move(printer)), m_sheet(SheetPixels(m_printer)) { }

    ~PrinterDevice() override
    {
        // After EndDoc, AbortDoc or a failed page the state is Idle, so a finished job is not
        // marked aborted here.
        if (m_state != State::Idle)
            AbortDoc();
    }

    DeviceCaps Caps() const override
    {
        DeviceCaps caps;
        caps.horzRes = m_sheet.width;
        caps.vertRes = m_sheet.height;
        caps.bitsPixel = 32;
        caps.logPixelsX = m_printer.dpi;
        caps.logPixelsY = m_printer.dpi;
        caps.physicalWidth = m_sheet.width;
        caps.physicalHeight = m_sheet.height;
        return caps;
    }

    BitmapSurface* PageSurface() override { return m_state == State::InPage ? m_page.Surface() : nullptr; }

    int StartDoc(const DOCINFO& info) override
    {
        if (m_state != State::Idle || !info.lpszOutput.empty())
            return SP_ERROR;
        // Looked up again because the printer may have been removed since this context was
        // created. Just the output folder comes from the fresh settings; paper, orientation and
        // resolution stay as they were at creation, in step with m_sheet and with what Caps
        // reports.
        std::optional<PrinterConfig> current = FindPrinter(m_printer.name);
        if (!current)
            return SP_ERROR;
        std::filesystem::path base = ResolveOutputFolder(*current);
        if (base.empty())
            return SP_ERROR;
        std::optional<std::filesystem::path> folder = CreateJobFolder(base, SafeJobName(info.lpszDocName));
        if (!folder)
            return SP_ERROR;
        m_folder = *folder;
        // Starting from an empty manifest drops the sheets of an earlier job on this device, so
        // numbering begins at sheet-001.png again.
        m_manifest = JobManifest {};
        m_manifest.document = Utf16ToUtf8(info.lpszDocName);
        m_manifest.printer = m_printer.name;
        m_manifest.paper = m_printer.paper == PaperSize::A4 ? "A4" : "Letter";
        m_manifest.orientation = m_printer.orientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait";
        m_manifest.dpi = m_printer.dpi;
        m_manifest.width = m_sheet.width;
        m_manifest.height = m_sheet.height;
        m_manifest.state = "printing";
        // The state is still Idle at this point, so a failure here leaves the device ready for
        // another StartDoc. The job folder remains, with a manifest that says the job failed.
        if (!m_pdf.Open(m_folder / "document.pdf") || !WriteJobManifest(m_folder, m_manifest)) {
            m_pdf.Abandon();
            m_manifest.state = "failed";
            WriteJobManifest(m_folder, m_manifest);
            return SP_ERROR;
        }
        m_state = State::InDocument;
        return g_nextJob++;
    }

    int StartPage() override
    {
        if (m_state != State::InDocument)
            return SP_ERROR;
        m_page = CreateBitmap(m_sheet.width, m_sheet.height, 1, 32, nullptr);
        if (!m_page)
            return SP_ERROR;
        auto bits = m_page.Surface()->Bits();
        std::uint32_t white = 0x00FFFFFF;
        // The bound i + 4 <= size keeps the last copy inside the buffer. An A4 sheet at 600 dpi
        // takes 4960 * 7015 * 4 = 139,177,600 bytes.
        for (std::size_t i = 0; i + 4 <= bits.size(); i += 4)
            std::copy_n(reinterpret_cast<const std::uint8_t*>(&white), 4, bits.data() + i);
        m_state = State::InPage;
        return 1;
    }

    int EndPage() override
    {
        if (m_state != State::InPage)
            return SP_ERROR;
        char name[32];
        // The first sheet gets number 0 + 1, padded to 001; from 1000 on the name simply grows.
        // Even a 20-digit number needs 6 + 20 + 4 characters and the final NUL, 31 in all, which
        // fits the buffer.
        std::snprintf(name, sizeof name, "sheet-%03zu.png", m_manifest.sheets.size() + 1);
        bool ok = WritePng(m_folder / name, *m_page.Surface()) && m_pdf.AddPage(*m_page.Surface(), m_printer.dpi);
        // Both writers read the surface, so the bitmap can be dropped only after them. Dropping it
        // here frees the page's memory whether or not the writes worked.
        m_page = Bitmap();
        m_state = State::InDocument;
        if (!ok) {
            Fail();
            return SP_ERROR;
        }
        // Added after both files took the page, so the manifest lists completed sheets and a
        // failed one is not counted.
        m_manifest.sheets.push_back(name);
        WriteJobManifest(m_folder, m_manifest);
        return 1;
    }

    int EndDoc() override
    {
        // A page still open is finished first. If that fails, EndPage has already closed the job
        // as failed through Fail.
        if (m_state == State::InPage && EndPage() <= 0)
            return SP_ERROR;
        if (m_state != State::InDocument)
            return SP_ERROR;
        // Set before Finish so that the job counts as closed whatever the outcome, and the
        // destructor does not abort it.
        m_state = State::Idle;
        if (!m_pdf.Finish()) {
            m_manifest.state = "failed";
            WriteJobManifest(m_folder, m_manifest);
            return SP_ERROR;
        }
        m_manifest.pdf = "document.pdf";
        m_manifest.state = "complete";
        return WriteJobManifest(m_folder, m_manifest) ? 1 : SP_ERROR;
    }

    int AbortDoc() override
    {
        if (m_state == State::Idle)
            return SP_ERROR;
        m_page = Bitmap();
        m_pdf.Abandon();
        m_state = State::Idle;
        m_manifest.state = "aborted";
        WriteJobManifest(m_folder, m_manifest);
        return 1;
    }

private:
    enum class State { Idle, InDocument, InPage };

    // Ends the job when a page cannot be written. Later EndPage and EndDoc calls then find the
    // state Idle and return SP_ERROR.
    void Fail()
    {
        m_pdf.Abandon();
        m_state = State::Idle;
        m_manifest.state = "failed";
        WriteJobManifest(m_folder, m_manifest);
    }

    // m_printer must stay declared before m_sheet: members are initialised in this order, and
    // m_sheet is computed from m_printer.
    PrinterConfig m_printer;
    SheetSize m_sheet;
    State m_state = State::Idle;
    Bitmap m_page;
    std::filesystem::path m_folder;
    PdfWriter m_pdf;
    JobManifest m_manifest;
};

} // namespace

std::unique_ptr<DC> CreatePrinterDC(std::string_view printerName)
{
    std::optional<PrinterConfig> printer = FindPrinter(printerName);
    if (!printer)
        return nullptr;
    return DC::CreateForDocument(std::make_unique<PrinterDevice>(std::move(*printer)));
}

} // namespace plat
