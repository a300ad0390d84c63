// What the programs and control modules load by number, written into a
// resource folder beside each module: the control modules in "dll\" of the
// installation folder, the reader beside its program in the installation
// folder, Setup and the uninstaller beside theirs on the media. Also the
// two icon files of the shortcuts.
#include "tools/skins/catalog_builder.h"

namespace skins {

namespace {

constexpr const char* kControls = "dll\\";

// The number is a parameter because it differs between the modules: 102, 101 and 1 all occur
// below.
SkinEntry& Toolbox(CatalogBuilder& b, int number, SkinShape shape)
{
    SkinEntry& e = b.AddBitmap(number, SkinStyle::Figure, 16, 16, "toolbox picture of the control");
    e.shape = shape;
    return e;
}

// Sets 8 bits per pixel explicitly; the other helpers here leave the depth at the entry's default.
SkinEntry& Placeholder(CatalogBuilder& b, int number, int width, int height, SkinShape shape, const std::u16string& text,
    const std::string& shows)
{
    SkinEntry& e = b.AddBitmap(number, SkinStyle::Picture, width, height, shows);
    e.bitsPerPixel = 8;
    e.shape = shape;
    e.text = text;
    return e;
}

// Each text needs two bitmaps, one per state, so a caller makes two calls with the same text and
// different numbers.
SkinEntry& Choice(CatalogBuilder& b, int number, SkinState state, const std::u16string& text, const std::string& shows)
{
    SkinEntry& e = b.AddBitmap(number, SkinStyle::Choice, 108, 23, shows);
    e.shape = SkinShape::RadioDot;
    e.state = state;
    e.text = text;
    return e;
}

// The height of 47 is shared by all pieces of the bar, so that segment, head and frame match; only
// the width varies.
SkinEntry& BarPiece(CatalogBuilder& b, int number, int width, SkinShape shape, const std::string& shows)
{
    SkinEntry& e = b.AddBitmap(number, SkinStyle::Figure, width, 47, shows);
    e.shape = shape;
    return e;
}

} // namespace

// ResourceFolder selects the module, and AddBitmap files its numbers under it until the next such
// call. The same number can occur in several modules, 102 for instance, so the order of the blocks
// matters. Cursor and Icon name their place and user themselves.
void AddModuleResources(CatalogBuilder& b)
{
    b.ResourceFolder(SkinRoot::Installation, kControls, "folioc", SkinTheme::Dialog, "CQvroPage, CDatumLayer");
    Toolbox(b, 102, SkinShape::ToolboxPage);
    // Picture and mask have the same 16 x 24 size, so they cover each other pixel for pixel. Black
    // around the marker and 0 on it in the mask suit the usual way of drawing: AND with the mask,
    // then OR with the picture.
    SkinEntry& mark = b.AddBitmap(203, SkinStyle::Figure, 16, 24, "bookmark marker on black");
    mark.shape = SkinShape::BookmarkPicture;
    SkinEntry& mask = b.AddBitmap(204, SkinStyle::Figure, 16, 24, "bookmark marker mask: 0 on the marker");
    mask.shape = SkinShape::BookmarkMask;
    // A mask holds only 0 or 1, so one bit per pixel is enough.
    mask.bitsPerPixel = 1;
    b.Cursor(kControls, "folioc", 208, SkinShape::CrosshairCursor, { 15, 15 }, "selection crosshair", "CQvroPage");

    b.ResourceFolder(SkinRoot::Installation, kControls, "scrivo", SkinTheme::Main, "CBTextControl, CCatalogTree");
    Toolbox(b, 101, SkinShape::ToolboxTree);
    // Three images of 18 x 18 side by side, 54 / 3 = 18, in the order the description gives. A
    // further image would widen the strip by 18.
    SkinEntry& nodes = b.AddBitmap(202, SkinStyle::Figure, 54, 18, "tree images: closed node, open node, roll");
    nodes.shape = SkinShape::CatalogueNodes;
    b.Cursor(kControls, "scrivo", 215, SkinShape::HourglassCursor, { 15, 15 }, "busy cursor", "CBTextControl");

    b.ResourceFolder(SkinRoot::Installation, kControls, "tabrel", SkinTheme::Dialog, "CBMenuControl");
    Toolbox(b, 102, SkinShape::ToolboxMenu);

    b.ResourceFolder(SkinRoot::Installation, kControls, "plavex", SkinTheme::Dialog, "CPlavexCtrl");
    Toolbox(b, 1, SkinShape::ToolboxLens);
    // The same message in three languages at one size, 171 x 400; number 212 below has its own
    // size and a frame.
    Placeholder(b, 201, 171, 400, SkinShape::VerticalText, u"本字典未收錄此字", "placeholder, traditional Chinese");
    Placeholder(b, 205, 171, 400, SkinShape::VerticalText, u"この字は辞書にない", "placeholder, Japanese");
    Placeholder(b, 206, 171, 400, SkinShape::VerticalText, u"本字典未收录此字", "placeholder, simplified Chinese");
    Placeholder(b, 212, 214, 261, SkinShape::FramedVerticalText, u"本字典未收錄此字",
        "framed placeholder of the dictionary dialog");
    // The closed and the open hand share the hotspot 16, 14, so the point does not jump when one
    // replaces the other.
    b.Cursor(kControls, "plavex", 202, SkinShape::ClosedHandCursor, { 16, 14 }, "grabbing hand while dragging",
        "CPlavexCtrl");
    b.Cursor(kControls, "plavex", 203, SkinShape::MagnifierCursor, { 15, 15 }, "magnifier in the magnifier mode",
        "CPlavexCtrl");
    // The hotspot lies near the top edge, at the fingertip, and not in the middle as for the
    // crosshair and the magnifier.
    b.Cursor(kControls, "plavex", 209, SkinShape::PointingHandCursor, { 12, 1 }, "hand in the actual-size modes",
        "CPlavexCtrl");
    b.Cursor(kControls, "plavex", 210, SkinShape::ArrowCursor, { 0, 0 }, "arrow while the lens is shown", "CPlavexCtrl");
    b.Cursor(kControls, "plavex", 211, SkinShape::OpenHandCursor, { 16, 14 }, "open hand (not loaded)", "CPlavexCtrl");

    b.ResourceFolder(SkinRoot::Installation, "", "lorvane", SkinTheme::Dialog, "CDatumTree");
    // Five images of 18 x 18 in one strip, 5 x 18 = 90. The first place is kept although it is
    // unused, which puts the category at x 18 and the correction at x 72; removing it would shift
    // all the others.
    SkinEntry& kinds = b.AddBitmap(142, SkinStyle::Figure, 90, 18,
        "notes tree images: unused, category, punctuation mark, bookmark, correction");
    kinds.shape = SkinShape::NoteKinds;
    // The number 129 stands both in the file name and in the resource identifier, and the two have
    // to change together.
    b.Icon(SkinRoot::Installation, "lorvane.res\\icon\\129.ico", SkinShape::BookIcon, { ResourceKind::Icon, "lorvane", 129 },
        "program icon", "CReaderDlg");

    b.ResourceFolder(SkinRoot::SetupMedia, "", "setup", SkinTheme::Setup, "CNotesChoiceDlg");
    // The numbers do not pair up in sequence: overwrite is 134 when chosen and 136 when not, keep
    // is 137 when chosen and 135 when not.
    Choice(b, 134, SkinState::Checked, u"覆蓋以前的筆記", "overwrite choice, chosen");
    Choice(b, 135, SkinState::Normal, u"保留以前的筆記", "keep choice, not chosen");
    Choice(b, 136, SkinState::Normal, u"覆蓋以前的筆記", "overwrite choice, not chosen");
    Choice(b, 137, SkinState::Checked, u"保留以前的筆記", "keep choice, chosen");
    // Same module and folder again; the call only changes the user recorded for the bar pieces.
    b.ResourceFolder(SkinRoot::SetupMedia, "", "setup", SkinTheme::Setup, "CInstallProgressWnd");
    BarPiece(b, 149, 8, SkinShape::ProgressSegment, "progress bar segment");
    BarPiece(b, 150, 20, SkinShape::ProgressHead, "progress bar head");
    BarPiece(b, 151, 686, SkinShape::ProgressFrame, "progress bar frame");

    b.ResourceFolder(SkinRoot::SetupMedia, "", "uninstall", SkinTheme::Setup, "CUninstallDlg");
    // Here 130 and 139 are the pictures of the choices when off, 140 and 141 the same two when on.
    Choice(b, 130, SkinState::Normal, u"全部卸載", "remove-everything choice, not chosen");
    Choice(b, 139, SkinState::Normal, u"保留筆記", "keep-notes choice, not chosen");
    Choice(b, 140, SkinState::Checked, u"全部卸載", "remove-everything choice, chosen");
    Choice(b, 141, SkinState::Checked, u"保留筆記", "keep-notes choice, chosen");
    b.Icon(SkinRoot::SetupMedia, "uninstall.res\\icon\\128.ico", SkinShape::UninstallIcon,
        { ResourceKind::Icon, "uninstall", 128 }, "program icon", "CUninstallDlg");

    // Both shortcut icons are plain files and not numbered resources of a module, so their
    // identifier is left at its default. They reuse the shapes of the reader's and the
    // uninstaller's program icons.
    b.Icon(SkinRoot::Installation, "ICON\\install.ico", SkinShape::BookIcon, {}, "icon of the program shortcut",
        "shortcuts");
    b.Icon(SkinRoot::Installation, "ICON\\install1.ico", SkinShape::UninstallIcon, {}, "icon of the uninstall shortcut",
        "shortcuts");
}

} // namespace skins
