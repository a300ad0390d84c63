// The channel kinds by the names that the command line and the log give
// them: memory, pipe and tcp.
#pragma once

#include "search/vel_comm_kind.h"

#include <optional>
#include <string_view>

const char* ChannelName(ChannelKind kind);
std::optional<ChannelKind> ChannelKindNamed(std::string_view name);
