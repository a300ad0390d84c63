// The markup of a roll's text file (UTF-8), one paragraph per line:
//  - empty lines and lines that start with '#' are skipped;
//  - ideographic spaces (U+3000) at the start of a line lower the paragraph
//    by one row each; one elsewhere leaves its cell empty;
//  - text in ASCII parentheses is small text (an interlinear note); notes
//    do not nest and end on their line;
//  - {X} is the character X drawn from its picture (a glyph definition);
//  - punctuation is dropped, since woodblock pages carry none; the files keep
//    it so that they read and check easily against the source text.
// Every other character must be a CJK ideograph of the BMP.
#pragma once

#include "tools/collection/collection_description.h"

#include <string>
#include <string_view>
#include <vector>

// False with a message naming the line when the markup is broken.
bool ParseRollText(std::string_view text, const std::vector<GlyphDefinition>& glyphs,
                   std::vector<Paragraph>& paragraphs, std::string& error);

// True for the punctuation the parser drops.
bool IsDroppedPunctuation(char32_t character);
