/*
 * Lets litehtml measure, load and paint through the platform's device contexts, bitmaps and files.
 * Paint wraps the device context in a PaintTarget and passes its address to litehtml as the
 * drawing handle; the drawing callbacks cast it back, so they work only with a handle made that
 * way. Fonts travel as one-based indexes into m_fonts, and images are cached by their source text
 * for the current page folder. SetPage and SetViewSize supply the folder, the node list and the
 * view size that later callbacks read.
 */
#include "platform/html/layout_container.h"

#include "platform/gdi/bmp_file.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/screen.h"
#include "platform/html/html_form_fields.h"
#include "platform/html/layout_field_box.h"
#include "platform/html/layout_source.h"
#include "platform/html/master_css.h"
#include "platform/html/navigation_policy.h"
#include "platform/text/utf_conversion.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace plat {
namespace {

namespace fs = std::filesystem;

// Alpha is dropped, so a half-transparent colour paints solid. Text, backgrounds and borders test
// for zero alpha before they convert.
COLORREF ToColorRef(const litehtml::web_color& color)
{
    return RGB(color.red, color.green, color.blue);
}

// From origin and size to edges, with right and bottom exclusive: x 10, y 20, width 30, height 40
// becomes 10, 20, 40, 60.
Rect ToRect(const litehtml::position& pos)
{
    return {pos.x, pos.y, pos.x + pos.width, pos.y + pos.height};
}

// Takes the part before the first comma and strips blanks and quotes from both ends: "'Arial',
// serif" gives "Arial". A null or empty list gives an empty name.
std::u16string FirstFamily(const char* faceName)
{
    std::string_view names = faceName ? faceName : "";
    std::string_view first = names.substr(0, names.find(','));
    auto trim = [](char c) { return c == ' ' || c == '"' || c == '\'' || c == '\t'; };
    while (!first.empty() && trim(first.front()))
        first.remove_prefix(1);
    while (!first.empty() && trim(first.back()))
        first.remove_suffix(1);
    return Utf8ToUtf16(first);
}

// Characters of scripts written without spaces between words: each is a
// word of its own, so lines break between any two of them.
bool BreaksAnywhere(char32_t c)
{
    // The range from 0x20000 up can match only because split_text joins surrogate pairs before it
    // asks.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

} // namespace

// The device context of one paint and the clip rectangles litehtml sets;
// drawing under a clip goes through a device context over the same surface
// that cannot draw outside it.
class LayoutContainer::PaintTarget {
public:
    explicit PaintTarget(DC& dc) : m_dc(dc) {}

    // Each entry is already cut to the one below it, so the last entry alone is the clip in force.
    // The cached device context was made for the previous clip and has to go.
    void PushClip(const Rect& rect)
    {
        m_clips.push_back(m_clips.empty() ? rect : m_clips.back().Intersect(rect));
        m_clipped.reset();
    }

    // A pop without a matching push is tolerated. The cached device context is dropped here too,
    // since the outer clip may be larger.
    void PopClip()
    {
        if (!m_clips.empty())
            m_clips.pop_back();
        m_clipped.reset();
    }

    // Null when the clip leaves nothing to draw on.
    DC* Current()
    {
        if (m_clips.empty())
            return &m_dc;
        if (m_clipped)
            return m_clipped.get();
        const Rect& clip = m_clips.back();
        if (clip.IsEmpty())
            return nullptr;
        // Without a surface to share, or for a document device context, drawing goes to the
        // original one and the clip is not applied; only an empty clip still stops it.
        Bitmap surface = m_dc.GetCurrentBitmap();
        if (!surface || m_dc.Kind() == DcKind::Document)
            return &m_dc;
        // The clip is moved by the origin before it meets the clip box: with origin (100, 50), a
        // clip of 0, 0, 20, 20 becomes 100, 50, 120, 70. The new device context gets the same
        // origin, so callers keep their coordinates.
        Point origin = m_dc.Origin();
        Rect area = m_dc.ClipBox().Intersect(clip.Offset(origin.x, origin.y));
        if (area.IsEmpty())
            return nullptr;
        // Made on first use and kept until the next push or pop. It starts without the font and
        // colours selected earlier, which is why DrawTextAt sets them on each call.
        m_clipped = DC::CreateForSurface(surface, origin, area);
        return m_clipped.get();
    }

private:
    DC& m_dc;
    std::vector<Rect> m_clips;
    std::unique_ptr<DC> m_clipped;
};

LayoutContainer::LayoutContainer(fs::path installationFolder)
    : m_installationFolder(std::move(installationFolder))
    , m_measure(DC::CreateCompatibleDC(nullptr))
{
    // The default styles belong to the context, so they must be loaded before a document is
    // created with it.
    m_context.load_master_stylesheet(kMasterCss);
}

LayoutContainer::~LayoutContainer() = default;

// The node list is kept by pointer, not copied: it must stay alive and in the same order for as
// long as ElementOf may be called.
void LayoutContainer::SetPage(std::string pageFolder, const std::vector<std::weak_ptr<HtmlElement>>* nodes)
{
    // The cache key is the source as written in the page, and the same relative source can mean
    // another file in another folder.
    if (pageFolder != m_pageFolder)
        m_images.clear();
    m_pageFolder = std::move(pageFolder);
    m_nodes = nodes;
}

void LayoutContainer::SetViewSize(int width, int height)
{
    m_viewWidth = width;
    m_viewHeight = height;
}

void LayoutContainer::Paint(litehtml::document& document, DC& dc)
{
    PaintTarget target(dc);
    // litehtml passes no drawing handle to set_clip and del_clip, so they find the target through
    // this member. It is cleared at the end because the target is a local of this call.
    m_painting = &target;
    litehtml::position clip(0, 0, m_viewWidth, m_viewHeight);
    target.PushClip(ToRect(clip));
    // The canvas takes the root's background, else the body's, as in every
    // browser; white when neither has one.
    COLORREF canvas = RGB(255, 255, 255);
    if (litehtml::element::ptr root = document.root()) {
        const litehtml::background* background = root->get_background(true);
        // Goes on only while no visible colour has been found, and looks only at direct children
        // of the root. A background with zero alpha counts as none, even if it has an image.
        for (size_t i = 0; (!background || background->m_color.alpha == 0) && i < root->get_children_count(); ++i) {
            litehtml::element::ptr child = root->get_child(int(i));
            if (child && child->is_body())
                background = child->get_background(true);
        }
        if (background && background->m_color.alpha != 0)
            canvas = ToColorRef(background->m_color);
    }
    FillRect(target, ToRect(clip), canvas);
    // The address of the target, not of the device context, is what the drawing callbacks receive
    // as hdc.
    document.draw(reinterpret_cast<litehtml::uint_ptr>(&target), 0, 0, &clip);
    m_painting = nullptr;
}

// Walks from the box up through its parents to the nearest one that carries a node index, so a hit
// on an inner or generated box finds the element around it.
HtmlElementPtr LayoutContainer::ElementOf(const litehtml::element* box) const
{
    if (!m_nodes)
        return nullptr;
    // Holds the parent alive while box points at it, since parent() hands out a shared pointer.
    litehtml::element::ptr up;
    while (box) {
        if (const char* node = box->get_attr(kLayoutNodeAttribute)) {
            char* end = nullptr;
            unsigned long index = std::strtoul(node, &end, 10);
            // The whole value must be a number within the list; otherwise the search goes on with
            // the parent. A valid index whose element is gone ends the search with null.
            if (end != node && *end == 0 && index < m_nodes->size())
                return (*m_nodes)[index].lock();
        }
        up = box->parent();
        box = up.get();
    }
    return nullptr;
}

const LayoutContainer::FontEntry* LayoutContainer::FindFont(litehtml::uint_ptr font) const
{
    // Handles start at 1, as 0 means no font. A deleted font keeps its slot with an empty handle
    // and is refused here.
    if (font == 0 || font > m_fonts.size() || !m_fonts[font - 1].font)
        return nullptr;
    return &m_fonts[font - 1];
}

litehtml::uint_ptr LayoutContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
    litehtml::font_style italic, unsigned int decoration, litehtml::font_metrics* fm)
{
    int pixels = std::clamp(size, kMinFontPixels, kMaxFontPixels);
    FontEntry entry;
    // A negative height asks for the character height and not the cell height, as in GDI, which
    // matches a CSS font size. Underline and strikeout are left off because draw_text draws them.
    entry.font = Font::CreateFont(-pixels, 0, 0, 0, std::clamp(weight, 0, 1000),
        italic == litehtml::fontStyleItalic ? 1 : 0, 0, 0, 1, 0, 0, 0, 0, FirstFamily(faceName));
    entry.decoration = decoration;
    m_measure->SelectObject(entry.font);
    m_measure->GetTextMetrics(&entry.metrics);
    if (fm) {
        fm->ascent = entry.metrics.tmAscent;
        fm->descent = entry.metrics.tmDescent;
        fm->height = entry.metrics.tmHeight;
        // An estimate: half the ascent, but at least one pixel.
        fm->x_height = std::max(1, entry.metrics.tmAscent / 2);
        // Spaces are drawn only for decorated fonts, so that an underline runs on between the
        // words.
        fm->draw_spaces = decoration != 0;
    }
    // The size after the push is the one-based index of the new entry.
    m_fonts.push_back(std::move(entry));
    return m_fonts.size();
}

// The entry is emptied, not erased: erasing would shift the handles litehtml still holds for later
// fonts.
void LayoutContainer::delete_font(litehtml::uint_ptr font)
{
    if (font >= 1 && font <= m_fonts.size())
        m_fonts[font - 1].font.DeleteObject();
}

int LayoutContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font)
{
    const FontEntry* entry = FindFont(font);
    if (!entry || !text || !*text)
        return 0;
    m_measure->SelectObject(entry->font);
    return m_measure->GetTextExtent(Utf8ToUtf16(text)).cx;
}

// Sets font, colour and background mode each time, because any change of clip can put a different
// device context behind the target.
void LayoutContainer::DrawTextAt(PaintTarget& target, int x, int y, std::u16string_view text, const FontEntry& font,
    COLORREF color)
{
    DC* dc = target.Current();
    if (!dc || text.empty())
        return;
    dc->SelectObject(font.font);
    dc->SetTextColor(color);
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(x, y, text);
}

void LayoutContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
    litehtml::web_color color, const litehtml::position& pos)
{
    const FontEntry* entry = FindFont(font);
    if (!entry || !text || color.alpha == 0)
        return;
    auto& target = *reinterpret_cast<PaintTarget*>(hdc);
    std::u16string units = Utf8ToUtf16(text);
    DrawTextAt(target, pos.x, pos.y, units, *entry, ToColorRef(color));
    // The text is placed by the top of its cell, so the baseline lies tmAscent lower: at y 100
    // with an ascent of 13 it is 113, and the underline fills row 114.
    int baseline = pos.y + entry->metrics.tmAscent;
    if (entry->decoration & litehtml::font_decoration_underline)
        FillRect(target, {pos.x, baseline + 1, pos.right(), baseline + 2}, ToColorRef(color));
    if (entry->decoration & litehtml::font_decoration_linethrough) {
        // Two thirds of the ascent below the top, about the middle of small letters: 8 pixels down
        // for an ascent of 12.
        int middle = pos.y + entry->metrics.tmAscent * 2 / 3;
        FillRect(target, {pos.x, middle, pos.right(), middle + 1}, ToColorRef(color));
    }
}

// There are 72 points to an inch: at 96 pixels per inch, 12 points are 16 pixels. The division
// drops the fraction, so 10 points give 13.
int LayoutContainer::pt_to_px(int pt) const
{
    return pt * GetScreenInfo().logPixels / 72;
}

int LayoutContainer::get_default_font_size() const
{
    return 16;
}

const litehtml::tchar_t* LayoutContainer::get_default_font_name() const
{
    return "LW_CJK+";
}

void LayoutContainer::FillRect(PaintTarget& target, const Rect& rect, COLORREF color)
{
    DC* dc = target.Current();
    if (dc && !rect.IsEmpty())
        dc->FillRect(rect, Brush::CreateSolidBrush(color));
}

void LayoutContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker)
{
    auto& target = *reinterpret_cast<PaintTarget*>(hdc);
    Rect box = ToRect(marker.pos);
    switch (marker.marker_type) {
    case litehtml::list_style_type_none:
        return;
    // The circle is drawn as a square outline one pixel thick; the remaining marker types below
    // become a filled box.
    case litehtml::list_style_type_circle: {
        COLORREF color = ToColorRef(marker.color);
        FillRect(target, {box.left, box.top, box.right, box.top + 1}, color);
        FillRect(target, {box.left, box.bottom - 1, box.right, box.bottom}, color);
        FillRect(target, {box.left, box.top, box.left + 1, box.bottom}, color);
        FillRect(target, {box.right - 1, box.top, box.right, box.bottom}, color);
        return;
    }
    default:
        FillRect(target, box, ToColorRef(marker.color));
        return;
    }
}

// A file that is missing, too large or unreadable is cached as an empty bitmap, so it is not tried
// again on every paint.
Bitmap LayoutContainer::Image(const std::string& src)
{
    auto found = m_images.find(src);
    if (found != m_images.end())
        return found->second;
    Bitmap bitmap;
    ResolvedNavigation resolved = ResolveNavigation(m_installationFolder, m_pageFolder, Utf8ToUtf16(src));
    std::error_code error;
    if (resolved.page && fs::is_regular_file(resolved.page->file, error)
        && fs::file_size(resolved.page->file, error) <= kMaxImageFileBytes && !error)
        bitmap = LoadImageFromFile(resolved.page->file);
    // Once the cache is full, further images still load and show, but are read from disk at each
    // use.
    if (m_images.size() < kMaxImages)
        m_images.emplace(src, bitmap);
    return bitmap;
}

void LayoutContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool)
{
    if (src && *src)
        Image(src);
}

// A missing image reports 0 by 0.
void LayoutContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*, litehtml::size& sz)
{
    Bitmap bitmap = src ? Image(src) : Bitmap();
    Size size = bitmap ? bitmap.GetSize() : Size{};
    sz.width = size.cx;
    sz.height = size.cy;
}

void LayoutContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg)
{
    auto& target = *reinterpret_cast<PaintTarget*>(hdc);
    Rect area = ToRect(bg.clip_box);
    if (bg.color.alpha != 0)
        FillRect(target, area, ToColorRef(bg.color));
    if (bg.image.empty())
        return;
    Bitmap bitmap = Image(bg.image);
    if (!bitmap)
        return;
    Size own = bitmap.GetSize();
    // A size that is not positive falls back to the image's own. The check after it also keeps the
    // divisions below from dividing by zero.
    int width = bg.image_size.width > 0 ? bg.image_size.width : own.cx;
    int height = bg.image_size.height > 0 ? bg.image_size.height : own.cy;
    if (width <= 0 || height <= 0 || area.IsEmpty())
        return;
    bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
    bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
    int startX = bg.position_x;
    int startY = bg.position_y;
    // Moves the first tile back in whole steps until it starts left of the area, keeping the
    // pattern in phase: start 25, left 0 and width 10 give 25 - 30 = -5. A start already left of
    // the area stays.
    if (repeatX && startX > area.left)
        startX -= ((startX - area.left) / width + 1) * width;
    if (repeatY && startY > area.top)
        startY -= ((startY - area.top) / height + 1) * height;

    // Tiles may begin before the area and end beyond it; this clip cuts them at its edges.
    target.PushClip(area);
    DC* dc = target.Current();
    if (dc) {
        std::unique_ptr<DC> source = DC::CreateCompatibleDC(dc);
        source->SelectObject(bitmap);
        // One count serves both loops, so a tiny image over a large area stops after
        // kMaxImageTiles tiles in all and leaves the rest to the background colour.
        int tiles = 0;
        for (int y = startY; tiles < kMaxImageTiles; y += height) {
            for (int x = startX; tiles < kMaxImageTiles; x += width) {
                ++tiles;
                if (width == own.cx && height == own.cy)
                    dc->BitBlt(x, y, width, height, source.get(), 0, 0, SRCCOPY);
                else
                    dc->StretchBlt(x, y, width, height, source.get(), 0, 0, own.cx, own.cy, SRCCOPY);
                // Without repeat one tile is enough; with it, the row ends once a tile reaches the
                // right edge.
                if (!repeatX || x + width >= area.right)
                    break;
            }
            if (!repeatY || y + height >= area.bottom)
                break;
        }
    }
    target.PopClip();
}

// Every visible style is drawn as a solid bar inside the box, and rounded corners are not
// followed. Left and right come last, so their colours win where the sides meet.
void LayoutContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
    const litehtml::position& draw_pos, bool)
{
    auto& target = *reinterpret_cast<PaintTarget*>(hdc);
    Rect box = ToRect(draw_pos);
    auto shown = [](const litehtml::border& side) {
        return side.width > 0 && side.style != litehtml::border_style_none && side.style != litehtml::border_style_hidden
            && side.color.alpha != 0;
    };
    if (shown(borders.top))
        FillRect(target, {box.left, box.top, box.right, box.top + borders.top.width}, ToColorRef(borders.top.color));
    if (shown(borders.bottom))
        FillRect(target, {box.left, box.bottom - borders.bottom.width, box.right, box.bottom},
            ToColorRef(borders.bottom.color));
    if (shown(borders.left))
        FillRect(target, {box.left, box.top, box.left + borders.left.width, box.bottom}, ToColorRef(borders.left.color));
    if (shown(borders.right))
        FillRect(target, {box.right - borders.right.width, box.top, box.right, box.bottom},
            ToColorRef(borders.right.color));
}

void LayoutContainer::set_caption(const litehtml::tchar_t*) {}

// The base address is not kept: Image and import_css resolve against the folder given to SetPage.
void LayoutContainer::set_base_url(const litehtml::tchar_t*) {}

void LayoutContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

// Clicks reach the page through the document object model (hit tests of
// HtmlLayout and element.click), where handlers and anchors without HREF
// are seen too; litehtml's own mouse handling is not used.
void LayoutContainer::on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) {}

void LayoutContainer::set_cursor(const litehtml::tchar_t*) {}

// Changes only ASCII letters, one byte for another, so the UTF-8 sequences of other characters
// stay intact. Capitalize raises a letter that follows a non-letter or begins the text: "ab cd"
// becomes "Ab Cd".
void LayoutContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt)
{
    bool start = true;
    for (char& c : text) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (tt == litehtml::text_transform_uppercase || (tt == litehtml::text_transform_capitalize && start)) {
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        } else if (tt == litehtml::text_transform_lowercase) {
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
        start = !letter;
    }
}

void LayoutContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring&)
{
    // Cleared first, so that a sheet that cannot be resolved, or is larger than 1 MiB, counts as
    // an empty one.
    text.clear();
    ResolvedNavigation resolved = ResolveNavigation(m_installationFolder, m_pageFolder, Utf8ToUtf16(url));
    std::error_code error;
    if (!resolved.page || !fs::is_regular_file(resolved.page->file, error)
        || fs::file_size(resolved.page->file, error) > (1u << 20) || error)
        return;
    std::ifstream in(resolved.page->file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Clips to the plain rectangle and ignores the corner radiuses. Outside Paint there is no target
// and the call does nothing.
void LayoutContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool)
{
    if (m_painting)
        m_painting->PushClip(ToRect(pos));
}

void LayoutContainer::del_clip()
{
    if (m_painting)
        m_painting->PopClip();
}

void LayoutContainer::get_client_rect(litehtml::position& client) const
{
    client = litehtml::position(0, 0, m_viewWidth, m_viewHeight);
}

std::shared_ptr<litehtml::element> LayoutContainer::create_element(const litehtml::tchar_t* tag_name,
    const litehtml::string_map&, const std::shared_ptr<litehtml::document>& doc)
{
    std::string_view tag = tag_name ? tag_name : "";
    // The names are compared exactly, in lower case. For other tags the null result lets litehtml
    // create its own element.
    if (tag == "input" || tag == "select" || tag == "textarea" || tag == "object")
        return std::make_shared<LayoutFieldBox>(doc, *this);
    return nullptr;
}

void LayoutContainer::get_media_features(litehtml::media_features& media) const
{
    ScreenInfo screen = GetScreenInfo();
    media.type = litehtml::media_type_screen;
    // Width and height are those of the view, so media queries follow SetViewSize, while the
    // device values come from the screen.
    media.width = m_viewWidth;
    media.height = m_viewHeight;
    media.device_width = screen.width;
    media.device_height = screen.height;
    media.color = 8;
    media.color_index = 256;
    media.monochrome = 0;
    media.resolution = screen.logPixels;
}

void LayoutContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const
{
    language = "zh";
    culture = "zh-TW";
}

// Passes words and blanks on in text order, each blank by itself: "ab 漢字" gives the word "ab", a
// space, then "漢" and "字" as two words.
void LayoutContainer::split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
    const std::function<void(const litehtml::tchar_t*)>& on_space)
{
    std::u16string units = Utf8ToUtf16(text ? text : "");
    std::u16string word;
    auto flush = [&] {
        if (!word.empty()) {
            on_word(Utf16ToUtf8(word).c_str());
            word.clear();
        }
    };
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        size_t length = 1;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair into one code point: 0xD840 and 0xDC00 give 0x10000 + 0x10000
            // + 0 = 0x20000. A lone surrogate stays a single unit.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            length = 2;
        }
        std::u16string_view unit(units.data() + i, length);
        // Skips the second half of a pair; the loop itself adds the other step.
        i += length - 1;
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
            // The word gathered so far must go out before the blank, or the order would be lost.
            flush();
            on_space(Utf16ToUtf8(unit).c_str());
        } else if (BreaksAnywhere(c)) {
            flush();
            on_word(Utf16ToUtf8(unit).c_str());
        } else {
            word += unit;
        }
    }
    // Text that does not end in a blank still has its last word waiting here.
    flush();
}

// Draws only what is inside the content box: the mark, the arrow or the text. Without a valid font
// a checkbox or radio button still shows its mark, but other fields stay empty.
void LayoutContainer::DrawField(litehtml::uint_ptr hdc, const HtmlElement& element, const litehtml::position& content,
    litehtml::uint_ptr font)
{
    auto& target = *reinterpret_cast<PaintTarget*>(hdc);
    const FontEntry* entry = FindFont(font);
    Rect box = ToRect(content);
    FieldKind kind = FieldKindOf(element);
    if (kind == FieldKind::None || kind == FieldKind::Hidden || box.IsEmpty())
        return;
    target.PushClip(box);
    if (kind == FieldKind::Checkbox || kind == FieldKind::Radio) {
        if (IsChecked(element))
            FillRect(target, {box.left + 3, box.top + 3, box.right - 3, box.bottom - 3}, RGB(0, 0, 0));
    } else if (entry) {
        std::u16string text;
        if (kind == FieldKind::Select) {
            std::vector<HtmlElement*> options = SelectOptions(element);
            int index = SelectedIndex(element);
            // A negative index means no option is selected, and the text stays empty.
            if (index >= 0)
                text = OptionText(*options[size_t(index)]);
            int arrow = std::min(16, box.Width());
            FillRect(target, {box.right - arrow, box.top, box.right, box.bottom}, RGB(0xEC, 0xE9, 0xD8));
            int cx = box.right - arrow / 2;
            int cy = box.top + box.Height() / 2;
            // Four rows of 7, 5, 3 and 1 pixels, each one lower, form a triangle that points down.
            for (int row = 0; row < 4; ++row)
                FillRect(target, {cx - 3 + row, cy - 2 + row, cx + 4 - row, cy - 1 + row}, RGB(0, 0, 0));
            // Swaps the clip for one without the arrow, so long text cannot run over it. One push
            // is still open, as for the other kinds, and the final PopClip matches it.
            target.PopClip();
            target.PushClip({box.left, box.top, box.right - arrow, box.bottom});
        } else if (kind == FieldKind::Password) {
            // One asterisk for each UTF-16 unit, so a character outside the basic plane shows two.
            text.assign(FieldValue(element).size(), u'*');
        } else {
            text = FieldValue(element);
        }
        // Centres the line: a box 20 high with text 16 high starts 2 lower. Text taller than the
        // box starts at the top, so its beginning stays visible.
        int y = box.top + std::max(0, (box.Height() - entry->metrics.tmHeight) / 2);
        if (kind == FieldKind::TextArea)
            y = box.top;
        int x = box.left + 1;
        if (kind == FieldKind::Button) {
            m_measure->SelectObject(entry->font);
            // A caption wider than its button starts at the left edge and is cut on the right.
            x = box.left + std::max(0, (box.Width() - m_measure->GetTextExtent(text).cx) / 2);
        }
        DrawTextAt(target, x, y, text, *entry, RGB(0, 0, 0));
    }
    target.PopClip();
}

} // namespace plat
