// tiff2pbm IN OUT [--substituted]: decodes a bilevel TIFF with the system's
// reader (undoing the page-image byte substitution when asked) and writes it
// as a binary PBM. The decoded rows hold 1 for white; the PBM holds 1 for
// black, so white stays white.
#include "tools/inspect/command.h"

#include "common/tiff_image.h"
#include "tools/fixtures/pbm_writer.h"
#include "common/file_bytes.h"

#include <cstdio>
#include <algorithm>
#include <fstream>

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new one. The last return covers values outside the enumeration.
const char* FailureText(TiffFailure failure)
{
    switch (failure) {
    case TiffFailure::None: return "no failure";
    case TiffFailure::Unreadable: return "the file cannot be read";
    case TiffFailure::BadByteOrder: return "not a TIFF file (no II or MM header)";
    case TiffFailure::BadDirectory: return "the image directory lies outside the file";
    case TiffFailure::SeveralImages: return "the file holds more than one image";
    case TiffFailure::Unsupported: return "not a bilevel image, uncompressed or Group 4";
    case TiffFailure::BadSize: return "width or height is 0 or too large";
    case TiffFailure::NoMemory: return "out of memory";
    case TiffFailure::BadStripOffsets: return "the strip offsets are missing or outside the file";
    case TiffFailure::BadRowsPerStrip: return "RowsPerStrip is 0";
    case TiffFailure::ShortStrip: return "the image rows run past the end of the file";
    }
    return "unknown failure";
}

// Returns 2 for wrong usage and 1 when reading, decoding or writing fails. OUT is opened only
// after the decoding has succeeded, so a bad input leaves an existing OUT untouched.
int RunTiffToPbm(const std::vector<std::string>& args)
{
    bool substituted = false;
    std::vector<std::string> paths;
    // The option may stand anywhere among the arguments. Any other word counts as a path, so a
    // mistyped option makes a third path and ends in the usage message.
    for (const std::string& arg : args) {
        if (arg == "--substituted")
            substituted = true;
        else
            paths.push_back(arg);
    }
    if (paths.size() != 2) {
        std::fprintf(stderr, "usage: qvro-inspect tiff2pbm IN OUT [--substituted]\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(paths[0], kMaxTiffFileBytes, bytes)) {
        std::fprintf(stderr, "tiff2pbm: cannot read %s\n", paths[0].c_str());
        return 1;
    }
    CTiffImage tiff;
    bool ok = substituted ? tiff.ParseSubstituted(bytes.data(), bytes.size()) : tiff.Parse(bytes.data(), bytes.size());
    if (!ok) {
        std::fprintf(stderr, "tiff2pbm: %s: %s\n", paths[0].c_str(), FailureText(tiff.Failure()));
        return 1;
    }
    BilevelImage image(tiff.Width(), tiff.Height(), false);
    // Each row is copied whole, so a decoded row must hold at least image.RowBytes() bytes. No bit
    // is flipped here because both sides hold 1 for white; the change to 1 for black happens in
    // EncodePbm.
    for (int y = 0; y < tiff.Height(); ++y) {
        std::copy_n(tiff.Row(y), image.RowBytes(), image.Row(y));
    }
    std::vector<uint8_t> pbm = EncodePbm(image);
    std::ofstream out(paths[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(pbm.data()), static_cast<std::streamsize>(pbm.size()));
    // A failed open or write leaves the stream in a failed state, and the flush brings out errors
    // of data still in the buffer, so this one check covers all three.
    if (!out.flush()) {
        std::fprintf(stderr, "tiff2pbm: cannot write %s\n", paths[1].c_str());
        return 1;
    }
    std::printf("%s: %d x %d, compression %u\n", paths[0].c_str(), tiff.Width(), tiff.Height(), tiff.Tags().compression);
    return 0;
}

// RunTiffToPbm is private to this file, so other code reaches it through this object and not by
// its name.
InspectCommand s_command { "tiff2pbm", "IN OUT [--substituted]", RunTiffToPbm };

} // namespace
