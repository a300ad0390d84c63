#include "tools/collection/frequency_version.h"

#include "platform/text/decimal.h"
#include "tools/collection/input_files.h"

#include <limits>

std::string FrequencyVersionText(uint32_t version)
{
    // As the client writes it after a download: no line end.
    return std::string(kFrequencyVersionKey) + "=" + std::to_string(version);
}

std::optional<uint32_t> ParseFrequencyVersion(std::string_view text)
{
    std::optional<uint32_t> version;
    ForEachContentLine(text, [&version](std::string_view line) {
        size_t equals = line.find('=');
        if (equals == std::string_view::npos || line.substr(0, equals) != std::string_view(kFrequencyVersionKey))
            return true;
        version = plat::ParsePlainDecimal(line.substr(equals + 1), std::numeric_limits<int32_t>::max());
        return false; // the first line of the key decides
    });
    return version;
}
