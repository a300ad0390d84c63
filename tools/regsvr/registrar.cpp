/*
 * Carries out one registrar run from the arguments to the exit code. ParseArguments fills a
 * Request, LocateModule finds the file, and the opened module supplies the entry that does the
 * actual work. The steps run in a fixed order and the first failure ends the run with its own exit
 * code.
 */
#include "tools/regsvr/registrar.h"

#include "platform/com/module_library.h"
#include "platform/sysroot/sysroot.h"
#include "platform/text/ascii_case.h"
#include "tools/regsvr/module_locator.h"

#include <cstdio>
#include <ostream>

namespace {

struct Request {
    bool silent = false;
    bool unregister = false;
    std::string module;
};

// Options may stand before or after the module and may be repeated. The result is true only when
// exactly one module, not empty, was given.
bool ParseArguments(const std::vector<std::string>& args, Request& request)
{
    bool haveModule = false;
    for (const std::string& arg : args) {
        // Only two-character arguments count as options, so "/opt/x.so" is taken as a module path.
        if (arg.size() == 2 && (arg[0] == '/' || arg[0] == '-')) {
            char option = plat::AsciiToLower(arg[1]);
            if (option == 's') {
                request.silent = true;
                continue;
            }
            if (option == 'u') {
                request.unregister = true;
                continue;
            }
            // An unknown letter is refused rather than tried as a module name.
            return false;
        }
        if (haveModule)
            return false;
        request.module = arg;
        haveModule = true;
    }
    return haveModule && !request.module.empty();
}

std::string HexStatus(plat::HRESULT hr)
{
    // "0x", eight digits and the NUL need 11 characters.
    char text[16];
    // The cast lets a negative status print as its bit pattern, such as 0x80040200.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

} // namespace

int RunRegistrar(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Request request;
    if (!ParseArguments(args, request)) {
        // Bad arguments are reported even when /s was among them, because this doesn't go through
        // fail.
        err << "usage: regsvr [/s] [/u] MODULE\n";
        return kRegistrarBadArguments;
    }
    // Holds the request by reference and is used only after parsing, so /s applies to every
    // failure from here on.
    auto fail = [&](int code, const std::string& message) {
        if (!request.silent)
            err << "regsvr: " << request.module << ": " << message << "\n";
        return code;
    };

    // Asked before the search; otherwise a bad root would show up as a missing module.
    std::string rootProblem = plat::SystemRootProblem();
    if (!rootProblem.empty())
        return fail(kRegistrarCannotLoad, rootProblem);
    std::optional<std::filesystem::path> path = LocateModule(request.module);
    if (!path)
        return fail(kRegistrarCannotLoad, "no such module in the installation or system folder");
    std::string error;
    // The library object must live until the entry has returned, since the entry is code inside
    // the module. It goes at the end of this function, after the last message.
    std::unique_ptr<plat::ModuleLibrary> module = plat::ModuleLibrary::Open(*path, error);
    if (!module)
        return fail(kRegistrarCannotLoad, "cannot be loaded: " + error);

    plat::RegisterServerEntry entry = request.unregister ? module->UnregisterServer() : module->RegisterServer();
    // Chosen by the same flag as the entry itself, so messages name the one that was looked up.
    const char* entryName = request.unregister ? plat::kUnregisterServerEntry : plat::kRegisterServerEntry;
    if (!entry)
        return fail(kRegistrarNoEntry, std::string("has no entry ") + entryName);
    plat::HRESULT hr = entry();
    if (plat::Failed(hr))
        return fail(kRegistrarEntryFailed, std::string(entryName) + " failed with " + HexStatus(hr));
    if (!request.silent)
        out << "regsvr: " << request.module << (request.unregister ? ": unregistered\n" : ": registered\n");
    return kRegistrarDone;
}
