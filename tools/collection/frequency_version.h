// The version file of the frequency table, "Version.txt" beside "qvro.frq":
// the line "FreqVersion=N", read as the client reads it (the first line
// whose text before its first '=' is exactly the key; '#' starts a comment).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kFrequencyTableFile = "qvro.frq";
inline constexpr const char* kFrequencyVersionFile = "Version.txt";

std::string FrequencyVersionText(uint32_t version);

// Nothing when the key is missing or its value is not a plain number.
std::optional<uint32_t> ParseFrequencyVersion(std::string_view text);
