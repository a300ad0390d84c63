#include "platform/sysroot/path_resolver.h"

#include "platform/text/ascii_case.h"

#include <string>
#include <vector>

namespace plat {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The components of a relative path, or nothing when the path is refused.
std::optional<std::vector<std::string_view>> SplitRelative(std::string_view relative)
{
    if (!relative.empty() && IsSeparator(relative.front()))
        return std::nullopt;
    std::vector<std::string_view> components;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = start;
        while (end < relative.size() && !IsSeparator(relative[end]))
            ++end;
        std::string_view component = relative.substr(start, end - start);
        if (component == "..")
            return std::nullopt;
        if (component.find(':') != std::string_view::npos || component.find('\0') != std::string_view::npos)
            return std::nullopt;
        if (!component.empty() && component != ".")
            components.push_back(component);
        start = end + 1;
    }
    return components;
}

// The entry of folder whose name is component, exactly or ignoring ASCII
// case; nothing when there is none.
std::optional<std::string> FindEntry(const std::filesystem::path& folder, std::string_view component)
{
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(folder / std::string(component), error)))
        return std::string(component);

    std::optional<std::string> best;
    // Iterate with error codes: a folder that vanishes or cannot be read
    // ends the search instead of throwing.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (EqualsAsciiNoCase(name, component) && (!best || name < *best))
            best = std::move(name);
    }
    return best;
}

} // namespace

std::optional<std::filesystem::path> ResolvePath(const std::filesystem::path& base, std::string_view relative)
{
    std::optional<std::vector<std::string_view>> components = SplitRelative(relative);
    if (!components)
        return std::nullopt;

    std::filesystem::path result = base;
    bool on_disk = true;
    for (std::string_view component : *components) {
        if (on_disk) {
            if (std::optional<std::string> found = FindEntry(result, component)) {
                result /= *found;
                continue;
            }
            on_disk = false;
        }
        result /= std::string(component);
    }
    return result;
}

} // namespace plat
