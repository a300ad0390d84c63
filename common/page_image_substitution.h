// Page images are stored with every byte substituted (common/format_keys).
// These undo the substitution before the TIFF is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Replaces every byte of the buffer by its plain value.
void UndoPageImageSubstitution(uint8_t* bytes, size_t count);

// The plain bytes of a substituted page image; the source stays as it is.
std::vector<uint8_t> UndoPageImageSubstitutionCopy(const uint8_t* bytes, size_t count);
