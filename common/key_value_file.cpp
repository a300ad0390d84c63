/*
 * Looks up one key by reading a text file forward, line by line. ReadKeyValueFile opens and closes
 * the file, FindKeyValue rewinds it and compares keys, and ReadTextLine supplies the lines. An
 * overlong line gives the same 0 as the end of the file, which is what ends the search.
 */
#include "common/key_value_file.h"

#include <vector>

int32_t ReadTextLine(std::FILE* file, char* buffer, int32_t size)
{
    if (!file || !buffer || size <= 0)
        return 0;
    int32_t length = 0;
    bool readAny = false;
    for (;;) {
        int c = std::getc(file);
        if (c == EOF)
            break;
        readAny = true;
        if (c == '\n')
            break;
        if (c == '\r') {
            int next = std::getc(file);
            if (next == '\n' || next == EOF)
                break;
            // In "a\rb" the b goes back to the stream and the CR is stored like any other
            // character.
            std::ungetc(next, file);
        }
        // One place is kept for the terminator: size 4 holds three characters.
        if (length == size - 1) {
            // After a lone CR this is a second push-back, which glibc keeps.
            std::ungetc(c, file);
            buffer[length] = 0;
            return 0;
        }
        buffer[length++] = static_cast<char>(c);
    }
    buffer[length] = 0;
    return readAny ? 1 : 0;
}

int32_t FindKeyValue(std::string_view key, std::string& value, std::FILE* file)
{
    if (!file)
        return 0;
    std::rewind(file);
    std::vector<char> line(kKeyValueLineBytes);
    while (ReadTextLine(file, line.data(), kKeyValueLineBytes)) {
        std::string_view text(line.data());
        if (text.empty() || text.front() == '#')
            continue;
        size_t equals = text.find('=');
        if (equals != std::string_view::npos && text.substr(0, equals) == key) {
            value = text.substr(equals + 1);
            return 1;
        }
    }
    return 0;
}

int32_t ReadKeyValueFile(std::string_view key, std::string& value, const std::filesystem::path& path)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return 0;
    int32_t result = FindKeyValue(key, value, file);
    std::fclose(file);
    return result;
}
