/*
 * Builds the skin catalog from short calls that share a current context. Folder or ResourceFolder
 * sets the root, folder, theme and user, and the entries added after it take these over until the
 * next such call. Add creates the plain entry, and AddBitmap, Faces and Background fill in what is
 * special to theirs. Cursor and Icon take their place as arguments and neither read nor change the
 * context.
 */
#include "tools/skins/catalog_builder.h"

#include <algorithm>

namespace skins {

// Makes one file per suffix, in the order given: base "ok" with suffix "1" gives "ok1.bmp".
std::vector<StateFile> Files(const std::string& base, std::initializer_list<std::pair<const char*, SkinState>> suffixes)
{
    std::vector<StateFile> files;
    for (const auto& [suffix, state] : suffixes)
        files.push_back({ base + suffix + ".bmp", state });
    return files;
}

std::vector<StateFile> PushFiles(const std::string& base)
{
    return Files(base, { { "1", SkinState::Normal }, { "2", SkinState::Hover }, { "3", SkinState::Pressed } });
}

std::vector<StateFile> PushFilesWithDisabled(const std::string& base)
{
    return Files(base, { { "1", SkinState::Normal }, { "2", SkinState::Hover }, { "3", SkinState::Pressed },
                           { "4", SkinState::Disabled } });
}

void CatalogBuilder::Folder(SkinRoot root, std::string folder, SkinTheme theme, std::string usedBy)
{
    m_root = root;
    m_folder = std::move(folder);
    // Otherwise bitmaps in a plain folder would carry the module of an earlier ResourceFolder.
    m_module.clear();
    m_theme = theme;
    m_usedBy = std::move(usedBy);
}

void CatalogBuilder::ResourceFolder(SkinRoot root, const std::string& folder, std::string module, SkinTheme theme,
    std::string usedBy)
{
    // The path is put together while module still has its text, and Folder clears m_module. The
    // module can therefore be stored only afterwards.
    Folder(root, folder + module + ".res\\bitmap\\", theme, std::move(usedBy));
    m_module = std::move(module);
}

// The returned reference points into a vector, so it holds only until the next entry is added.
// Callers set further fields at once and then let it go.
SkinEntry& CatalogBuilder::Add(const std::string& name, SkinStyle style, int width, int height, std::string shows)
{
    SkinEntry entry;
    entry.root = m_root;
    // Joined without a separator, so the folder must already end in one, as the path from
    // ResourceFolder does.
    entry.path = m_folder + name;
    entry.width = width;
    entry.height = height;
    entry.style = style;
    entry.theme = m_theme;
    entry.shows = std::move(shows);
    entry.usedBy = m_usedBy;
    m_catalog.entries.push_back(std::move(entry));
    return m_catalog.entries.back();
}

// The file is named by its resource number: 101 gives "101.bmp". The module is the one set by
// ResourceFolder, or empty after a plain Folder.
SkinEntry& CatalogBuilder::AddBitmap(int number, SkinStyle style, int width, int height, std::string shows)
{
    SkinEntry& entry = Add(std::to_string(number) + ".bmp", style, width, height, std::move(shows));
    entry.resource = { ResourceKind::Bitmap, m_module, number };
    return entry;
}

// Lets a caller adjust entries it has just added. The span, like the reference from Add, must not
// be used after another entry is added.
std::span<SkinEntry> CatalogBuilder::LastEntries(std::size_t n)
{
    std::vector<SkinEntry>& all = m_catalog.entries;
    // Asking for more than there are gives the whole catalog; without this the start would lie
    // before the first entry.
    n = std::min(n, all.size());
    return { all.data() + (all.size() - n), n };
}

void CatalogBuilder::Faces(SkinStyle style, const std::vector<StateFile>& files, int width, int height,
    const std::u16string& label, const std::string& shows)
{
    for (const StateFile& file : files) {
        // A reference, so the state and the label go to the entry in the catalog and not to a
        // copy.
        SkinEntry& entry = Add(file.name, style, width, height, shows);
        entry.state = file.state;
        entry.text = label;
    }
}

// Adds six entries: normal, hover and pressed for OK, then the same three for Cancel.
// LastEntries(6) covers them straight after this call.
void CatalogBuilder::OkCancel(const std::string& ok, const std::string& cancel, int width, int height)
{
    Faces(SkinStyle::Button, PushFiles(ok), width, height, u"確定", "OK button");
    Faces(SkinStyle::Button, PushFiles(cancel), width, height, u"取消", "Cancel button");
}

SkinEntry& CatalogBuilder::Background(const std::string& name, int width, int height, const std::u16string& title,
    int band, std::vector<SkinLabel> labels, std::string shows)
{
    SkinEntry& entry = Add(name, SkinStyle::Background, width, height, std::move(shows));
    entry.text = title;
    entry.band = band;
    entry.labels = std::move(labels);
    return entry;
}

// One cursor becomes two catalog entries, the picture and then the mask, plus one record in the
// list of cursors.
void CatalogBuilder::Cursor(const std::string& folder, std::string module, int number, SkinShape shape,
    plat::Point hotspot, std::string shows, std::string usedBy, SkinRoot root)
{
    // module is copied here, not moved, because it goes into both the folder and the module field.
    SkinCursor cursor { root, folder + module + ".res\\cursor\\", module, number, shape, hotspot, std::move(shows),
        std::move(usedBy) };
    for (SkinPlane plane : { SkinPlane::Picture, SkinPlane::Mask }) {
        SkinEntry entry;
        entry.root = root;
        entry.path = plane == SkinPlane::Picture ? cursor.PicturePath() : cursor.MaskPath();
        entry.width = kCursorSize;
        entry.height = kCursorSize;
        // Picture and mask are separate planes of one bit per pixel.
        entry.bitsPerPixel = 1;
        entry.style = SkinStyle::Cursor;
        entry.shape = shape;
        entry.plane = plane;
        // Both planes name the same resource, and the plane field tells them apart.
        entry.resource = { ResourceKind::Cursor, cursor.module, number };
        entry.shows = cursor.shows + (plane == SkinPlane::Picture ? " (picture)" : " (mask)");
        entry.usedBy = cursor.usedBy;
        m_catalog.entries.push_back(std::move(entry));
    }
    // Moved only after the loop, which still reads the paths and texts from it.
    m_catalog.cursors.push_back(std::move(cursor));
}

// Icons go to a list of their own, so they don't count in LastEntries.
void CatalogBuilder::Icon(SkinRoot root, std::string path, SkinShape shape, ResourceId resource, std::string shows,
    std::string usedBy)
{
    m_catalog.icons.push_back({ root, std::move(path), shape, std::move(resource), std::move(shows), std::move(usedBy) });
}

} // namespace skins
