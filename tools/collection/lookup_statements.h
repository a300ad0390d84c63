// The statements of collection.txt that give the keys of the lookup lists
// (the rest of the file is read by description_loader.h):
//   strokes CHAR|STROKES RADICAL REST|FORM STROKES RADICAL REST
//        how CHAR is found by its strokes: the total, the radical and the
//        strokes beyond it, in its traditional form and in its simplified
//        FORM, e.g. "論|15 言 8|论 6 讠 4"
//   reading NAME|PINYIN|ZHUYIN
//        the reading of a book's or an author's name, one syllable per
//        character, e.g. "論語|lún yǔ|ㄌㄨㄣˊ ㄩˇ"
//   dynasty NUMBER|NAME
//        a dynasty of the authors; its number places it in time
// Each statement adds to the description, or returns false with a message.
#pragma once

#include "tools/collection/collection_description.h"

#include <string>
#include <string_view>
#include <vector>

bool ParseStrokesStatement(const std::vector<std::string_view>& fields, CollectionDescription& description,
                           std::string& error);
bool ParseReadingStatement(const std::vector<std::string_view>& fields, CollectionDescription& description,
                           std::string& error);
bool ParseDynastyStatement(const std::vector<std::string_view>& fields, CollectionDescription& description,
                           std::string& error);
