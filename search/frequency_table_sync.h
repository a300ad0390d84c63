// Keeps the local frequency table of the data folder at the server's
// version, before the receiver runs: the server's version is asked for and,
// when it differs from the one "Version.txt" records, the whole table is
// downloaded.
//
// The table is received whole (it is at most kMaxFrequencyTableBytes) and
// then written to a temporary file beside the old one, which takes its
// place once it is on the disk; the version is written after that, the
// same way. A download that breaks off leaves the old
// table and its version as they were, so the next connection tries again.
#pragma once

#include "search/channel_watchdog.h"
#include "search/frequency_files.h"
#include "search/vel_comm.h"

#include <cstdint>
#include <filesystem>

// The version of the folder's table: the decimal value of the key in the
// version file, or 1 when the file or the key is missing.
int32_t ReadLocalFrequencyVersion(const std::filesystem::path& dataFolder);

// An empty folder exchanges nothing and succeeds. False when the server
// does not answer as the protocol says, the download falls short or the
// table cannot be written; the version file failing to be written is no
// failure. `watchdog`, when given, is told of every piece that arrives.
bool SyncFrequencyTable(CVelComm& channel, const std::filesystem::path& dataFolder, CChannelWatchdog* watchdog);
