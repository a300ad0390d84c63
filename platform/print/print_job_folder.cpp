/*
 * Turns a document name into a plain folder name, claims a fresh numbered folder for the job and
 * writes the job's manifest into it. The functions share no state; the folder that CreateJobFolder
 * returns is what WriteJobManifest expects.
 */
#include "platform/print/print_job_folder.h"

#include <cerrno>
#include <fstream>
#include <sys/stat.h>
#include <system_error>

namespace plat {

namespace {

// Keeps each value on its own line, so a newline in a document name cannot begin another key. The
// unsigned cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise count as
// below 0x20.
std::string Clean(std::string_view value)
{
    std::string out(value);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return out;
}

} // namespace

std::string SafeJobName(std::u16string_view documentName)
{
    std::string out;
    for (char16_t c : documentName) {
        bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
            || c == u'_';
        char next = keep ? char(c) : '_';
        if (next == '_' && !out.empty() && out.back() == '_')
            continue;
        out += next;
        // The limit applies before the trimming below, so a cut name can end up shorter than 48.
        if (out.size() == 48)
            break;
    }
    while (!out.empty() && out.front() == '_')
        out.erase(out.begin());
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    return out.empty() ? std::string("document") : out;
}

std::optional<std::filesystem::path> CreateJobFolder(const std::filesystem::path& base, std::string_view name)
{
    std::error_code error;
    std::filesystem::create_directories(base, error);
    if (error || !std::filesystem::is_directory(base, error))
        return std::nullopt;
    for (int n = 1; n < 100000; ++n) {
        std::filesystem::path folder = base / (std::string(name) + "-" + std::to_string(n));
        // mkdir tests and creates in one step, so two jobs running at once cannot both get the
        // same number. Only EEXIST moves on to the next one; other errors would repeat for each
        // number.
        if (::mkdir(folder.c_str(), 0700) == 0)
            return folder;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

bool WriteJobManifest(const std::filesystem::path& folder, const JobManifest& m)
{
    std::filesystem::path temp = folder / "manifest.txt.tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << "document=" << Clean(m.document) << "\n"
            << "printer=" << Clean(m.printer) << "\n"
            << "paper=" << m.paper << "\n"
            << "orientation=" << m.orientation << "\n"
            << "resolution=" << m.dpi << "\n"
            << "width=" << m.width << "\n"
            << "height=" << m.height << "\n"
            << "sheets=" << m.sheets.size() << "\n";
        for (const std::string& sheet : m.sheets)
            out << "sheet=" << sheet << "\n";
        if (!m.pdf.empty())
            out << "pdf=" << m.pdf << "\n";
        out << "state=" << m.state << "\n";
        // Closing flushes the buffered text, so the check that follows also catches a late write
        // error such as a full disk.
        out.close();
        if (!out)
            return false;
    }
    std::error_code error;
    // The temporary file lies in the same folder, so the rename replaces an earlier manifest in
    // one step and readers never see half of one.
    std::filesystem::rename(temp, folder / "manifest.txt", error);
    return !error;
}

} // namespace plat
