#include "search/local_search_server.h"

#include "common/registry_settings.h"
#include "platform/kernel/event.h"
#include "platform/kernel/process.h"
#include "platform/kernel/wait_event_or_process.h"
#include "platform/text/ascii_case.h"
#include "search/search_session.h"

namespace {

struct ProgramName {
    const char* layout;
    const char* file;
};

// The programs of the layout that the reader starts.
constexpr ProgramName kPrograms[] = {
    { kServerProgramName, "qvroserver" },
};

// A server that was told to end is given this long before it is reaped.
constexpr plat::Timeout kEndWait = plat::Timeout(5000);

} // namespace

std::string ServerProgramFileName(std::string_view layoutName)
{
    for (const ProgramName& program : kPrograms)
        if (plat::EqualsAsciiNoCase(layoutName, program.layout))
            return program.file;
    return std::string(layoutName);
}

std::filesystem::path ServerProgramPath(std::string_view folder)
{
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.remove_suffix(1);
    return std::filesystem::path(std::string(folder)) / ServerProgramFileName(kServerProgramName);
}

int StartSearchServer(plat::Timeout bound)
{
    std::string folder;
    if (!ReadServerRootPath(folder) || folder.empty())
        return 0;
    // The event is had before the server starts, so that it exists from
    // then on whatever the server does with its own handle.
    plat::Event ready = plat::Event::Create(kServerReadyEvent, plat::EventReset::Manual, false);
    if (!ready)
        return 0;
    plat::ProcessStartInfo info;
    info.program = ServerProgramPath(folder);
    info.workingFolder = std::filesystem::path(folder);
    plat::Process server = plat::Process::Start(info);
    if (!server)
        return 0;
    switch (plat::WaitForEventOrProcess(ready, server, bound)) {
    case plat::EventOrProcess::EventSet:
        return 1;
    case plat::EventOrProcess::TimedOut:
    case plat::EventOrProcess::Failed:
        server.Terminate();
        server.Wait(kEndWait);
        return 0;
    case plat::EventOrProcess::ProcessEnded:
        return 0;
    }
    return 0;
}

void StopSearchServer(CSearchSession& session)
{
    session.StopServer();
}
