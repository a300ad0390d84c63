#include "controls/pageview/markers/cell_word.h"

#include "controls/pageview/model/page_text_parser.h"

uint32_t CellWordAt(const CPageTextParser& parser, plat::Point client)
{
    const std::optional<PageCellInfo> info = parser.CellInfo(client);
    if (!info)
        return 0;
    // Rows and columns are bounded by the grid (100 rows, 50 columns), so
    // each fits its seven bits.
    const uint32_t row = static_cast<uint32_t>(info->cell & 0x7F);
    const uint32_t column = static_cast<uint32_t>((info->cell >> 8) & 0x7F);
    uint32_t word = info->character | row << 16 | column << 24;
    if (info->kind == PageCharKind::SmallLeft)
        word |= kCellWordSmallLeft;
    if (info->kind == PageCharKind::Main)
        word |= kCellWordMain;
    return word;
}
