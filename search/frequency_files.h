// The names of the frequency table and its version file in a data folder,
// shared by the reader's table sync, the server and the sample collection.
#pragma once

inline constexpr const char* kFrequencyTableFile = "qvro.frq";
inline constexpr const char* kFrequencyVersionFile = "Version.txt";
inline constexpr const char* kFrequencyVersionKey = "FreqVersion";
