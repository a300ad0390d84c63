// Window backgrounds and bands. A background is the theme's ground in a
// dark outline with a gold inner rule; a drag band across its top carries
// the window's title, and its labels name the controls placed on it. When
// the window paints a larger area than it shows, the decoration follows
// the window's own size and the rest is plain ground. A band is a shaded
// strip: a caption with its title, the main window's top band (a title
// band over the tool-button ground) or a plain side strip.
#include "tools/skins/skin_colours.h"
#include "tools/skins/skin_styles.h"
#include "tools/skins/skin_text.h"

#include <algorithm>

namespace skins {

namespace {

// A caption strip with its title at the left, kept left of titleRight.
void DrawTitleBand(SkinCanvas& canvas, const plat::Rect& strip, std::u16string_view title, int titleRight,
    const SkinColours& k)
{
    canvas.VerticalGradient(strip, k.bandLight, k.band);
    canvas.Fill({ strip.left, strip.bottom - 1, strip.right, strip.bottom }, k.dark);
    canvas.Fill({ strip.left, strip.top, strip.right, strip.top + 1 }, Blend(k.bandLight, k.light, 0.3));
    if (title.empty())
        return;
    int h = strip.Height();
    if (h < 24) {
        DrawInBox(canvas, Inset(strip, 1), title, { std::max(h - 4, 9), 700, k.title });
        return;
    }
    // A small cinnabar seal before the title.
    int seal = std::min(h / 2, 14);
    int sy = strip.top + (h - seal) / 2;
    canvas.Fill({ strip.left + 10, sy, strip.left + 10 + seal, sy + seal }, k.accent);
    canvas.Frame({ strip.left + 10, sy, strip.left + 10 + seal, sy + seal }, k.gold);
    plat::Rect box { strip.left + 18 + seal, strip.top + 2, std::min(strip.right - 8, titleRight), strip.bottom - 2 };
    DrawInBox(canvas, box, title, { std::clamp(h / 2, 10, 18), 700, k.title }, TextAlign::Left);
}

} // namespace

void DrawBackgroundStyle(SkinCanvas& canvas, const SkinEntry& entry)
{
    const SkinColours& k = ColoursOf(entry.theme);
    plat::COLORREF ground = entry.face != kNoColour ? entry.face : k.ground;
    canvas.Fill(canvas.Bounds(), ground);
    plat::Rect window = entry.frame.cx > 0 ? plat::Rect { 0, 0, entry.frame.cx, entry.frame.cy } : canvas.Bounds();

    int body = 0;
    if (entry.band > 0) {
        DrawTitleBand(canvas, { 0, 0, window.right, entry.band }, entry.text, window.right, k);
        body = entry.band;
    } else if (!entry.text.empty()) {
        DrawInBox(canvas, { 16, 10, window.right - 16, 34 }, entry.text, { 16, 700, k.ink }, TextAlign::Left);
        canvas.Fill({ 16, 36, window.right - 16, 37 }, k.gold);
    }
    // The body's rules: a shade panel line and a gold rule inside the outline.
    canvas.Frame({ 4, body + 4, window.right - 4, window.bottom - 4 }, k.gold);
    canvas.Frame({ 6, body + 6, window.right - 6, window.bottom - 6 }, k.groundShade);
    canvas.Frame(window, k.dark);

    for (const SkinLabel& label : entry.labels)
        DrawAt(canvas, label.x, label.y, label.text, { 12, 400, k.ink });
}

void DrawBandStyle(SkinCanvas& canvas, const SkinEntry& entry)
{
    const SkinColours& k = ColoursOf(entry.theme);
    plat::Rect all = canvas.Bounds();
    int titleRight = entry.textArea.IsEmpty() ? all.right : entry.textArea.right;
    if (entry.text.empty() && all.Width() < all.Height()) {
        // A side strip: ground between a light and a dark edge.
        canvas.Fill(all, k.ground);
        canvas.Fill({ 0, 0, 1, all.bottom }, k.light);
        canvas.Fill({ all.right - 1, 0, all.right, all.bottom }, k.dark);
        return;
    }
    if (entry.band > 0 && entry.band < all.Height()) {
        // A title band over the ground of a row of tool buttons.
        DrawTitleBand(canvas, { 0, 0, all.right, entry.band }, entry.text, titleRight, k);
        plat::Rect tools { 0, entry.band, all.right, all.bottom };
        canvas.VerticalGradient(tools, Blend(k.ground, k.light, 0.2), k.groundShade);
        canvas.Fill({ 0, entry.band, all.right, entry.band + 1 }, k.light);
        canvas.Fill({ 0, all.bottom - 1, all.right, all.bottom }, k.dark);
        return;
    }
    DrawTitleBand(canvas, all, entry.text, titleRight, k);
}

} // namespace skins
