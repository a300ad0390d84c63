// Folder helpers of the common library: empty and remove a folder tree,
// add up the sizes of the files in one. Paths are native; machine locations
// come from platform/sysroot.
//
// Symbolic links inside the folder are never followed: a link is removed
// as itself and adds nothing to a size, so that neither helper reaches
// outside the tree it was given.
#pragma once

#include <cstdint>
#include <filesystem>

// Removes everything below `folder`, sub-folders first, then the folder
// itself when it could be listed. What cannot be removed stays, and the
// rest goes; always 1.
int32_t DeleteDirectoryTree(const std::filesystem::path& folder);

// The total size in bytes of the files below `folder`: 0 for an empty or
// missing folder; -1 when the folder (or a sub-folder) cannot be listed,
// a file's size cannot be had (GetFileSizeByPath), or the total exceeds a
// signed 32-bit count.
int32_t GetDirectorySize(const std::filesystem::path& folder);
