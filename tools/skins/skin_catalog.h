// Every picture file of the skins: the installation's skin folders, the
// installers' pictures on the media, and the bitmaps, cursors and icons that
// the programs and control modules load by number from the resource folder
// beside their module ("<module>.res\bitmap\<n>.bmp", "...\cursor\<n>.*",
// "...\icon\<n>.ico"). One entry per file; cursors add their hot-spot file
// and icons are written as icon files of a picture and a mask.
#pragma once

#include "tools/skins/skin_entry.h"

#include "platform/gdi/gdi_types.h"

#include <string>
#include <vector>

namespace skins {

// A cursor: a 32 x 32 picture "<n>.bmp", its mask "<n>.mask.bmp" (both
// 1-bit, in the catalogue's entries) and "<n>.hotspot", the hot spot as one
// line "x y".
struct SkinCursor {
    SkinRoot root = SkinRoot::Installation;
    std::string folder;    // "dll\plavex.res\cursor\"
    std::string module;
    int number = 0;
    SkinShape shape = SkinShape::ArrowCursor;
    plat::Point hotspot;
    std::string shows;
    std::string usedBy;

    std::string PicturePath() const { return folder + std::to_string(number) + ".bmp"; }
    std::string MaskPath() const { return folder + std::to_string(number) + ".mask.bmp"; }
    std::string HotspotPath() const { return folder + std::to_string(number) + ".hotspot"; }
};

// An icon file: one 32 x 32 image of 24 bits with its 1-bit mask.
struct SkinIcon {
    SkinRoot root = SkinRoot::Installation;
    std::string path;
    SkinShape shape = SkinShape::BookIcon;
    ResourceId resource;    // kind None for a named icon file
    std::string shows;
    std::string usedBy;
};

constexpr int kCursorSize = 32;
constexpr int kIconSize = 32;

struct SkinCatalog {
    std::vector<SkinEntry> entries;
    std::vector<SkinCursor> cursors;
    std::vector<SkinIcon> icons;
};

// The catalogue, built on first use.
const SkinCatalog& Catalog();

// The part of the catalogue that the page view control needs beside its
// module: its resource folder (toolbox picture, bookmark and mask, cursor),
// the lens pictures and the edit menu's pictures.
SkinCatalog PageViewControlSkins();

// The entry that draws one plane of an icon.
SkinEntry IconPlane(const SkinIcon& icon, SkinPlane plane);

} // namespace skins
