#include "search/frequency_table_sync.h"

#include "common/key_value_file.h"
#include "search/channel_header_io.h"
#include "search/protocol_codes.h"
#include "search/reply_codec.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kDownloadSuffix = ".download";

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::filesystem::path DownloadPath(const std::filesystem::path& target)
{
    std::filesystem::path temporary = target;
    temporary += kDownloadSuffix;
    return temporary;
}

// Flushes the file to the disk and closes it; false when any of it fails.
bool Finish(File file)
{
    bool flushed = std::fflush(file.get()) == 0 && fsync(fileno(file.get())) == 0;
    return std::fclose(file.release()) == 0 && flushed;
}

// Puts the temporary file in the target's place; on failure the temporary
// file goes and the target stays as it was.
bool Replace(const std::filesystem::path& temporary, const std::filesystem::path& target)
{
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (!error)
        return true;
    std::filesystem::remove(temporary, error);
    return false;
}

bool WriteVersion(const std::filesystem::path& dataFolder, int32_t version)
{
    std::filesystem::path target = dataFolder / kFrequencyVersionFile;
    std::filesystem::path temporary = DownloadPath(target);
    File file(std::fopen(temporary.c_str(), "wb"));
    if (!file)
        return false;
    std::string text = std::string(kFrequencyVersionKey) + "=" + std::to_string(version);
    bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    if (!Finish(std::move(file)) || !written) {
        std::error_code error;
        std::filesystem::remove(temporary, error);
        return false;
    }
    return Replace(temporary, target);
}

bool DownloadTable(CVelComm& channel, const std::filesystem::path& dataFolder, CChannelWatchdog* watchdog)
{
    ChannelHeader header;
    if (!SendCommand(channel, MsgFreqTable) || !ReceiveHeader(channel, header))
        return false;
    std::optional<FreqTableTransfer> transfer = ReadFreqTableReply(header);
    if (!transfer)
        return false;
    std::vector<uint8_t> piece;
    try {
        piece.resize(transfer->pieceBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::filesystem::path target = dataFolder / kFrequencyTableFile;
    std::filesystem::path temporary = DownloadPath(target);
    File file(std::fopen(temporary.c_str(), "wb"));
    if (!file)
        return false;
    bool whole = true;
    for (uint32_t received = 0; whole && received < transfer->totalBytes;) {
        int length = static_cast<int>(transfer->PieceLength(received));
        whole = channel.Receive(piece.data(), length) == length
            && std::fwrite(piece.data(), 1, static_cast<size_t>(length), file.get()) == static_cast<size_t>(length);
        received += static_cast<uint32_t>(length);
        if (watchdog)
            watchdog->Progress();
    }
    if (!Finish(std::move(file)) || !whole) {
        std::error_code error;
        std::filesystem::remove(temporary, error);
        return false;
    }
    return Replace(temporary, target);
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
    if (!DownloadTable(channel, dataFolder, watchdog))
        return false;
    WriteVersion(dataFolder, *serverVersion);
    return true;
}
