// A small collection for the tests of the page forms: one book of a 3 x 4
// grid whose roll holds main text, an empty cell, notes and pictures of a
// composed form, laid out on a cover and two text pages (sides a and b).
#pragma once

#include "tools/collection/collection_plan.h"

#include <gtest/gtest.h>

inline constexpr char32_t kTestForm = U'\U00020BB7';

inline CollectionDescription TestDescription()
{
    CollectionDescription d;
    d.freqVersion = 2;
    d.glyphs.push_back({ kTestForm, U'吉', GlyphArrangement::Above, U'土', U'口', 45 });
    BookDescription book;
    book.name = u"千字文";
    book.author = u"周興嗣";
    book.dynasty = u"梁";
    book.section = 1;
    book.columns = 3;
    book.rows = 4;
    RollDescription roll;
    roll.name = u"千字文";
    roll.file = "a.txt";
    auto item = [](char32_t c, TextClass textClass, bool picture = false) { return TextItem { c, textClass, picture }; };
    // Page 1, column 0: 甲, the form, an empty cell, then in row 3 the
    // form (right half) and 乙 (left half); column 1: 丁. Page 2: 戊.
    Paragraph first;
    first.items = { item(U'甲', TextClass::Main), item(kTestForm, TextClass::Main, true), item(kBlankCell, TextClass::Main),
                    item(kTestForm, TextClass::Small, true), item(U'乙', TextClass::Small), item(U'丁', TextClass::Main) };
    Paragraph second;
    second.items = { item(U'丙', TextClass::Main) };
    Paragraph third;
    third.items = { item(U'戊', TextClass::Main) };
    roll.paragraphs = { first, second, third };
    book.rolls.push_back(roll);
    d.books.push_back(book);
    return d;
}
