// Substitution boxes S1 to S8 of CAST-128.
#pragma once

#include <array>
#include <cstdint>

extern const std::array<std::array<uint32_t, 256>, 8> kCast128SBoxes;
