/*
 * Turns the URL a page asks for into a page file below the installation folder, or into the reason
 * it is refused. The text is trimmed, cut at its query or fragment and sorted by scheme and
 * leading separators, and what remains becomes a path relative to that folder. ResolvePath looks
 * the path up, and the file found is then checked on disk, because the earlier checks see text
 * alone and a link could lead elsewhere. No state is kept between calls.
 */
#include "platform/html/navigation_policy.h"

#include "platform/sysroot/path_resolver.h"
#include "platform/text/ascii_case.h"
#include "platform/text/utf_conversion.h"

#include <system_error>

namespace plat {
namespace {

namespace fs = std::filesystem;

std::string_view TrimBlanks(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsSchemeCharacter(char c, bool first)
{
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

// The scheme before the first ':' that comes before any separator, in
// lower case; empty when there is none.
std::string SchemeOf(std::string_view url)
{
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {};
    size_t separator = url.find_first_of("/\\?#");
    // A separator ahead of the colon makes the colon part of a path: "a/b:c" has '/' at 1 and ':'
    // at 3, so it has no scheme. Without a separator, npos is larger than the colon's position and
    // the scheme is read.
    if (separator < colon)
        return {};
    for (size_t i = 0; i < colon; ++i) {
        if (!IsSchemeCharacter(url[i], i == 0))
            return {};
    }
    return AsciiLowered(url.substr(0, colon));
}

bool IsWebScheme(std::string_view scheme)
{
    return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "gopher" || scheme == "ws"
        || scheme == "wss" || scheme == "news" || scheme == "telnet" || scheme == "mailto";
}

bool HasParentStep(std::string_view path)
{
    size_t start = 0;
    // Looks at whole pieces between separators, so "a..b" is no parent step. `<=` also takes in an
    // empty last piece; after it, start is past size() and the loop ends.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = path.size();
        if (path.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

// `path` below `folder`, both absolute; nothing when it lies outside.
std::optional<std::string> BelowFolder(const fs::path& folder, std::string_view path)
{
    fs::path base = folder.lexically_normal();
    fs::path target = fs::path(path).lexically_normal();
    auto b = base.begin();
    auto t = target.begin();
    // Compares name by name, not as text: with the folder /opt/app, "/opt/app/Html/x.htm" gives
    // "Html/x.htm", while "/opt/application/x.htm" fails at "application" against "app".
    for (; b != base.end(); ++b, ++t) {
        if (b->empty() && std::next(b) == base.end())
            break; // a trailing separator
        if (t == target.end() || *b != *t)
            return std::nullopt;
    }
    std::string rest;
    for (; t != target.end(); ++t) {
        if (t->empty())
            continue;
        if (!rest.empty())
            rest += '/';
        rest += t->string();
    }
    return rest;
}

// Follows links in both paths before comparing them, which BelowFolder does not do. A file system
// error counts as not contained.
bool Contains(const fs::path& folder, const fs::path& file)
{
    std::error_code error;
    fs::path realFolder = fs::weakly_canonical(folder, error);
    if (error)
        return false;
    fs::path realFile = fs::weakly_canonical(file, error);
    if (error)
        return false;
    auto mismatch = std::mismatch(realFolder.begin(), realFolder.end(), realFile.begin(), realFile.end());
    // The file is inside when nothing of the folder is left unmatched, apart from the empty
    // element that a trailing separator leaves.
    for (auto it = mismatch.first; it != realFolder.end(); ++it) {
        if (!it->empty())
            return false;
    }
    return true;
}

ResolvedNavigation Refused(NavigationRefusal why)
{
    return {std::nullopt, why};
}

} // namespace

ResolvedNavigation ResolveNavigation(const fs::path& installationFolder, std::string_view currentFolder,
    std::u16string_view url)
{
    std::string text = Utf16ToUtf8(url);
    std::string_view path = TrimBlanks(text);
    path = path.substr(0, path.find_first_of("?#"));
    if (path.empty())
        return Refused(NavigationRefusal::Empty);
    if (path.find('\0') != std::string_view::npos)
        return Refused(NavigationRefusal::OutsideInstallation);

    std::string scheme = SchemeOf(path);
    if (scheme == "file") {
        path.remove_prefix(5);
        if (path.substr(0, 2) == "//") {
            // file:///abs/path: an empty host only.
            path.remove_prefix(2);
            if (path.empty() || path.front() != '/')
                return Refused(NavigationRefusal::OutsideInstallation);
        }
    } else if (scheme.size() == 1) {
        return Refused(NavigationRefusal::OutsideInstallation); // a drive letter
    } else if (!scheme.empty()) {
        return Refused(IsWebScheme(scheme) ? NavigationRefusal::WebAddress : NavigationRefusal::OtherScheme);
    }
    if (path.substr(0, 2) == "//" || path.substr(0, 2) == "\\\\")
        return Refused(NavigationRefusal::WebAddress);
    // A bare "file:" leaves nothing, and front() below needs a character. ".." is refused even
    // where the path would end up inside the folder again.
    if (path.empty() || HasParentStep(path))
        return Refused(NavigationRefusal::OutsideInstallation);

    std::string relative;
    if (path.front() == '/') {
        std::optional<std::string> below = BelowFolder(installationFolder, path);
        if (!below)
            return Refused(NavigationRefusal::OutsideInstallation);
        relative = *below;
    } else if (path.front() == '\\') {
        return Refused(NavigationRefusal::OutsideInstallation);
    } else {
        relative = currentFolder.empty() ? std::string(path) : std::string(currentFolder) + "/" + std::string(path);
    }

    std::optional<fs::path> file = ResolvePath(installationFolder, relative);
    if (!file || !Contains(installationFolder, *file))
        return Refused(NavigationRefusal::OutsideInstallation);

    // Becomes the base for the page's own relative URLs: Html/Search/Full.htm gives "Html/Search",
    // and a page directly in the installation folder gives an empty string.
    std::string folder = file->lexically_relative(installationFolder).parent_path().generic_string();
    return {PageLocation{*file, folder}, NavigationRefusal::None};
}

} // namespace plat
