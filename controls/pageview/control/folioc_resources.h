// Where the module's numbered resources (the toolbox picture 102, the
// bookmark picture and mask 203 and 204, the cursor 208) lie: the resource
// folder beside the loaded module file ("dll/folioc.res/"). A program that
// links the control's library into itself, as the tests do, names the
// folder instead.
#pragma once

#include "platform/ui/resource_module.h"

#include <filesystem>

plat::ResourceModule FoliocResources();

// An empty folder goes back to the module's own.
void SetFoliocResourceFolder(const std::filesystem::path& folder);
