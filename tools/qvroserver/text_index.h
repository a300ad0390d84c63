// The searchable text of the collection: for every roll, its main text and
// its small text (interlinear notes) as two streams of characters in the
// order of their running numbers, each character with the page it stands
// on. Running numbers go on through a roll, so a match may run from one
// page onto the next. Built once from the plain page-text records of the
// page store; pictures of characters take no running number and are not
// searchable.
#pragma once

#include "tools/collection/collection_data.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

enum class TextStream { Main = 0, Small = 1 };
inline constexpr int kTextStreamCount = 2;

struct IndexedChar {
    char16_t character = 0;
    uint32_t page = 0;
    int32_t runningNumber = 0;
};

struct RollText {
    int roll = 0; // catalogue numbers
    int book = 0;
    std::array<std::vector<IndexedChar>, kTextStreamCount> streams; // by TextStream
};

// The running numbers a page holds in one stream, first to last.
struct RunningSpan {
    int32_t first = 0;
    int32_t last = 0;
};

class TextIndex {
public:
    // Nothing with a message when a page's plain record does not parse.
    static std::optional<TextIndex> Build(const CollectionData& data, std::string& error);

    // In roll order.
    const std::vector<RollText>& Rolls() const { return m_rolls; }
    std::optional<RunningSpan> PageSpan(uint32_t page, TextStream stream) const;

private:
    std::vector<RollText> m_rolls;
    std::map<uint32_t, std::array<std::optional<RunningSpan>, kTextStreamCount>> m_spans;
};
