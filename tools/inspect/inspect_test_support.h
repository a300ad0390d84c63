// Test helper (included by the subcommands' tests only): runs the built
// qvro-inspect program with one subcommand, and checks a table of the
// subcommand's refusals.
#pragma once

#include "tools/fixtures/run_program.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

inline ProgramResult RunInspect(const char* command, const std::vector<std::string>& args)
{
    std::vector<std::string> all = { command };
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(QVRO_INSPECT_PROGRAM, all);
}

struct InspectRefusal {
    std::vector<std::string> args;
    int exitCode;
    const char* message; // what standard error must tell
};

// Runs every case and checks its exit code and message; `alsoCheck` gets
// each case with its result for what the subcommand must not have written.
template<typename AlsoCheck>
void ExpectRefusals(const char* command, std::span<const InspectRefusal> cases, AlsoCheck alsoCheck)
{
    for (const InspectRefusal& c : cases) {
        ProgramResult result = RunInspect(command, c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
        EXPECT_NE(result.standardError.find(c.message), std::string::npos) << result.standardError;
        alsoCheck(c, result);
    }
}
