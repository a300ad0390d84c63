#include "tools/collection/frequency_version.h"

#include "platform/text/decimal.h"

#include <limits>

namespace {

constexpr std::string_view kKey = "FreqVersion";

} // namespace

std::string FrequencyVersionText(uint32_t version)
{
    // As the client writes it after a download: no line end.
    return std::string(kKey) + "=" + std::to_string(version);
}

std::optional<uint32_t> ParseFrequencyVersion(std::string_view text)
{
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        size_t equals = line.find('=');
        if (equals != std::string_view::npos && line.substr(0, equals) == kKey)
            return plat::ParsePlainDecimal(line.substr(equals + 1), std::numeric_limits<int32_t>::max());
    }
    return std::nullopt;
}
