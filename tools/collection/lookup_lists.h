// The lookup lists of the reader's installation, made from the keys in the
// description (lookup_statements.h):
//   types 1 to 4    every character given stroke keys, by its total strokes
//                   and by its radical and the strokes beyond it, counted on
//                   its simplified form (types 1, 2) and on its traditional
//                   form (types 3, 4);
//   types 5 to 12   every book and sub-book, the same ways by the first
//                   character of its name (5 to 8), then by the initial,
//                   and the initial and final, of the first syllable of its
//                   name in pinyin (9, 10) and in zhuyin (11, 12);
//   types 13 to 20  every author, as the books;
//   type 21         every author by the number of the dynasty.
// Every list offers the text as the collection writes it, whichever form
// it was counted on. Records are ordered by their key, those of one key in
// catalogue order (type 21 must be ordered by its number).
#pragma once

#include "tools/collection/collection_description.h"
#include "tools/fixtures/lookup_set_writer.h"

#include <optional>
#include <string>

// Nothing, with a message, when a book or an author has no reading, the
// first character of a name has no stroke keys, an author's dynasty is not
// numbered or an author is given two dynasties.
std::optional<LookupSetDescription> BuildLookupLists(const CollectionDescription& description, std::string& error);
