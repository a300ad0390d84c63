// packet2pgm PACKET OUT: decodes a two-part dictionary image packet with the
// system's decoder, under the dictionary packet key in force, and writes the
// four-grey picture as a binary PGM, top row first (the BMP rows are
// bottom-up), colour index i as grey 85 x i.
#include "tools/inspect/command.h"

#include "common/file_bytes.h"
#include "controls/dictimage/model/image_packet_decoder.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Two parts of the largest TIFF file the reader takes.
constexpr std::uintmax_t kMaxPacketFileBytes = 2 * (64u << 20) + 16;

const char* FailureText(PacketFailure failure)
{
    switch (failure) {
    case PacketFailure::None: return "no failure";
    case PacketFailure::NullPacket: return "no packet";
    case PacketFailure::Truncated: return "a length runs past the end of the packet";
    case PacketFailure::OutOfOrder: return "decoding steps out of order";
    case PacketFailure::NoMemory: return "out of memory";
    case PacketFailure::BadFirstImage: return "the first part is no TIFF image (damaged, or another key)";
    case PacketFailure::BadSecondImage: return "the second part is no TIFF image (damaged, or another key)";
    case PacketFailure::PlaneSizesDiffer: return "the two images differ in size";
    case PacketFailure::TooLarge: return "the picture is too large";
    }
    return "unknown failure";
}

int RunPacketToPgm(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: qvro-inspect packet2pgm PACKET OUT\n");
        return 2;
    }
    std::vector<uint8_t> packet;
    if (!ReadFileBytes(args[0], kMaxPacketFileBytes, packet)) {
        std::fprintf(stderr, "packet2pgm: cannot read %s\n", args[0].c_str());
        return 1;
    }
    CImagePacketDecoder decoder;
    if (!decoder.Split(packet.data(), packet.size()) || !decoder.Decipher() || !decoder.MergePlanes()) {
        std::fprintf(stderr, "packet2pgm: %s: %s\n", args[0].c_str(), FailureText(decoder.Failure()));
        return 1;
    }

    const int width = decoder.Width();
    const int height = decoder.Height();
    std::string pgm = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    pgm.reserve(pgm.size() + static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = decoder.Bits() + static_cast<size_t>(height - 1 - y) * decoder.RowBytes();
        for (int x = 0; x < width; ++x) {
            int index = x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15;
            pgm += static_cast<char>(index * 85);
        }
    }
    std::ofstream out(args[1], std::ios::binary | std::ios::trunc);
    out.write(pgm.data(), static_cast<std::streamsize>(pgm.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "packet2pgm: cannot write %s\n", args[1].c_str());
        return 1;
    }
    std::printf("%s: %d x %d, four greys\n", args[0].c_str(), width, height);
    return 0;
}

InspectCommand s_command { "packet2pgm", "PACKET OUT", RunPacketToPgm };

} // namespace
