// One picture file of the skins: where it lies, its size and depth, and what
// is drawn on it. The catalogue (skin_catalog.h) holds one entry per file;
// the painter (skin_painter.h) draws an entry from its style, state and
// text alone, so that a few drawing styles serve every file.
#pragma once

#include "platform/gdi/gdi_types.h"

#include <string>
#include <vector>

namespace skins {

// The folder an entry's path is relative to.
enum class SkinRoot {
    Installation,   // the installation folder
    SetupMedia,     // the installation media: Setup's source folder (Setup copies
                    // its "QvroSvr\" into the installation folder)
};

enum class SkinStyle {
    Button,        // push-button face in one of its states
    Toggle,        // latching-button face; Checked is the latched state
    Choice,        // a switch or radio choice drawn on the dialog's ground
    MenuItem,      // popup-menu item: Normal, Selected, Disabled, Checked
    Background,    // window background with an optional drag band and labels
    Band,          // caption strip, top band or side strip
    Picture,       // splash, notice, logo, placeholder, page ground
    Figure,        // a drawn figure: lens pieces, marker, image strips, bar
    Cursor,        // one plane of a cursor (picture or mask)
};

enum class SkinState { Normal, Hover, Pressed, Disabled, Checked, Selected };

// Colour families: the slate of the main window and catalogue, the paper of
// the dialogs, the night blue of the installers.
enum class SkinTheme { Main, Dialog, Setup };

// What a Figure, Cursor, Choice or Picture entry draws beyond its text.
enum class SkinShape {
    None,
    // Choice marks
    CheckBox,
    RadioDot,
    // Pictures
    Framed,          // double frame around centred text
    VerticalText,    // text down the middle, one character per row
    FramedVerticalText,
    Woodblock,       // an empty woodblock page with the text in its centre strip
    Sheet,           // plain ground only
    // Lens pieces for masked transfers: 0 bits are copied, 1 bits kept
    LensGlassMask,
    LensFrameMask,
    LensFramePicture,
    // Lens pieces for AND and OR transfers
    LensGlassWhite,
    LensHoleBlack,
    LensFrameOnBlack,
    // Bookmark marker: picture on black for OR, mask for AND
    BookmarkPicture,
    BookmarkMask,
    // Image strips of 18 x 18 pictures
    CatalogueNodes,
    NoteKinds,
    // 16 x 16 control pictures
    ToolboxPage,
    ToolboxTree,
    ToolboxMenu,
    ToolboxLens,
    // Setup's progress bar pieces
    ProgressFrame,
    ProgressSegment,
    ProgressHead,
    // Icons (colour picture and mask)
    BookIcon,
    UninstallIcon,
    // Cursors
    ArrowCursor,
    HourglassCursor,
    PointingHandCursor,
    OpenHandCursor,
    ClosedHandCursor,
    MagnifierCursor,
    CrosshairCursor,
};

// Which plane of a cursor or icon an entry is.
enum class SkinPlane { Picture, Mask };

// A text drawn on a background at a point (its top-left).
struct SkinLabel {
    int x = 0;
    int y = 0;
    std::u16string text;
};

// A resource that a module loads by number, kept beside the module.
enum class ResourceKind { None, Bitmap, Cursor, Icon };

struct ResourceId {
    ResourceKind kind = ResourceKind::None;
    std::string module;   // "folioc", "lorvane", "setup" ...
    int number = 0;
};

constexpr plat::COLORREF kNoColour = 0xFFFFFFFF;

struct SkinEntry {
    SkinRoot root = SkinRoot::Installation;
    std::string path;          // relative, '\' separated, spelled as the program names it
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;     // 1, 8 or 24
    SkinStyle style = SkinStyle::Picture;
    SkinState state = SkinState::Normal;
    SkinTheme theme = SkinTheme::Dialog;
    SkinShape shape = SkinShape::None;
    SkinPlane plane = SkinPlane::Picture;
    std::u16string text;       // label, title or lines separated by '\n'
    int band = 0;              // height of the drag band of a background
    plat::Size frame;          // the window's own size when the picture is painted larger
    plat::Rect textArea;       // where a picture's text goes; empty: the whole picture
    std::vector<SkinLabel> labels;
    plat::COLORREF face = kNoColour;   // ground colour instead of the theme's
    plat::COLORREF ink = kNoColour;    // text colour instead of the theme's
    ResourceId resource;
    std::string shows;         // what the picture shows
    std::string usedBy;        // the class or window that loads it
};

} // namespace skins
