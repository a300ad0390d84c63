/*
 * Appends the hexadecimal digits of each unit to a fixed prefix, most significant first.
 */
#include "notes/notes_table_name.h"

std::string NotesTableName(std::u16string_view userName)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string name = "Notes";
    name.reserve(name.size() + 4 * userName.size());
    for (char16_t unit : userName) {
        // The shifts run 12, 8, 4, 0, so 0x006F gives 0, 0, 6, F.
        for (int shift = 12; shift >= 0; shift -= 4)
            name.push_back(kDigits[(unit >> shift) & 0xF]);
    }
    return name;
}
