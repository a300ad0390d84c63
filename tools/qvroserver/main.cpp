// QvroServer: the reference search server (see server_options.h for its
// command line, qvro_server.h for what it serves). Ends with 0 after a
// client's MsgStopServer or SIGINT/SIGTERM, 1 when it cannot start, 2 for a
// bad command line.
#include "common/format_keys.h"
#include "platform/files/file_access.h"
#include "platform/sysroot/program_folder.h"
#include "tools/collection/account_list.h"
#include "tools/qvroserver/account_passwords.h"
#include "tools/qvroserver/qvro_server.h"
#include "tools/qvroserver/server_options.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

namespace {

// The server folder may hold its own override of the format keys, which
// must then be the one its clients hold.
constexpr const char* kServerFormatKeysFile = "qvro.keys";

int Fail(const std::string& message)
{
    std::fprintf(stderr, "QvroServer: %s\n", message.c_str());
    return 1;
}

int InitPasswords(const std::filesystem::path& folder)
{
    std::string error;
    std::optional<std::vector<AccountDescription>> accounts = LoadAccountList(folder / kAccountListFile, error);
    std::vector<std::string> users;
    if (accounts)
        for (const AccountDescription& account : *accounts)
            users.push_back(account.user);
    if (!accounts || !EnsurePasswords(folder / kPasswordFile, users, error))
        return Fail(error);
    std::printf("passwords of %zu accounts are in %s\n", users.size(), (folder / kPasswordFile).c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    std::optional<ServerOptions> options = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "QvroServer: %s\n%s", error.c_str(), kServerUsage);
        return 2;
    }
    std::filesystem::path folder = options->dataFolder.empty() ? plat::ProgramFolder() : options->dataFolder;
    if (folder.empty())
        return Fail("the program's folder cannot be told; give --data");
    if (options->initPasswords)
        return InitPasswords(folder);

    if (LoadFormatKeyOverrides(folder / kServerFormatKeysFile) == FormatKeysLoad::Invalid)
        return Fail((folder / kServerFormatKeysFile).string() + ": not a valid format keys file");

    // Signals are taken by the main thread alone: every thread started from
    // here on inherits the blocked set.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<ServerLibrary> library = ServerLibrary::Open(folder, error);
    if (!library)
        return Fail(error);
    CQvroServer server(std::move(library), options->config);
    if (!server.Start(error))
        return Fail(error);
    if (!options->portFile.empty()) {
        int fd = plat::ReplaceFileContents(options->portFile, std::to_string(server.Port()) + "\n", 0644);
        if (fd < 0) {
            server.Stop();
            return Fail(options->portFile.string() + ": cannot be written");
        }
        close(fd);
    }

    const timespec noWait {};
    while (!server.WaitForStopRequest(plat::Timeout(200))) {
        if (sigtimedwait(&stopSignals, nullptr, &noWait) > 0)
            break;
    }
    server.Stop();
    return 0;
}
