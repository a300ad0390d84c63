// Push and latching button faces, and the switch and radio choices. A face
// is a raised, softly shaded bevel with its label centred; hover adds a gold
// outline, pressed and latched faces are sunken (latched ones in cinnabar),
// disabled ones are flat with a grey label. Tall narrow faces carry
// their label vertically. A face colour given by the entry (the colour
// pattern buttons) replaces the state's colour; latching then shows as a
// cinnabar frame.
#include "tools/skins/skin_colours.h"
#include "tools/skins/skin_styles.h"
#include "tools/skins/skin_text.h"

#include <algorithm>

namespace skins {

namespace {

struct FaceColours {
    plat::COLORREF face;
    plat::COLORREF ink;
};

// A face given by the entry wins over every state, so its hover, pressed and disabled pictures
// keep that colour and only the ink may be set beside it.
FaceColours ColoursFor(const SkinEntry& entry, const SkinColours& k)
{
    if (entry.face != kNoColour)
        return { entry.face, entry.ink != kNoColour ? entry.ink : k.ink };
    switch (entry.state) {
    case SkinState::Hover:
        return { k.faceHover, k.ink };
    case SkinState::Pressed:
        return { k.facePressed, k.ink };
    case SkinState::Checked:
    case SkinState::Selected:
        return { k.accent, k.accentInk };
    case SkinState::Disabled:
        return { k.faceDisabled, k.inkDisabled };
    case SkinState::Normal:
        break;
    }
    return { k.face, k.ink };
}

void DrawLabel(SkinCanvas& canvas, const plat::Rect& box, const SkinEntry& entry, plat::COLORREF ink, TextAlign align)
{
    // The 6 gives back the 3 pixels that DrawButtonStyle takes off at top and bottom: a face 30
    // high has a box of 24, and LabelHeight(30) gives 16.
    TextInk text { LabelHeight(box.Height() + 6), 400, ink };
    // Vertical once the box is more than one and a half times as tall as wide, in whole numbers:
    // 20 x 30 stays horizontal (60 against 60), 20 x 31 turns (62 against 60). The width then
    // limits the character height.
    if (2 * box.Height() > 3 * box.Width()) {
        text.height = std::min(box.Width(), 18);
        DrawVertical(canvas, box, entry.text, text);
    } else {
        DrawInBox(canvas, box, entry.text, text, align);
    }
}

} // namespace

// Eleven twentieths of the face, rounded down: 24 gives 13. Faces up to 18 high get 10, and those
// from 33 up get 18.
int LabelHeight(int faceHeight) { return std::clamp(faceHeight * 11 / 20, 10, 18); }

void DrawButtonStyle(SkinCanvas& canvas, const SkinEntry& entry)
{
    const SkinColours& k = ColoursOf(entry.theme);
    FaceColours c = ColoursFor(entry, k);
    // Selected shares the cinnabar of Checked in ColoursFor but is drawn raised.
    bool sunken = entry.state == SkinState::Pressed || entry.state == SkinState::Checked;
    bool flat = entry.state == SkinState::Disabled;
    plat::Rect all = canvas.Bounds();

    // For a disabled face both ends of the gradient are the same colour, which leaves it plain.
    plat::COLORREF top = flat ? c.face : sunken ? Blend(c.face, k.dark, 0.2) : Blend(c.face, k.light, 0.45);
    canvas.VerticalGradient(all, top, c.face);
    canvas.Frame(all, k.dark);
    if (!flat) {
        plat::COLORREF shade = Blend(c.face, k.dark, 0.55);
        // Swapping the light and shaded edges is what makes the face look sunken.
        canvas.Bevel(Inset(all, 1), sunken ? shade : k.light, sunken ? k.light : shade);
    }
    if (entry.state == SkinState::Hover)
        canvas.Frame(Inset(all, 2), k.gold);
    // A given face hides the latched colour, so two nested frames show the state. They come after
    // the bevel because the outer one covers it.
    if (entry.state == SkinState::Checked && entry.face != kNoColour) {
        canvas.Frame(Inset(all, 1), k.accent);
        canvas.Frame(Inset(all, 2), k.accent);
    }

    // Three pixels clear the outline, the bevel and the inner frame. A sunken face moves its label
    // one pixel down and right with it.
    plat::Rect box = Inset(all, 3);
    if (sunken)
        box = box.Offset(1, 1);
    DrawLabel(canvas, box, entry, c.ink, TextAlign::Centre);
}

void DrawChoiceStyle(SkinCanvas& canvas, const SkinEntry& entry)
{
    const SkinColours& k = ColoursOf(entry.theme);
    plat::COLORREF ground = entry.face != kNoColour ? entry.face : k.ground;
    // An entry has a single state, so a disabled choice is drawn without its mark.
    bool on = entry.state == SkinState::Checked;
    canvas.Fill(canvas.Bounds(), ground);

    int h = canvas.Height();
    // The mark shrinks on low pictures: 20 high gives 13 at y 3, 14 high gives 10 at y 2.
    int size = std::min(13, h - 4);
    int x = 4;
    int y = (h - size) / 2;
    if (entry.shape == SkinShape::RadioDot) {
        double r = size / 2.0;
        // Painted from large to small, each disc leaving a rim of the last: radii 6.5, 5.5 and 3
        // for a mark of 13.
        canvas.FillDisc(x + r, y + r, r, k.dark);
        canvas.FillDisc(x + r, y + r, r - 1, plat::RGB(255, 255, 255));
        if (on)
            canvas.FillDisc(x + r, y + r, r - 3.5, k.accent);
    } else {
        canvas.Fill({ x, y, x + size, y + size }, plat::RGB(255, 255, 255));
        canvas.Frame({ x, y, x + size, y + size }, k.dark);
        if (on) {
            // Two strokes one pixel apart make the tick thicker.
            for (int d = 0; d < 2; ++d) {
                canvas.Line(x + 3, y + 6 + d, x + 5, y + 8 + d, k.accent);
                canvas.Line(x + 5, y + 8 + d, x + size - 3, y + 3 + d, k.accent);
            }
        }
    }
    // A chosen label stands out in cinnabar on paper, in gold on dark grounds.
    plat::COLORREF chosen = entry.theme == SkinTheme::Dialog ? k.accent : k.title;
    plat::COLORREF ink = entry.state == SkinState::Disabled ? k.inkDisabled : on ? chosen : k.ink;
    DrawLabel(canvas, { x + size + 6, 1, canvas.Width() - 2, h - 1 }, entry, ink, TextAlign::Left);
}

void DrawMenuItemStyle(SkinCanvas& canvas, const SkinEntry& entry)
{
    const SkinColours& k = ColoursOf(entry.theme);
    int w = canvas.Width();
    int h = canvas.Height();
    // The tick below spans x 6 to 16 and so stays inside the gutter; the text starts at 28.
    constexpr int kGutter = 22;
    bool selected = entry.state == SkinState::Selected;

    canvas.Fill(canvas.Bounds(), selected ? k.accent : k.ground);
    canvas.Fill({ 0, 0, kGutter, h }, selected ? Blend(k.accent, k.dark, 0.35) : k.groundShade);
    canvas.Fill({ 0, h - 1, w, h }, k.groundShade);
    if (selected)
        canvas.Frame(canvas.Bounds(), k.gold);
    if (entry.state == SkinState::Checked) {
        int cy = h / 2;
        for (int d = 0; d < 2; ++d) {
            canvas.Line(6, cy - 1 + d, 9, cy + 2 + d, k.accent);
            canvas.Line(9, cy + 2 + d, 16, cy - 5 + d, k.accent);
        }
    }

    plat::Rect box { kGutter + 6, 1, w - 4, h - 1 };
    TextInk ink { std::clamp(h * 2 / 5, 12, 16), 400, selected ? k.accentInk : k.ink };
    if (entry.state == SkinState::Disabled) {
        // The light copy goes first, one pixel down and right, so that the grey text drawn over it
        // looks engraved.
        ink.colour = k.light;
        DrawInBox(canvas, box.Offset(1, 1), entry.text, ink, TextAlign::Left);
        ink.colour = k.inkDisabled;
    }
    DrawInBox(canvas, box, entry.text, ink, TextAlign::Left);
}

} // namespace skins
