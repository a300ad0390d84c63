// Resources that a module loads by number. They lie in the resource folder
// beside the module's file: its path without the extension plus ".res"
// ("dll/folioc.so" -> "dll/folioc.res/"), bitmap n as "bitmap/<n>.bmp".
// This library is linked into each program and control module, so "the
// module" is the file that holds this code.
#pragma once

#include "platform/gdi/bitmap.h"

#include <filesystem>

std::filesystem::path ResourceFolderOf(const std::filesystem::path& moduleFile);

// The resource folder of the program or control module this code runs in;
// empty when the module's file cannot be told.
std::filesystem::path ModuleResourceFolder();

// Bitmap `id` of the resource folder; the null bitmap when it is missing.
plat::Bitmap LoadResourceBitmap(const std::filesystem::path& resourceFolder, unsigned id);
