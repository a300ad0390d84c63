/*
 * Walks the paragraphs of a roll once and gives every item a page, column and row. LayOutRoll
 * checks each indent and hands the paragraph to a single RollLayout, whose position carries over
 * from one paragraph to the next. Pages are opened only when a column is needed, so a roll without
 * paragraphs has none.
 */
#include "tools/collection/page_layout.h"

#include <algorithm>

namespace {

class RollLayout {
public:
    RollLayout(int columns, int rows)
        : m_columns(columns)
        , m_rows(rows)
    {
    }

    void Add(const Paragraph& paragraph)
    {
        NextColumn(paragraph.indent);
        const std::vector<TextItem>& items = paragraph.items;
        for (size_t i = 0; i < items.size();) {
            // Wraps only when another item is waiting, so a paragraph that exactly fills its
            // column leaves no empty one behind.
            if (m_row >= m_rows)
                NextColumn(paragraph.indent);
            if (items[i].textClass == TextClass::Main) {
                Place(m_row++, CellKind::Main, items[i++]);
                continue;
            }
            size_t end = i;
            while (end < items.size() && items[end].textClass == TextClass::Small)
                ++end;
            // As many notes as the rest of the column holds, two per row; the
            // right half takes the first half of them (one more when odd).
            size_t count = std::min(end - i, 2 * static_cast<size_t>(m_rows - m_row));
            size_t right = (count + 1) / 2;
            for (size_t k = 0; k < count; ++k)
                Place(m_row + static_cast<int>(k < right ? k : k - right), k < right ? CellKind::SmallRight : CellKind::SmallLeft,
                      items[i + k]);
            // The right half is never the shorter one, so its length tells how many rows the notes
            // took.
            m_row += static_cast<int>(right);
            i += count;
        }
    }

    std::vector<PageItems> Take() { return std::move(m_pages); }

private:
    void NextColumn(int indent)
    {
        ++m_column;
        if (m_pages.empty() || m_column >= m_columns) {
            m_pages.emplace_back();
            m_column = 0;
        }
        m_row = indent;
    }

    void Place(int row, CellKind kind, const TextItem& item)
    {
        m_pages.back().push_back({ m_column, row, kind, item.character, item.picture });
    }

    int m_columns;
    int m_rows;
    // No column yet; the first NextColumn opens a page and sets this to 0.
    int m_column = -1;
    int m_row = 0;
    std::vector<PageItems> m_pages;
};

} // namespace

std::optional<std::vector<PageItems>> LayOutRoll(const std::vector<Paragraph>& paragraphs, int columns, int rows,
                                                 std::string& error)
{
    RollLayout layout(columns, rows);
    for (const Paragraph& paragraph : paragraphs) {
        // Add relies on this: with an indent equal to rows, small text would find no room in any
        // new column and the loop would never advance.
        if (paragraph.indent >= rows) {
            error = "an indent of " + std::to_string(paragraph.indent) + " rows leaves no room in a column of "
                + std::to_string(rows) + " rows";
            return std::nullopt;
        }
        layout.Add(paragraph);
    }
    return layout.Take();
}
