/*
 * Keeps the notes of a page, draws them and finds the one under a click. Load and AddAndDraw fill
 * m_items; Draw and HitTest walk it in order and read each item's Type and Position words, whose
 * layout depends on the kind. Bookmarks are placed in page units and need the bitmaps and window
 * size from Setup, while punctuation and corrections are placed by cell and need the text page
 * from SetTextPage. Drawing a correction also replaces the character in that page.
 */
#include "controls/pageview/markers/datum_layer.h"

#include "controls/pageview/markers/punctuation_table.h"
#include "controls/pageview/model/page_grid.h"
#include "controls/pageview/model/page_render_settings.h"
#include "controls/pageview/model/page_text_parser.h"
#include "controls/pageview/model/scoped_dc_state.h"

#include "platform/gdi/gdi_constants.h"

#include <algorithm>
#include <string>

namespace {

// The face and weight punctuation marks are drawn in, whatever the page
// font is: the signs must stand out from the characters.
constexpr char16_t kPunctuationFace[] = u"LW_CJK+";
constexpr int32_t kPunctuationWeight = plat::FW_EXTRABOLD;

uint32_t KindWord(const DatumItem& item) { return static_cast<uint32_t>(item.Type); }
// Only the low half names the kind; for punctuation the high half holds the index of the sign.
uint32_t LowKind(const DatumItem& item) { return KindWord(item) & 0xFFFF; }
bool IsKind(const DatumItem& item, DatumKind kind) { return LowKind(item) == static_cast<uint32_t>(kind); }
uint32_t PositionWord(const DatumItem& item) { return static_cast<uint32_t>(item.Position); }

// The cell of a point as the markers store it: column << 8 | row, with
// 0x80 for small text in the left half when `withLeftHalf` is set.
std::optional<uint32_t> MarkerCellAt(const CPageTextParser& parser, plat::Point client, bool withLeftHalf)
{
    const std::optional<PageCellInfo> info = parser.CellInfo(client);
    if (!info)
        return std::nullopt;
    // Column 3, row 5 gives 0x0305, or 0x0385 for small text in the left half. Rows stay below
    // 0x80, so the flag cannot collide with them.
    uint32_t cell = static_cast<uint32_t>(info->cell) & 0xFFFF;
    if (withLeftHalf && info->kind == PageCharKind::SmallLeft)
        cell |= 0x80;
    return cell;
}

// A memory device context holding a module bitmap; null when it is missing.
std::unique_ptr<plat::DC> HoldBitmap(const plat::Bitmap& bitmap)
{
    if (!bitmap)
        return nullptr;
    std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(bitmap);
    return dc;
}

} // namespace

void CDatumLayer::Setup(const plat::Rect& windowRect, const plat::ResourceModule& resources)
{
    m_window = windowRect;
    const plat::Bitmap mask = resources.LoadBitmap(kBookmarkMaskId);
    const plat::Bitmap picture = resources.LoadBitmap(kBookmarkPictureId);
    // Released before the check, so a missing bitmap leaves no picture at all instead of one from
    // an earlier Setup.
    Release();
    if (!mask || !picture)
        return;
    m_maskDc = HoldBitmap(mask);
    m_pictureDc = HoldBitmap(picture);
    // Only where both cover the picture is it drawn.
    const plat::Size p = picture.GetSize();
    const plat::Size m = mask.GetSize();
    m_pictureSize = { std::min(p.cx, m.cx), std::min(p.cy, m.cy) };
}

void CDatumLayer::SetTextPage(CPageTextParser* parser, const CPageRenderSettings* settings)
{
    // Only the pointers are stored, so both objects must stay alive for as long as they are set
    // here.
    m_parser = parser;
    m_settings = settings;
}

void CDatumLayer::Load(const DatumItem* items, size_t count)
{
    // Cleared first, so a null `items` empties the layer whatever `count` says.
    m_items.clear();
    if (items)
        m_items.assign(items, items + count);
}

void CDatumLayer::AddAndDraw(plat::DC& dc, const DatumItem& item)
{
    // CanAdd is not asked here: the limit applies to placing by click, and a note the host has
    // already stored still joins.
    m_items.push_back(item);
    DrawOne(dc, plat::Rect { 0, 0, m_window.Width(), m_window.Height() }, item, false);
}

void CDatumLayer::Draw(plat::DC& dc, const plat::Rect& rect, bool imagePage)
{
    for (const DatumItem& item : m_items)
        DrawOne(dc, rect, item, imagePage);
}

void CDatumLayer::Release()
{
    m_pictureDc.reset();
    m_maskDc.reset();
    m_pictureSize = {};
}

bool CDatumLayer::HasTextPage() const
{
    return m_parser && m_settings && m_parser->HasPage();
}

void CDatumLayer::DrawOne(plat::DC& dc, const plat::Rect& rect, const DatumItem& item, bool imagePage)
{
    const uint32_t position = PositionWord(item);
    // Tested before the page checks because a bookmark needs no text cells and is drawn on image
    // pages too.
    if (IsKind(item, DatumKind::Bookmark)) {
        DrawBookmark(dc, rect, position);
        return;
    }
    if (imagePage || !HasTextPage())
        return;
    if (IsKind(item, DatumKind::Punctuation))
        DrawPunctuation(dc, KindWord(item) >> 16, position);
    else if (IsKind(item, DatumKind::Correction))
        DrawCorrection(dc, position);
}

void CDatumLayer::DrawBookmark(plat::DC& dc, const plat::Rect& rect, uint32_t position) const
{
    if (!m_pictureDc || !m_maskDc || m_pictureSize.cx <= 0 || m_pictureSize.cy <= 0)
        return;
    const int64_t bx = position & 0xFFFF;
    const int64_t by = position >> 16;
    // Page units to pixels: x 50 in an 800 pixel window gives 50 * 800 / 400 = 100, the centre of
    // the picture.
    const int x = static_cast<int>(bx * m_window.Width() / kPageUnitsWide);
    const int y = static_cast<int>(by * m_window.Height() / kPageUnitsHigh);
    // A picture near the left or top edge is moved inside; one past the right or bottom edge is
    // cut by the intersection below.
    const int left = std::max(x - m_pictureSize.cx / 2, 0);
    const int top = std::max(y - m_pictureSize.cy / 2, 0);
    const plat::Rect area
        = plat::Rect { left, top, left + m_pictureSize.cx, top + m_pictureSize.cy }.Intersect(rect);
    if (area.IsEmpty())
        return;
    // Where the visible part starts inside the picture: if `rect` cuts off the first 10 columns,
    // sx is 10.
    const int sx = area.left - left;
    const int sy = area.top - top;
    // Combined off screen and copied back in one piece: the page under the
    // mask's black goes, the picture (drawn on black) is painted in.
    std::unique_ptr<plat::DC> work = plat::DC::CreateCompatibleDC(&dc);
    // Made compatible with `dc`, not `work`: a new memory context starts out monochrome, and the
    // copy would lose its colours.
    work->SelectObject(plat::CreateCompatibleBitmap(dc, area.Width(), area.Height()));
    // GDI uses these colours when it copies a monochrome bitmap to a colour one: 0 bits turn black
    // and 1 bits white, as the AND step needs.
    work->SetTextColor(plat::RGB(0, 0, 0));
    work->SetBkColor(plat::RGB(255, 255, 255));
    work->BitBlt(0, 0, area.Width(), area.Height(), &dc, area.left, area.top, plat::SRCCOPY);
    work->BitBlt(0, 0, area.Width(), area.Height(), m_maskDc.get(), sx, sy, plat::SRCAND);
    work->BitBlt(0, 0, area.Width(), area.Height(), m_pictureDc.get(), sx, sy, plat::SRCPAINT);
    dc.BitBlt(area.left, area.top, area.Width(), area.Height(), work.get(), 0, 0, plat::SRCCOPY);
}

void CDatumLayer::DrawPunctuation(plat::DC& dc, uint32_t index, uint32_t position)
{
    const std::optional<char16_t> sign = PunctuationSign(index);
    if (!sign)
        return;
    const CPageGrid& grid = m_parser->Grid();
    // 0x0305 means row 5, column 3. Bit 7 is left out of the row.
    const int32_t row = static_cast<int32_t>(position & 0x7F);
    const int32_t column = static_cast<int32_t>((position >> 8) & 0xFF);
    const std::optional<plat::Rect> cell = grid.CellRect(row, column, CellKind::Main);
    if (!cell)
        return;
    const int32_t height = grid.FontHeight(true) - 2;
    if (height <= 0)
        return;

    int x = (cell->left + cell->right) / 2;
    int y = cell->top;
    switch (PlaceOfPunctuation(index)) {
    case PunctuationPlace::TopRight:
        // Three quarters of the way across: a cell from 100 to 140 gives 105 + 25 = 130.
        x = cell->right * 3 / 4 + cell->left / 4;
        break;
    case PunctuationPlace::Centre:
        y = (cell->top + cell->bottom) / 2;
        break;
    case PunctuationPlace::TopCentre:
        break;
    }
    ScopedDcState state(dc);
    dc.SelectObject(m_fonts.Get(height, kPunctuationWeight, 0, kPunctuationFace));
    dc.SetTextColor(kPunctuationColour);
    dc.SetBkMode(plat::TRANSPARENT);
    dc.TextOut(x, y, std::u16string(1, *sign));
}

void CDatumLayer::DrawCorrection(plat::DC& dc, uint32_t position)
{
    // Laid out like a cell word, except that the column takes bits 24-31, so bit 31 is no
    // main-text flag here. 0x03854E5F puts U+4E5F in column 3, row 5, left half.
    const int32_t row = static_cast<int32_t>((position >> 16) & 0x7F);
    const int32_t column = static_cast<int32_t>((position >> 24) & 0xFF);
    const bool leftHalf = (position & (1u << 23)) != 0;
    const char16_t character = static_cast<char16_t>(position & 0xFFFF);
    m_parser->ReplaceCharacter(dc, row, column, leftHalf, character, *m_settings);
}

bool CDatumLayer::Matches(const DatumItem& item, int px, int py, plat::Point client, bool imagePage) const
{
    const uint32_t position = PositionWord(item);
    if (!imagePage && IsKind(item, DatumKind::Punctuation)) {
        if (!m_parser)
            return false;
        const std::optional<uint32_t> cell = MarkerCellAt(*m_parser, client, false);
        // Bit 7 is ignored on both sides, so a click in either half of the cell finds the mark.
        return cell && (position & 0x7F) == (*cell & 0x7F) && (position & 0xFF00) == (*cell & 0xFF00);
    }
    if (!imagePage && KindWord(item) == static_cast<uint32_t>(DatumKind::Correction)) {
        if (!m_parser)
            return false;
        const std::optional<uint32_t> cell = MarkerCellAt(*m_parser, client, true);
        // The upper half of the word has the form MarkerCellAt returns, left-half flag included:
        // 0x0385 matches a click on the small left text but not 0x0305, its right neighbour.
        return cell && position >> 16 == *cell;
    }
    if (!IsKind(item, DatumKind::Bookmark))
        return false;
    // The bookmark's point in page units against the picture's size in
    // pixels: a generous target around the picture.
    const int64_t bx = position & 0xFFFF;
    const int64_t by = position >> 16;
    const int64_t w = m_pictureSize.cx;
    const int64_t h = m_pictureSize.cy;
    // The target is two pictures wide and slides at the edge without shrinking: with w = 20, a
    // bookmark at 50 is hit from 30 to 70, one at 10 from 0 to 40.
    const int64_t ex = std::max<int64_t>(bx - w, 0);
    const int64_t ey = std::max<int64_t>(by - h, 0);
    return ex <= px && px <= ex + 2 * w && ey <= py && py <= ey + 2 * h;
}

std::optional<int32_t> CDatumLayer::HitTest(int px, int py, int clientX, int clientY, bool imagePage) const
{
    // The first match in list order wins, so among overlapping markers the one added earliest is
    // chosen.
    for (const DatumItem& item : m_items) {
        if (Matches(item, px, py, { clientX, clientY }, imagePage))
            return item.DatumID;
    }
    return std::nullopt;
}
