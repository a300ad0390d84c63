/*
 * Lays out one dictionary entry at fixed pixel positions from top to bottom: the band with its
 * character, the two reading lines, then the definition at the largest size that fits. A painter
 * holds one canvas per plane and turns each grey into a choice of planes to draw on. Drawing stops
 * at the first character that fails, and the message is then fetched from the painter. The planes
 * are handed back only when everything was drawn.
 */
#include "tools/collection/dictionary_picture.h"

#include "tools/collection/page_canvas.h"

#include <algorithm>

namespace {

constexpr int kMargin = 10;
constexpr int kFrame = 3;
constexpr int kBandBottom = 200;
constexpr int kCharacterSize = 150;
constexpr int kReadingSize = 20;
constexpr int kReadingTop = kBandBottom + 14;
// Leaves room for two reading lines of 20 pixels with 8 below each, then a gap of 12: 214 + 2 * 28
// + 12 = 282.
constexpr int kTextTop = kReadingTop + 2 * (kReadingSize + 8) + 12;

// Draws on both planes (black), on the first alone (light grey) or on the
// second alone (dark grey).
class PlanePainter {
public:
    PlanePainter(DictionaryPlanes& planes, const PageFont& font, const CollectionDescription& description)
        : m_first(planes.first, font, description)
        , m_second(planes.second, font, description)
    {
    }

    enum class Grey { Black, Light, Dark };

    void Fill(Grey grey, int left, int top, int right, int bottom)
    {
        if (grey != Grey::Dark)
            m_first.Fill(left, top, right, bottom);
        if (grey != Grey::Light)
            m_second.Fill(left, top, right, bottom);
    }

    void Frame(int left, int top, int right, int bottom, int thickness)
    {
        m_first.Frame(left, top, right, bottom, thickness);
        m_second.Frame(left, top, right, bottom, thickness);
    }

    bool Character(Grey grey, const PixelBox& box, char16_t character)
    {
        // A space needs no glyph and counts as drawn; the callers still step past its box, so the
        // gap stays.
        if (character == u' ')
            return true;
        bool drawn = true;
        if (grey != Grey::Dark)
            drawn = m_first.Character(box, character, false);
        if (drawn && grey != Grey::Light)
            drawn = m_second.Character(box, character, false);
        return drawn;
    }

    // One line of readings from `left`, narrow boxes for Latin letters.
    bool Line(int left, int top, const std::vector<std::u16string>& readings)
    {
        for (const std::u16string& reading : readings) {
            for (char16_t unit : reading) {
                // For "lún" the letters l and n take 15 pixels each and ú, which is above 0x80,
                // takes 20; the next reading starts another 20 further on.
                int width = unit < 0x80 ? kReadingSize * 3 / 4 : kReadingSize;
                if (!Character(Grey::Dark, { left, top, width, kReadingSize }, unit))
                    return false;
                left += width;
            }
            left += kReadingSize;
        }
        return true;
    }

    // Dark grey characters touch the second canvas alone, so a failure there leaves the first
    // canvas without a message.
    std::string Error() const { return m_first.Error().empty() ? m_second.Error() : m_first.Error(); }

private:
    PageCanvas m_first;
    PageCanvas m_second;
};

// The largest character size at which the text fills columns of the area.
int TextSize(int width, int height, size_t length)
{
    // With the area of 378 by 215 pixels, size 40 gives 4 rows and 7 columns, so up to 28
    // characters keep that size. An empty text gets 40 too.
    for (int size = 40; size > 8; --size) {
        size_t rows = static_cast<size_t>(height / (size + size / 8));
        size_t columns = static_cast<size_t>(width / (size + size / 3));
        if (rows * columns >= length)
            return size;
    }
    // The smallest size is returned without a check that the text fits; the caller finds out while
    // placing the boxes.
    return 8;
}

} // namespace

std::optional<DictionaryPlanes> RenderDictionaryPicture(const CollectionDescription& description,
                                                        const DictionaryEntryDescription& entry, const PageFont& font,
                                                        std::string& error)
{
    const int width = kDictionaryPictureWidth;
    const int height = kDictionaryPictureHeight;
    DictionaryPlanes planes { BilevelImage(width, height), BilevelImage(width, height) };
    PlanePainter painter(planes, font, description);
    using Grey = PlanePainter::Grey;

    painter.Frame(kMargin, kMargin, width - kMargin, height - kMargin, kFrame);
    int inner = kMargin + kFrame;
    painter.Fill(Grey::Light, inner, inner, width - inner, kBandBottom);
    int bandHeight = kBandBottom - inner;
    PixelBox big { (width - kCharacterSize) / 2, inner + (bandHeight - kCharacterSize) / 2, kCharacterSize,
                   kCharacterSize };
    // The && chain skips the remaining lines after a failure, and the definition loop below then
    // does not run either.
    bool drawn = painter.Character(Grey::Black, big, entry.character)
        && painter.Line(inner + 16, kReadingTop, entry.pinyin)
        && painter.Line(inner + 16, kReadingTop + kReadingSize + 8, entry.zhuyin);

    int areaLeft = inner + 12;
    int areaRight = width - inner - 12;
    int areaHeight = height - inner - 12 - kTextTop;
    int size = TextSize(areaRight - areaLeft, areaHeight, entry.definition.size());
    int rowStep = size + size / 8;
    int columnStep = size + size / 3;
    // The same row step as in TextSize, so both agree on the grid. The minimum of 1 keeps the
    // division and remainder below defined.
    int rowsPerColumn = std::max(1, areaHeight / rowStep);
    for (size_t i = 0; drawn && i < entry.definition.size(); ++i) {
        // Fills each column downwards before moving left. At size 40, i = 5 gives column 1, row 1,
        // so the box is at left 403 - 2 * 53 = 297 and top 282 + 45 = 327.
        int column = static_cast<int>(i) / rowsPerColumn;
        int row = static_cast<int>(i) % rowsPerColumn;
        PixelBox box { areaRight - (column + 1) * columnStep, kTextTop + row * rowStep, size, size };
        // Reached only at size 8, where 23 rows and 37 columns hold 851 characters; the next one
        // would start at 403 - 38 * 10 = 23, left of 25.
        if (box.left < areaLeft) {
            error = "the entry text is too long for its picture";
            return std::nullopt;
        }
        drawn = painter.Character(Grey::Black, box, entry.definition[i]);
    }
    if (!drawn) {
        error = painter.Error();
        return std::nullopt;
    }
    return planes;
}
