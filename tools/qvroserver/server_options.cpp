/*
 * Turns the command line into ServerOptions in one pass from left to right. Each option either
 * sets a switch or takes the argument after it through the value and number helpers, which also
 * write the error message. The first bad argument ends the parse with nothing, so a caller never
 * gets half-read options. Repeated options replace the earlier value, except that the page faults
 * add up.
 */
#include "tools/qvroserver/server_options.h"

#include "platform/text/decimal.h"
#include "tools/qvroserver/channel_names.h"
#include "tools/collection/input_files.h"

#include <algorithm>
#include <limits>

const char* const kServerUsage =
    "usage: QvroServer [--data DIR] [--port N] [--port-file FILE] [--channels memory,pipe,tcp]\n"
    "                  [--init-passwords] [--refuse-logon] [--missing-page N] [--other-disc N:DISC]\n"
    "                  [--test-message] [--garbage-headers N] [--drop-mid-payload] [--stall]\n";

namespace {

constexpr uint32_t kMaxPageNumber = 39999999;
constexpr uint32_t kMaxGarbageHeaders = 1000;

} // namespace

std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error)
{
    ServerOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Moves i on to the argument it returns, so the loop does not read that argument as an
        // option. The argument is taken as it is, even when it starts with two dashes.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = option + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        // A missing value already has its message from value(); the message here is for text that
        // is no plain decimal or is above max.
        auto number = [&](uint32_t max) -> std::optional<uint32_t> {
            std::optional<std::string> text = value();
            if (!text)
                return std::nullopt;
            std::optional<uint32_t> n = plat::ParsePlainDecimal(*text, max);
            if (!n)
                error = option + " takes a number up to " + std::to_string(max) + ", not '" + *text + "'";
            return n;
        };

        if (option == "--data") {
            std::optional<std::string> folder = value();
            if (!folder)
                return std::nullopt;
            options.dataFolder = *folder;
        } else if (option == "--port") {
            std::optional<uint32_t> port = number(65535);
            if (!port)
                return std::nullopt;
            options.config.port = static_cast<int>(*port);
        } else if (option == "--port-file") {
            std::optional<std::string> file = value();
            if (!file)
                return std::nullopt;
            options.portFile = *file;
        } else if (option == "--channels") {
            std::optional<std::string> list = value();
            if (!list)
                return std::nullopt;
            // The given list replaces the one before it, be it the default or that of an earlier
            // --channels.
            options.config.channels.clear();
            for (std::string_view name : SplitFields(*list, ',')) {
                std::optional<ChannelKind> kind = ChannelKindNamed(name);
                if (!kind) {
                    error = "--channels takes memory, pipe and tcp, not '" + std::string(name) + "'";
                    return std::nullopt;
                }
                // A channel named twice is kept once, at its first place: "pipe,tcp,pipe" gives
                // pipe and tcp.
                if (std::find(options.config.channels.begin(), options.config.channels.end(), *kind)
                    == options.config.channels.end())
                    options.config.channels.push_back(*kind);
            }
        } else if (option == "--init-passwords") {
            options.initPasswords = true;
        } else if (option == "--refuse-logon") {
            options.config.faults.refuseLogon = true;
        } else if (option == "--missing-page") {
            std::optional<uint32_t> page = number(kMaxPageNumber);
            if (!page)
                return std::nullopt;
            // Collected in a set, so the option can be given once for each page.
            options.config.faults.missingPages.insert(*page);
        } else if (option == "--other-disc") {
            std::optional<std::string> text = value();
            if (!text)
                return std::nullopt;
            std::vector<std::string_view> parts = SplitFields(*text, ':');
            // The count is checked before parts is indexed. "120:7" gives page 120 and disc 7,
            // while "120" or "1:2:3" leaves both empty and ends in the error below. The parts are
            // views into text, which must outlive them.
            std::optional<uint32_t> page = parts.size() == 2 ? plat::ParsePlainDecimal(parts[0], kMaxPageNumber) : std::nullopt;
            std::optional<uint32_t> disc = parts.size() == 2 ? plat::ParsePlainDecimal(parts[1], 999) : std::nullopt;
            if (!page || !disc) {
                error = "--other-disc takes PAGE:DISC, not '" + *text + "'";
                return std::nullopt;
            }
            // A later disc for the same page replaces the earlier one; other pages keep theirs.
            options.config.faults.otherDiscPages[*page] = static_cast<int32_t>(*disc);
        } else if (option == "--test-message") {
            options.config.faults.testMessageBytes = kFaultTestMessageBytes;
        } else if (option == "--garbage-headers") {
            std::optional<uint32_t> count = number(kMaxGarbageHeaders);
            if (!count)
                return std::nullopt;
            options.config.faults.garbageHeaders = static_cast<int>(*count);
        } else if (option == "--drop-mid-payload") {
            options.config.faults.dropMidPayload = true;
        } else if (option == "--stall") {
            options.config.faults.stall = true;
        } else {
            error = "unknown option '" + option + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop, so it holds for whatever list is in force at the end: returned
    // options name at least one channel.
    if (options.config.channels.empty()) {
        error = "--channels names no channel";
        return std::nullopt;
    }
    return options;
}
