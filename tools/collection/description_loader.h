// Reads the collection's description: the catalogue file "collection.txt"
// of the description folder and the roll texts below its "texts" folder.
//
// collection.txt, UTF-8, one statement per line, fields separated by '|';
// empty lines and lines starting with '#' are skipped:
//   freq-version N                     version of the frequency table (2 or more)
//   glyph FORM|STANDARD|IDS[|PERCENT]  a picture of FORM, e.g. "𠮷|吉|⿱土口|45":
//                                      ⿱ stacks, ⿰ sets side by side; PERCENT is
//                                      the first component's share (default 50)
//   section N                          the books that follow belong to section N (1-12)
//   book NAME|AUTHOR|DYNASTY|CxR       a book of C columns and R rows per page
//   book NAME|AUTHOR|DYNASTY           a book made of the sub-books that follow
//   sub NAME|AUTHOR|DYNASTY|CxR        a sub-book of the last such book
//   roll NAME|FILE                     a roll of the last book or sub-book
//   dict CHAR|PINYIN|ZHUYIN|TEXT       readings separated by spaces, up to four each
//   variant CHAR|VARIANT|MASK          a variant form and the options it counts under
//   account USER|ADDRESS ...           a server account and where it may log on from
//   strokes, reading, dynasty          keys of the lookup lists (lookup_statements.h);
//                                      every book and author needs them
#pragma once

#include "tools/collection/collection_description.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kDescriptionFile = "collection.txt";
inline constexpr const char* kTextsFolder = "texts";

// The description in the folder, or nothing with a message naming the file
// and line at fault.
std::optional<CollectionDescription> LoadCollectionDescription(const std::filesystem::path& folder, std::string& error);

// The statements of collection.txt without the roll texts (their files are
// named, not read) and without the check that every name has its look-up
// keys. For tests and for LoadCollectionDescription.
std::optional<CollectionDescription> ParseCollectionStatements(std::string_view text, std::string& error);
