// Which navigations the browser control loads: only page files below the
// installation folder. Web addresses, other schemes (the program's command
// URLs among them), absolute paths outside the folder, drive letters and
// paths with ".." are refused, and the page on screen stays.
//
// A relative URL is taken from the folder of the page that holds it; an
// absolute one ("/…/main768.htm", "file:///…") must lie below the
// installation folder. Query and fragment parts are not part of the file.
// Names are matched as plat::ResolvePath matches them (exact, then
// ignoring ASCII case), and a file reached through a link that leaves the
// folder is refused too.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

enum class NavigationRefusal { None, Empty, WebAddress, OtherScheme, OutsideInstallation };

struct PageLocation {
    std::filesystem::path file;
    // The page's folder below the installation folder, '/'-separated, empty
    // for the folder itself: the base of the page's relative URLs.
    std::string folder;
};

struct ResolvedNavigation {
    std::optional<PageLocation> page;
    NavigationRefusal refusal = NavigationRefusal::None;
};

// `currentFolder` is the folder of the page shown (PageLocation::folder).
ResolvedNavigation ResolveNavigation(const std::filesystem::path& installationFolder, std::string_view currentFolder,
    std::u16string_view url);

} // namespace plat
