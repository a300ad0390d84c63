#include "search/frequency_table_sync.h"

#include "common/key_value_file.h"
#include "platform/files/file_access.h"
#include "search/channel_header_io.h"
#include "search/protocol_codes.h"
#include "search/reply_codec.h"

#include <unistd.h>

#include <charconv>
#include <new>
#include <optional>
#include <string>

namespace {

// Files of the data folder are readable by everyone, as installed.
constexpr unsigned kDataFileMode = 0644;

// The whole file in place of the old one, or nothing changed.
bool ReplaceWhole(const std::filesystem::path& path, std::string_view bytes)
{
    int fd = plat::ReplaceFileContents(path, bytes, kDataFileMode);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

// The table as the server sends it, or nothing when the reply is not one
// or the transfer falls short.
std::optional<std::string> ReceiveTable(CVelComm& channel, CChannelWatchdog* watchdog)
{
    ChannelHeader header;
    if (!SendCommand(channel, MsgFreqTable) || !ReceiveHeader(channel, header))
        return std::nullopt;
    std::optional<FreqTableTransfer> transfer = ReadFreqTableReply(header);
    if (!transfer)
        return std::nullopt;
    std::string table;
    try {
        table.resize(transfer->totalBytes);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    for (uint32_t received = 0; received < transfer->totalBytes;) {
        int length = static_cast<int>(transfer->PieceLength(received));
        if (channel.Receive(table.data() + received, length) != length)
            return std::nullopt;
        received += static_cast<uint32_t>(length);
        if (watchdog)
            watchdog->Progress();
    }
    return table;
}

} // namespace

int32_t ReadLocalFrequencyVersion(const std::filesystem::path& dataFolder)
{
    std::string value;
    if (!ReadKeyValueFile(kFrequencyVersionKey, value, dataFolder / kFrequencyVersionFile))
        return 1;
    // As a C reader of decimal text: leading blanks and a sign, then the
    // digits up to the first other character; no digits read as 0.
    size_t start = value.find_first_not_of(" \t");
    if (start == std::string::npos)
        return 0;
    if (value[start] == '+')
        ++start;
    int32_t version = 0;
    std::from_chars(value.data() + start, value.data() + value.size(), version);
    return version;
}

bool SyncFrequencyTable(CVelComm& channel, const std::filesystem::path& dataFolder, CChannelWatchdog* watchdog)
{
    if (dataFolder.empty())
        return true;
    ChannelHeader header;
    if (!SendCommand(channel, MsgFreqVersion) || !ReceiveHeader(channel, header))
        return false;
    std::optional<int32_t> serverVersion = ReadFreqVersionReply(header);
    if (!serverVersion)
        return false;
    if (*serverVersion == ReadLocalFrequencyVersion(dataFolder))
        return true;
    std::optional<std::string> table = ReceiveTable(channel, watchdog);
    if (!table || !ReplaceWhole(dataFolder / kFrequencyTableFile, *table))
        return false;
    // The version follows the table; when it cannot be written the next
    // connection downloads again.
    ReplaceWhole(dataFolder / kFrequencyVersionFile, std::string(kFrequencyVersionKey) + "=" + std::to_string(*serverVersion));
    return true;
}
