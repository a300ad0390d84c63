/*
 * Reads and writes single settings in an INI file, with the file itself as the one store: nothing
 * is cached between calls. Both readers go through ReadValue, which loads the bytes, decodes them
 * in the code page active at that moment and looks the key up. The writer loads the same way,
 * changes the document in memory and replaces the file. FileState steers both paths, since a
 * missing file may be created but an unusable one must stay untouched.
 */
#include "platform/profile/profile_file.h"

#include "platform/files/file_access.h"
#include "platform/profile/profile_document.h"
#include "platform/text/code_page.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

enum class FileState { Missing, Read, Unusable };

struct FileContents {
    // Starts as Unusable so that an early return after a failure can't be mistaken for an empty
    // file.
    FileState state = FileState::Unusable;
    std::string bytes;
    // Stays 0644 when the file is missing, and so becomes the mode requested for a newly created
    // one.
    mode_t mode = 0644;
};

FileContents ReadProfileFile(const std::filesystem::path& path)
{
    FileContents contents;
    if (path.empty())
        return contents;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            contents.state = FileState::Missing;
        return contents;
    }
    struct stat info {};
    // Opening a folder for reading succeeds, so the type has to be checked here.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::uintmax_t>(info.st_size) > kMaxProfileFileBytes) {
        close(fd);
        return contents;
    }
    contents.mode = info.st_mode & 07777;
    // Read up to one byte past the limit, so that a file that grew since
    // fstat is still caught.
    std::string bytes(kMaxProfileFileBytes + 1, '\0');
    size_t done = 0;
    // read may return fewer bytes than asked for, so it repeats until end of file or a full
    // buffer.
    while (done < bytes.size()) {
        ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            close(fd);
            return contents;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    if (done > kMaxProfileFileBytes)
        return contents;
    bytes.resize(done);
    contents.bytes = std::move(bytes);
    contents.state = FileState::Read;
    return contents;
}

std::optional<std::u16string> ReadValue(std::u16string_view section, std::u16string_view key,
                                        const std::filesystem::path& file)
{
    FileContents contents = ReadProfileFile(file);
    if (contents.state != FileState::Read)
        return std::nullopt;
    return ProfileDocument(contents.bytes, ActiveCodePage()).Find(section, key);
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

int32_t ParseProfileInt(std::u16string_view text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Capping at 2147483648 after each digit keeps the next multiplication far inside int64,
        // however long the number is.
        if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
            value = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    }
    if (negative)
        value = -value;
    // The cap is one above the int32 maximum so that "-2147483648" survives negation exactly;
    // without a minus sign it comes down to 2147483647 here.
    if (value > std::numeric_limits<int32_t>::max())
        value = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

} // namespace

uint32_t GetPrivateProfileString(std::u16string_view section, std::u16string_view key,
                                 std::u16string_view default_value, char16_t* buffer, uint32_t size,
                                 const std::filesystem::path& file)
{
    if (buffer == nullptr || size == 0)
        return 0;
    std::optional<std::u16string> value = ReadValue(section, key, file);
    // The view points into value, which must live until the copy below.
    std::u16string_view text = value ? std::u16string_view(*value) : default_value;
    size_t count = text.size() < size - 1 ? text.size() : size - 1;
    // With size 4, "ab" plus a surrogate pair gives count 3, ending on the high half, so count
    // drops to 2.
    if (count < text.size() && count > 0 && IsHighSurrogate(text[count - 1]))
        --count;
    text.copy(buffer, count);
    buffer[count] = u'\0';
    return static_cast<uint32_t>(count);
}

int32_t GetPrivateProfileInt(std::u16string_view section, std::u16string_view key, int32_t default_value,
                             const std::filesystem::path& file)
{
    std::optional<std::u16string> value = ReadValue(section, key, file);
    return value ? ParseProfileInt(*value) : default_value;
}

bool WritePrivateProfileString(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                               const std::filesystem::path& file)
{
    if (file.empty() || NotWritable(file) || !std::filesystem::is_directory(file.parent_path()))
        return false;
    FileContents contents = ReadProfileFile(file);
    // A missing file passes with empty bytes and the document starts from nothing. Going on with
    // an unusable one would replace content that was never read.
    if (contents.state == FileState::Unusable)
        return false;
    ProfileDocument document(contents.bytes, ActiveCodePage());
    if (!document.Set(section, key, value))
        return false;
    int fd = ReplaceFileContents(file, document.Bytes(), contents.mode);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

} // namespace plat
