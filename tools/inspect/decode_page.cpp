// qvro-inspect decode-page FRQ PAGENO IN OUT: deciphers and decodes one
// enciphered page-text record with the system's decoder and writes the plain
// record.
#include "tools/inspect/command.h"

#include "search/record_decipher.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Far above any record the server sends; a larger file is not a record.
constexpr std::streamoff kMaxRecordFileBytes = 64 << 20;

// Accepts the text only if all of it is one decimal number that fits 32 bits. "43x1" stops at the
// x and is refused, as are a minus sign, which from_chars does not take for an unsigned type, and
// 4294967296.
bool ParsePageNumber(const std::string& text, uint32_t& number)
{
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, number);
    return !text.empty() && error == std::errc() && last == end;
}

// Returns 2 for wrong arguments and 1 when a file or its contents fail.
int RunDecodePage(const std::vector<std::string>& args)
{
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: qvro-inspect decode-page FRQ PAGENO IN OUT\n");
        return 2;
    }
    const std::string& frq = args[0];
    const std::string& in = args[2];
    const std::string& out = args[3];
    uint32_t pageNumber = 0;
    if (!ParsePageNumber(args[1], pageNumber)) {
        std::fprintf(stderr, "decode-page: '%s' is not a page number (0 to 4294967295)\n", args[1].c_str());
        return 2;
    }

    // Opened at the end so that tellg gives the size; the seek to 0 below must come before the
    // read.
    std::ifstream input(in, std::ios::binary | std::ios::ate);
    if (!input) {
        std::fprintf(stderr, "decode-page: cannot open '%s'\n", in.c_str());
        return 1;
    }
    std::streamoff size = input.tellg();
    // A failed tellg gives -1, which has to be caught before the size is cast to an unsigned type
    // for the buffer.
    if (size < 0 || size > kMaxRecordFileBytes) {
        std::fprintf(stderr, "decode-page: '%s' is too large for a page-text record\n", in.c_str());
        return 1;
    }
    input.seekg(0);
    std::vector<uint8_t> record(static_cast<size_t>(size));
    if (!input.read(reinterpret_cast<char*>(record.data()), size)) {
        std::fprintf(stderr, "decode-page: cannot read '%s'\n", in.c_str());
        return 1;
    }

    CRecordDecipher decipher;
    decipher.SetFilePath(frq);
    std::array<double, 256> weights;
    uint32_t block = pageNumber / kPagesPerFrequencyBlock;
    // The weights are not used further here; reading them first lets an unreadable table be
    // reported apart from a bad record, with its block number.
    if (!decipher.ReadWeights(block, weights)) {
        std::fprintf(stderr, "decode-page: cannot read block %u of the frequency table '%s'\n", block, frq.c_str());
        return 1;
    }
    std::optional<std::vector<uint8_t>> plain = decipher.Decode(pageNumber, record);
    if (!plain) {
        std::fprintf(stderr,
                     "decode-page: '%s' is not a valid enciphered record of page %u (%zu bytes: too short, a bad "
                     "decoded length, weights that build no tree, or a bit stream that does not decode)\n",
                     in.c_str(), pageNumber, record.size());
        return 1;
    }

    // Opened only once decoding has succeeded, because truncating earlier would destroy an
    // existing output file on a refused record.
    std::ofstream output(out, std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char*>(plain->data()), static_cast<std::streamsize>(plain->size()));
    // Flushing brings out errors on buffered bytes before success is reported; a failed open or
    // write also shows here, since the stream keeps its error state.
    if (!output.flush()) {
        std::fprintf(stderr, "decode-page: cannot write '%s'\n", out.c_str());
        return 1;
    }
    std::printf("%zu bytes\n", plain->size());
    return 0;
}

InspectCommand s_command { "decode-page", "FRQ PAGENO IN OUT", RunDecodePage };

} // namespace
