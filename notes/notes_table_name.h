// The name of a user's notes table. It is made from the user name by a fixed
// mapping that yields only letters and digits, so that no user name, however
// it is spelt, ever reaches SQL text: "Notes" followed by each UTF-16 unit of
// the name as four uppercase hexadecimal digits ("Bob" is
// "Notes0042006F0062"). Every name gets a table of its own: the mapping is
// one to one on UTF-16 units, unpaired surrogates too, and since every unit
// takes the same four digits in one case, two names never give names that
// the database, which compares table names ignoring case, takes for one.
#pragma once

#include <string>
#include <string_view>

std::string NotesTableName(std::u16string_view userName);
