// The page view control's pictures below the installation folder: its
// ground when no page is shown, the magnifier lens in both sets (masked
// transfers, and AND and OR transfers), and its edit menu.
#include "tools/skins/catalog_builder.h"

namespace skins {

namespace {

constexpr int kLens = 120;

struct LensPiece {
    const char* name;
    SkinShape shape;
    int bitsPerPixel;
    const char* shows;
};

} // namespace

void AddPageViewSkins(CatalogBuilder& b)
{
    b.Folder(SkinRoot::Installation, "Image\\bkgnd\\", SkinTheme::Dialog, "CQvroPage");
    SkinEntry& ground = b.Add("qvrobk1.bmp", SkinStyle::Picture, 623, 528, "empty woodblock page shown before any page");
    ground.shape = SkinShape::Woodblock;
    ground.text = u"原文及全文檢索版";

    b.Folder(SkinRoot::Installation, "image\\mag\\", SkinTheme::Dialog, "CMagnifierLens");
    constexpr LensPiece kPieces[] = {
        { "magnt01.bmp", SkinShape::LensFramePicture, 24, "lens frame picture (masked set)" },
        { "magnt02.bmp", SkinShape::LensGlassMask, 1, "lens glass mask: 0 on the glass" },
        { "magnt03.bmp", SkinShape::LensFrameMask, 1, "lens frame mask: 0 on the frame" },
        { "magmt01.bmp", SkinShape::LensGlassWhite, 24, "lens glass, white inside, black outside (AND set)" },
        { "magmt02.bmp", SkinShape::LensHoleBlack, 24, "lens hole, black on the lens, white outside (AND set)" },
        { "magmt03.bmp", SkinShape::LensFrameOnBlack, 24, "lens frame on black (OR set)" },
    };
    for (const LensPiece& piece : kPieces) {
        SkinEntry& e = b.Add(piece.name, SkinStyle::Figure, kLens, kLens, piece.shows);
        e.shape = piece.shape;
        e.bitsPerPixel = piece.bitsPerPixel;
    }

    // The edit menu's items: 1 normal, 2 selected, 3 disabled.
    b.Folder(SkinRoot::Installation, "image\\menu\\edit\\", SkinTheme::Dialog, "CQvroPage (CBitmapPopupMenu)");
    for (const auto& [base, label] : { std::pair { "selall", u"全選" }, { "unsel", u"取消選擇" }, { "copy", u"複製" },
             { "writer", u"打開寫字板" } })
        b.Faces(SkinStyle::MenuItem,
            Files(base, { { "1", SkinState::Normal }, { "2", SkinState::Selected }, { "3", SkinState::Disabled } }), 94,
            33, label, std::string("edit menu item \"") + base + "\"");
}

} // namespace skins
