/*
 * Translates between channel kinds and their short names, both ways through one table, so a kind
 * without an entry there prints as "?" and cannot be named.
 */
#include "tools/qvroserver/channel_names.h"

namespace {

struct NamedKind {
    ChannelKind kind;
    const char* name;
};

constexpr NamedKind kNames[] = {
    { ChannelKind::SharedMemory, "memory" },
    { ChannelKind::NamedPipe, "pipe" },
    { ChannelKind::Socket, "tcp" },
};

} // namespace

const char* ChannelName(ChannelKind kind)
{
    for (const NamedKind& named : kNames)
        if (named.kind == kind)
            return named.name;
    return "?";
}

// The match is exact: "TCP" gives nothing.
std::optional<ChannelKind> ChannelKindNamed(std::string_view name)
{
    for (const NamedKind& named : kNames)
        if (name == named.name)
            return named.kind;
    return std::nullopt;
}
