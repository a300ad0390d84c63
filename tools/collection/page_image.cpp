/*
 * Draws a planned page as a bilevel picture, either a cover or a half-leaf of text.
 * WoodblockGeometry turns the image size and the page's grid into pixel positions, and GeometryOf
 * builds it for the renderer and for the two box functions alike, so the boxes they report match
 * what is drawn. A text page gets its frame and rules first, then the strip, then its characters.
 * Once a piece of text cannot be drawn, no more text is tried, and the caller gets the canvas's
 * error instead of an image.
 */
#include "tools/collection/page_image.h"

#include "tools/collection/page_canvas.h"

#include <algorithm>

namespace {

// Where everything of a text page lies, in pixels.
struct WoodblockGeometry {
    // The columns and a strip three quarters of a column wide together fill the text area. At 720
    // by 1080 with 3 columns and 4 rows, margin is 36, thick 4 and thin 1, so the area runs from
    // 41 to 679 across and from 41 to 1039 down; pitch is 638 / 3.75, about 170.1, strip about
    // 127.6 and rowPitch 249.5.
    WoodblockGeometry(int width, int height, int columns, int rows, bool stripAtLeft)
        : columns(columns)
        , stripAtLeft(stripAtLeft)
    {
        margin = width / 20;
        thick = std::max(2, width / 150);
        thin = std::max(1, width / 400);
        int pad = thick + thin;
        left = margin + pad;
        right = width - margin - pad;
        top = margin + pad;
        bottom = height - margin - pad;
        pitch = (right - left) / (columns + 0.75);
        strip = 0.75 * pitch;
        rowPitch = static_cast<double>(bottom - top) / rows;
    }

    // Right edge of column c (0 is the rightmost text column).
    int ColumnRight(int c) const { return static_cast<int>(right - (stripAtLeft ? 0 : strip) - c * pitch); }
    // The same expression as ColumnRight(c + 1), so neighbouring columns round to one shared edge.
    int ColumnLeft(int c) const { return static_cast<int>(right - (stripAtLeft ? 0 : strip) - (c + 1) * pitch); }
    int RowTop(int r) const { return static_cast<int>(top + r * rowPitch); }
    int StripLeft() const { return stripAtLeft ? left : static_cast<int>(right - strip); }
    int StripRight() const { return stripAtLeft ? static_cast<int>(left + strip) : right; }

    // Centres a square in the item's cell, or in half its width for small text. The square is
    // smaller than the cell, which keeps it clear of the rules. With pitch 170.1 and rowPitch
    // 249.5, main text gets 149 pixels and a note 78.
    PixelBox Cell(const PlacedItem& item) const
    {
        double cellLeft = ColumnLeft(item.column);
        double width = pitch;
        if (item.kind != CellKind::Main) {
            width = pitch / 2;
            if (item.kind == CellKind::SmallRight)
                cellLeft += width;
        }
        double size = std::min(width, rowPitch) * (item.kind == CellKind::Main ? 0.88 : 0.92);
        double cellTop = top + item.row * rowPitch;
        return { static_cast<int>(cellLeft + (width - size) / 2), static_cast<int>(cellTop + (rowPitch - size) / 2),
                 static_cast<int>(size), static_cast<int>(size) };
    }

    int columns;
    bool stripAtLeft;
    int margin, thick, thin;
    int left, right, top, bottom; // the text area inside the frame
    double pitch, strip, rowPitch;
};

void DrawFrame(PageCanvas& canvas, const WoodblockGeometry& g, int width, int height)
{
    canvas.Frame(g.margin, g.margin, width - g.margin, height - g.margin, g.thick);
    std::vector<int> rules;
    // The step at c == columns adds the left edge of the last column.
    for (int c = 0; c <= g.columns; ++c)
        rules.push_back(g.ColumnRight(c));
    rules.push_back(g.StripLeft());
    rules.push_back(g.StripRight());
    // Positions at the edge of the text area are left out, as the frame closes it there. The other
    // rules run on by thin at both ends, to where the thick part of the pad begins.
    for (int x : rules)
        if (x > g.left + g.thin && x < g.right - g.thin)
            canvas.Fill(x - g.thin / 2, g.top - g.thin, x - g.thin / 2 + g.thin, g.bottom + g.thin);
}

// The black fish-tail mark: a band across the strip with a notch below.
void DrawFishTail(PageCanvas& canvas, int left, int right, int top)
{
    int height = (right - left) / 2;
    int notchStart = height * 2 / 5;
    double centre = (left + right) / 2.0;
    for (int y = 0; y < height; ++y) {
        // Half the width of the gap in this row: none down to notchStart, then growing until only
        // the outer tips are black. A mark 125 wide has height 62 and notchStart 24; in its last
        // row the notch is about 60.9, which leaves two pixels on either side.
        double notch = y < notchStart ? 0 : (right - left) / 2.0 * (y - notchStart) / (height - notchStart);
        for (int x = left; x < right; ++x)
            if (std::abs(x + 0.5 - centre) >= notch)
                canvas.Fill(x, top + y, x + 1, top + y + 1);
    }
}

bool DrawStrip(PageCanvas& canvas, const WoodblockGeometry& g, const BookDescription& book, const PlannedPage& page)
{
    int left = g.StripLeft() + g.thin;
    int right = g.StripRight() - g.thin;
    int width = right - left;
    int height = g.bottom - g.top;
    // Either the width or the length of the name sets the size: in a strip 125 by 998, two
    // characters get min(78, 129) = 78 and four get min(78, 64) = 64.
    int nameSize = std::min(width * 5 / 8, height * 26 / 100 / static_cast<int>(book.name.size()));
    PixelBox box { left + (width - nameSize) / 2, g.top + height / 25, nameSize, nameSize };
    if (!canvas.Text(box, nameSize + nameSize / 12, book.name))
        return false;
    DrawFishTail(canvas, left, right, g.top + height * 29 / 100);

    int size = width / 2;
    box = { left + (width - size) / 2, g.top + height * 36 / 100, size, size };
    std::u16string rollText = u"卷" + ChineseNumber(page.rollInBook);
    if (!canvas.Text(box, size + size / 8, rollText))
        return false;
    box.top = g.top + height * 70 / 100;
    return canvas.Text(box, size + size / 8, ChineseNumber(page.leaf));
}

WoodblockGeometry GeometryOf(const PlannedPage& page, int width, int height)
{
    return WoodblockGeometry(width, height, page.columns, page.rows, page.Side() == kSideA);
}

} // namespace

PixelBox PageCellBox(const PlannedPage& page, const PlacedItem& item, int width, int height)
{
    return GeometryOf(page, width, height).Cell(item);
}

PixelBox PageStripBox(const PlannedPage& page, int width, int height)
{
    WoodblockGeometry g = GeometryOf(page, width, height);
    return { g.StripLeft(), g.top, g.StripRight() - g.StripLeft(), g.bottom - g.top };
}

std::u16string ChineseNumber(int number)
{
    static constexpr char16_t kDigits[] = u"〇一二三四五六七八九";
    if (number < 1 || number > 999)
        return u"";
    std::u16string text;
    int hundreds = number / 100, tens = number / 10 % 10, ones = number % 10;
    if (hundreds) {
        text += kDigits[hundreds];
        text += u'百';
        // A zero is written only between hundreds and ones: 105 is 一百〇五, but 100 is 一百.
        if (tens == 0 && ones != 0)
            text += u'〇';
    }
    if (tens) {
        // A leading ten drops its 一: 10 is 十, while 110 is 一百一十.
        if (tens != 1 || hundreds)
            text += kDigits[tens];
        text += u'十';
    }
    if (ones)
        text += kDigits[ones];
    return text;
}

std::optional<BilevelImage> RenderCover(const CollectionDescription& description, const BookDescription& book,
                                        const PageFont& font, int width, int height, std::string& error)
{
    BilevelImage image(width, height);
    PageCanvas canvas(image, font, description);
    int margin = width / 16;
    int thick = std::max(2, width / 90);
    int thin = std::max(1, width / 300);
    canvas.Frame(margin, margin, width - margin, height - margin, thick);
    int inner = margin + 3 * thick;
    canvas.Frame(inner, inner, width - inner, height - inner, thin);

    int areaHeight = height - 2 * inner;
    int length = static_cast<int>(book.name.size());
    // With steps a tenth larger than the character, even a long name takes at most about 79
    // percent of the inner height. At 720 by 1080 areaHeight is 942: two characters get 158 pixels
    // each, six get 113.
    int size = std::min(width * 22 / 100, areaHeight * 72 / 100 / length);
    int step = size + size / 10;
    PixelBox box { (width - size) / 2, inner + (areaHeight - step * length) / 2, size, size };
    bool drawn = canvas.Text(box, step, book.name);

    std::u16string byline = book.dynasty + book.author;
    int small = width * 6 / 100;
    // Starts two characters in from the inner frame, which leaves one character's width free to
    // the right of the byline.
    box = { width - inner - small * 2, inner + areaHeight / 10, small, small };
    drawn = drawn && canvas.Text(box, small + small / 6, byline);
    if (!drawn) {
        error = canvas.Error();
        return std::nullopt;
    }
    return image;
}

std::optional<BilevelImage> RenderPageImage(const CollectionDescription& description, const CollectionPlan& plan,
                                            const PlannedPage& page, const PageFont& font, std::string& error,
                                            int width, int height)
{
    const BookDescription& book = *plan.Book(page.book).description;
    if (page.kind == PageKind::Cover)
        return RenderCover(description, book, font, width, height, error);

    BilevelImage image(width, height);
    PageCanvas canvas(image, font, description);
    WoodblockGeometry geometry = GeometryOf(page, width, height);
    DrawFrame(canvas, geometry, width, height);
    bool drawn = DrawStrip(canvas, geometry, book, page);
    for (const PlacedItem& item : page.items)
        if (drawn && item.character != kBlankCell)
            drawn = canvas.Character(geometry.Cell(item), item.character, item.picture);
    if (!drawn) {
        error = canvas.Error();
        return std::nullopt;
    }
    return image;
}
