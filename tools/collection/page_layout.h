// Lays the paragraphs of a roll out on the grid of a woodblock page:
// columns from the right (column 0) to the left, rows from the top. Every
// paragraph starts a new column and keeps its indent in each column it
// fills; small text fills two half columns, the right one first, as far
// down as the column reaches, and goes on in the next column.
#pragma once

#include "tools/collection/collection_description.h"

#include <optional>
#include <string>
#include <vector>

enum class CellKind { Main, SmallRight, SmallLeft };

struct PlacedItem {
    int column = 0;
    int row = 0;
    CellKind kind = CellKind::Main;
    char32_t character = 0;
    bool picture = false;
};

// One page: its items in reading order.
using PageItems = std::vector<PlacedItem>;

// The pages of the roll; nothing when an indent leaves no room in a column.
std::optional<std::vector<PageItems>> LayOutRoll(const std::vector<Paragraph>& paragraphs, int columns, int rows,
                                                 std::string& error);
