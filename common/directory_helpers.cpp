/*
 * Both helpers recurse through the tree over one shared loop and choose what to do by an entry's
 * own status, read without following links. Deleting carries on past failures, while measuring
 * stops at the first one.
 */
#include "common/directory_helpers.h"

#include "common/file_helpers.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

// Each entry of `folder` once, errors ending the walk quietly.
template <typename Visit>
bool ForEachEntry(const fs::path& folder, std::error_code& error, Visit visit)
{
    fs::directory_iterator entry(folder, error);
    if (error)
        return false;
    // A failed step turns the iterator into the end one and leaves `error` set. True can therefore
    // still mean an incomplete walk, and SizeBelow checks `error` afterwards.
    for (; entry != fs::directory_iterator(); entry.increment(error)) {
        if (!visit(*entry))
            return true;
    }
    return true;
}

// -1 on failure, else the total.
int64_t SizeBelow(const fs::path& folder)
{
    std::error_code error;
    int64_t total = 0;
    bool listed = ForEachEntry(folder, error, [&](const fs::directory_entry& entry) {
        std::error_code statusError;
        fs::file_status status = entry.symlink_status(statusError);
        int64_t size = 0;
        if (statusError)
            size = -1;
        else if (fs::is_directory(status))
            size = SizeBelow(entry.path());
        else if (!fs::is_symlink(status))
            size = GetFileSizeByPath(entry.path());
        total = size < 0 ? -1 : total + size;
        // A total past INT32_MAX already decides the result, so the walk stops. The 64-bit sum
        // holds such a partial total without overflow.
        return total >= 0 && total <= INT32_MAX;
    });
    if (!listed)
        return error == std::errc::no_such_file_or_directory ? 0 : -1;
    if (error)
        return -1;
    return total;
}

} // namespace

int32_t DeleteDirectoryTree(const fs::path& folder)
{
    std::error_code error;
    bool listed = ForEachEntry(folder, error, [](const fs::directory_entry& entry) {
        std::error_code ignored;
        if (fs::is_directory(entry.symlink_status(ignored)))
            DeleteDirectoryTree(entry.path());
        else
            fs::remove(entry.path(), ignored);
        // Going on after a failed removal lets the siblings go.
        return true;
    });
    if (listed)
        fs::remove(folder, error);
    return 1;
}

int32_t GetDirectorySize(const fs::path& folder)
{
    int64_t total = SizeBelow(folder);
    return total >= 0 && total <= INT32_MAX ? static_cast<int32_t>(total) : -1;
}
