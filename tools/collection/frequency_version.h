// The version file of the frequency table, "Version.txt" beside "qvro.frq":
// the line "FreqVersion=N", read as the client reads it (the first line
// whose text before its first '=' is exactly the key; '#' starts a comment).
#pragma once

#include "search/frequency_files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::string FrequencyVersionText(uint32_t version);

// Nothing when the key is missing or its value is not a plain number.
std::optional<uint32_t> ParseFrequencyVersion(std::string_view text);
