/*
 * Turns the catalogue into text in two forms: a flat listing with a line per entry, cursor and
 * icon, and Markdown tables of numbered resources grouped by module. The listing streams straight
 * out in catalogue order. The tables take two passes, because a module's rows come from three
 * separate lists: the first pass gathers rows under their module, the second prints the finished
 * groups.
 */
#include "tools/skins/skin_listing.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace skins {

namespace {

const char* RootName(SkinRoot root) { return root == SkinRoot::SetupMedia ? "media" : "installation"; }

std::string SizeText(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }

// The cells of one table line. The hot spot is filled for cursors alone; bitmaps and icons pass an
// empty string, which prints as a blank last cell.
struct Row {
    std::string resource;
    std::string file;
    std::string size;
    int bits;
    std::string shows;
    std::string hotspot;
};

struct Module {
    std::string name;
    SkinRoot root;
    std::vector<Row> rows;
};

// Matches on the name alone, so the root given with a module's first row stands for the whole
// group in the heading. The result refers into the vector, and a later push_back may move its
// elements: use it at once, as the callers do, and don't hold it across another call.
Module& ModuleOf(std::vector<Module>& modules, const std::string& name, SkinRoot root)
{
    auto it = std::find_if(modules.begin(), modules.end(), [&](const Module& m) { return m.name == name; });
    if (it != modules.end())
        return *it;
    // New modules go to the end, so the sections come out in the order in which the modules first
    // appear.
    modules.push_back({ name, root, {} });
    return modules.back();
}

} // namespace

const char* StyleName(SkinStyle style)
{
    switch (style) {
    case SkinStyle::Button:
        return "button";
    case SkinStyle::Toggle:
        return "toggle";
    case SkinStyle::Choice:
        return "choice";
    case SkinStyle::MenuItem:
        return "menu item";
    case SkinStyle::Background:
        return "background";
    case SkinStyle::Band:
        return "band";
    case SkinStyle::Picture:
        return "picture";
    case SkinStyle::Figure:
        return "figure";
    case SkinStyle::Cursor:
        return "cursor";
    }
    // Reached only by a value outside the enum. With no default in the switch, a compiler can warn
    // when a new style lacks its case.
    return "?";
}

std::string CatalogListing(const SkinCatalog& catalog)
{
    std::ostringstream out;
    for (const SkinEntry& e : catalog.entries)
        out << RootName(e.root) << '\t' << e.path << '\t' << SizeText(e.width, e.height) << '\t' << e.bitsPerPixel
            << '\t' << StyleName(e.style) << '\t' << e.shows << '\t' << e.usedBy << '\n';
    // A hot-spot file has no size or depth, so dashes hold those two columns and the line keeps
    // the seven fields of an entry's line. The coordinates stand where an entry says what it
    // shows: x 3 and y 5 give "3 5".
    for (const SkinCursor& c : catalog.cursors)
        out << RootName(c.root) << '\t' << c.HotspotPath() << "\t-\t-\thot spot\t" << c.hotspot.x << ' ' << c.hotspot.y
            << '\t' << c.usedBy << '\n';
    for (const SkinIcon& i : catalog.icons)
        out << RootName(i.root) << '\t' << i.path << '\t' << SizeText(kIconSize, kIconSize) << "\t24+1\ticon\t" << i.shows
            << '\t' << i.usedBy << '\n';
    return out.str();
}

std::string ResourceTableMarkdown(const SkinCatalog& catalog)
{
    std::vector<Module> modules;
    for (const SkinEntry& e : catalog.entries) {
        // Cursors and icons get their rows from their own lists below, which lets a picture and
        // its mask share one row.
        if (e.resource.kind != ResourceKind::Bitmap)
            continue;
        ModuleOf(modules, e.resource.module, e.root)
            .rows.push_back({ "bitmap " + std::to_string(e.resource.number), e.path, SizeText(e.width, e.height),
                e.bitsPerPixel, e.shows, "" });
    }
    for (const SkinCursor& c : catalog.cursors) {
        std::string n = std::to_string(c.number);
        // The picture is given with its full path, the two companions by file name only: number 7
        // adds "7.mask.bmp, 7.hotspot".
        ModuleOf(modules, c.module, c.root)
            .rows.push_back({ "cursor " + n, c.PicturePath() + ", " + n + ".mask.bmp, " + n + ".hotspot",
                SizeText(kCursorSize, kCursorSize), 1, c.shows,
                std::to_string(c.hotspot.x) + ", " + std::to_string(c.hotspot.y) });
    }
    for (const SkinIcon& i : catalog.icons) {
        if (i.resource.kind != ResourceKind::Icon)
            continue;
        ModuleOf(modules, i.resource.module, i.root)
            .rows.push_back({ "icon " + std::to_string(i.resource.number), i.path, SizeText(kIconSize, kIconSize), 24,
                i.shows + " (with a 1-bit mask)", "" });
    }

    std::ostringstream out;
    for (const Module& m : modules) {
        out << "### " << m.name << " (below the " << (m.root == SkinRoot::SetupMedia ? "media folder" : "installation folder")
            << ")\n\n";
        out << "| resource | file | size | bits | shows | hot spot |\n";
        out << "|---|---|---|---|---|---|\n";
        for (const Row& r : m.rows)
            out << "| " << r.resource << " | `" << r.file << "` | " << r.size << " | " << r.bits << " | " << r.shows
                << " | " << r.hotspot << " |\n";
        // The blank line ends the Markdown table before the next module's heading.
        out << '\n';
    }
    return out.str();
}

} // namespace skins
