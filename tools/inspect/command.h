// A subcommand of qvro-inspect. Each subcommand lives in its own file and
// registers itself with a static InspectCommand object:
//
//   static InspectCommand s_command{"tiff2pbm", "IN OUT [--substituted]", RunTiffToPbm};
//
// The runner gets the arguments after the subcommand name and returns the
// process exit code (0 on success); it prints its own error text to stderr.
#pragma once

#include <string>
#include <vector>

using InspectRunner = int (*)(const std::vector<std::string>& args);

struct InspectCommand {
    InspectCommand(const char* name, const char* usage, InspectRunner run);

    const char* m_name;
    const char* m_usage;
    InspectRunner m_run;
};

const std::vector<const InspectCommand*>& AllInspectCommands();
