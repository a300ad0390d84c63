/*
 * Picks a subcommand by its name and hands it the remaining arguments; the value it returns
 * becomes the exit code. Subcommands enter themselves in one shared table through the constructor
 * of a static object, before main runs, so main names none of them.
 */
#include "tools/inspect/command.h"

#include <cstdio>
#include <cstring>

namespace {

std::vector<const InspectCommand*>& Commands()
{
    // A function-local table, so that registration from other files' static
    // objects works whatever the order of static initialisation.
    static std::vector<const InspectCommand*> commands;
    return commands;
}

void PrintUsage()
{
    std::fprintf(stderr, "usage: qvro-inspect COMMAND ARGS...\n");
    for (const InspectCommand* command : Commands())
        std::fprintf(stderr, "  %s %s\n", command->m_name, command->m_usage);
}

} // namespace

InspectCommand::InspectCommand(const char* name, const char* usage, InspectRunner run)
    : m_name(name)
    , m_usage(usage)
    , m_run(run)
{
    // The table keeps the bare pointer, so a command object must live as long as the program.
    Commands().push_back(this);
}

const std::vector<const InspectCommand*>& AllInspectCommands()
{
    return Commands();
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintUsage();
        return 2;
    }
    // The first match wins, so a second command with the same name would not be reached.
    for (const InspectCommand* command : Commands()) {
        if (std::strcmp(command->m_name, argv[1]) == 0)
            return command->m_run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "qvro-inspect: unknown command '%s'\n", argv[1]);
    PrintUsage();
    return 2;
}
