/*
 * Checks how ParseServerOptions turns a list of arguments into a ServerOptions, and what it
 * refuses. One test takes the defaults from an empty list, one gives every option in a single
 * call, and a table pairs bad command lines with a piece of the message each must leave in the
 * error string. No server is started here; the parsed values are compared directly.
 */
#include "tools/qvroserver/server_options.h"

#include <gtest/gtest.h>

namespace {

// The order counts, since vectors compare element by element: the default list has to be shared
// memory, pipe, socket.
std::vector<ChannelKind> AllKinds()
{
    return { ChannelKind::SharedMemory, ChannelKind::NamedPipe, ChannelKind::Socket };
}

TEST(ServerOptions, WithoutArgumentsServesItsOwnFolderOnEveryChannelAndPort8543)
{
    std::string error;
    std::optional<ServerOptions> options = ParseServerOptions({}, error);
    ASSERT_TRUE(options) << error;
    // The parser leaves the folder empty instead of filling in the program's folder itself.
    EXPECT_TRUE(options->dataFolder.empty());
    EXPECT_EQ(options->config.port, 8543);
    EXPECT_EQ(options->config.channels, AllKinds());
    EXPECT_FALSE(options->initPasswords);
    const ServerFaults& faults = options->config.faults;
    EXPECT_FALSE(faults.refuseLogon || faults.dropMidPayload || faults.stall);
    EXPECT_TRUE(faults.missingPages.empty() && faults.otherDiscPages.empty());
    EXPECT_EQ(faults.testMessageBytes, 0u);
    EXPECT_EQ(faults.garbageHeaders, 0);
}

TEST(ServerOptions, ReadsEveryOption)
{
    std::string error;
    // The two --missing-page values must both be kept, and 39999999 is the highest page that
    // passes, as the refusal table below starts at 40000000. Flags such as --test-message take no
    // value, so the word after them is read as the next option.
    std::optional<ServerOptions> options = ParseServerOptions(
        { "--data", "/srv/qvro", "--port", "0", "--port-file", "/tmp/port", "--channels", "tcp,memory,tcp",
          "--refuse-logon", "--missing-page", "48", "--missing-page", "39999999", "--other-disc", "50:3",
          "--test-message", "--garbage-headers", "4", "--drop-mid-payload", "--stall", "--init-passwords" },
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->dataFolder, "/srv/qvro");
    EXPECT_EQ(options->config.port, 0);
    EXPECT_EQ(options->portFile, "/tmp/port");
    // A kind named twice counts once, at its first mention: "tcp,memory,tcp" gives socket, then
    // shared memory, and not the default order.
    EXPECT_EQ(options->config.channels, (std::vector<ChannelKind> { ChannelKind::Socket, ChannelKind::SharedMemory }));
    const ServerFaults& faults = options->config.faults;
    EXPECT_TRUE(faults.refuseLogon && faults.dropMidPayload && faults.stall && options->initPasswords);
    EXPECT_EQ(faults.missingPages, (std::set<uint32_t> { 48, 39999999 }));
    EXPECT_EQ(faults.otherDiscPages, (std::map<uint32_t, int32_t> { { 50, 3 } }));
    EXPECT_EQ(faults.testMessageBytes, 70000u);
    EXPECT_EQ(faults.garbageHeaders, 4);
}

TEST(ServerOptions, RefusesWhatItDoesNotKnow)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Several rows sit one step past a limit: 65536 for the port, 40000000 for a page, 1001 for
    // the headers. "-1" is taken as the value of --port, not as another option, so the message
    // quotes it.
    for (const Case& c : std::vector<Case> { { { "--verbose" }, "unknown option '--verbose'" },
                                             { { "/srv/qvro" }, "unknown option '/srv/qvro'" },
                                             { { "--port" }, "--port needs a value" },
                                             { { "--port", "65536" }, "--port takes a number up to 65535" },
                                             { { "--port", "-1" }, "not '-1'" },
                                             { { "--channels", "tcp,smoke" }, "not 'smoke'" },
                                             { { "--channels", "" }, "not ''" },
                                             { { "--missing-page", "40000000" }, "--missing-page takes a number" },
                                             { { "--other-disc", "50" }, "--other-disc takes PAGE:DISC" },
                                             { { "--other-disc", "50:x" }, "--other-disc takes PAGE:DISC" },
                                             { { "--garbage-headers", "1001" }, "--garbage-headers takes a number up to 1000" } }) {
        std::string error;
        EXPECT_FALSE(ParseServerOptions(c.args, error)) << c.args[0];
        // Only a part of the message is compared, so its remaining wording may change without
        // breaking the test.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

} // namespace
