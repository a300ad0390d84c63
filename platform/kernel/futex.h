// Waiting on a 32-bit word in memory shared between processes. The kernel
// keeps no state for a waiter beyond its own sleep, so a process that dies
// while it waits leaves nothing behind that could block another one.
#pragma once

#include "platform/kernel/timeout.h"

#include <cstdint>

namespace plat::detail {

// Sleeps while *word still holds expected, until woken or the deadline
// passes. Returns false only when the deadline has passed; a true return may
// be spurious, so the caller checks its condition again.
bool FutexWait(std::uint32_t* word, std::uint32_t expected, const Deadline& deadline);

// Wakes every process and thread sleeping on the word.
void FutexWakeAll(std::uint32_t* word);

} // namespace plat::detail
