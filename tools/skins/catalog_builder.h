// Helpers that fill the catalogue folder by folder: the folder, theme and
// user of the next entries are set once, and a face in several states is
// one call that adds one entry per file.
#pragma once

#include "tools/skins/skin_catalog.h"

#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace skins {

struct StateFile {
    std::string name;   // file name in the folder
    SkinState state;
};

// base + each suffix + ".bmp" in the given states.
std::vector<StateFile> Files(const std::string& base, std::initializer_list<std::pair<const char*, SkinState>> suffixes);
// "1", "2", "3": normal, hover, pressed.
std::vector<StateFile> PushFiles(const std::string& base);
// "1" to "4": normal, hover, pressed, disabled.
std::vector<StateFile> PushFilesWithDisabled(const std::string& base);

class CatalogBuilder {
public:
    explicit CatalogBuilder(SkinCatalog& catalog) : m_catalog(catalog) { }

    // Where, in which colours and for whom the next entries are.
    void Folder(SkinRoot root, std::string folder, SkinTheme theme, std::string usedBy);
    // The bitmap resources of a module: folder + module + ".res\bitmap\".
    void ResourceFolder(SkinRoot root, const std::string& folder, std::string module, SkinTheme theme,
        std::string usedBy);

    // One file of the current folder; the reference is valid until the next Add.
    SkinEntry& Add(const std::string& name, SkinStyle style, int width, int height, std::string shows);
    // A bitmap resource of the current module.
    SkinEntry& AddBitmap(int number, SkinStyle style, int width, int height, std::string shows);
    // The last n entries added.
    std::span<SkinEntry> LastEntries(std::size_t n);
    // One entry per file of a face.
    void Faces(SkinStyle style, const std::vector<StateFile>& files, int width, int height, const std::u16string& label,
        const std::string& shows);
    // The OK and Cancel buttons of a dialog, normal, hover and pressed.
    void OkCancel(const std::string& ok, const std::string& cancel, int width, int height);
    // A dialog background with its drag band (band 0 for none) and labels.
    SkinEntry& Background(const std::string& name, int width, int height, const std::u16string& title, int band,
        std::vector<SkinLabel> labels, std::string shows);

    void Cursor(const std::string& folder, std::string module, int number, SkinShape shape, plat::Point hotspot,
        std::string shows, std::string usedBy, SkinRoot root = SkinRoot::Installation);
    void Icon(SkinRoot root, std::string path, SkinShape shape, ResourceId resource, std::string shows,
        std::string usedBy);

private:
    SkinCatalog& m_catalog;
    SkinRoot m_root = SkinRoot::Installation;
    std::string m_folder;
    std::string m_module;
    SkinTheme m_theme = SkinTheme::Dialog;
    std::string m_usedBy;
};

// The parts of the catalogue, by who loads the pictures.
void AddMainWindowSkins(CatalogBuilder& builder);
void AddDialogSkins(CatalogBuilder& builder);
void AddPageViewSkins(CatalogBuilder& builder);
void AddInstallerSkins(CatalogBuilder& builder);
void AddModuleResources(CatalogBuilder& builder);

} // namespace skins
