/*
 * Checks the name mapping by a table of whole paths, without touching the file system. The rows
 * show that the folder keeps its spelling while the file name takes that of the table, and that
 * near misses stay unchanged. One of these is a path that ends in a separator: its last component
 * is empty and so matches no module.
 */
#include "tools/regsvr/module_names.h"

#include <gtest/gtest.h>

namespace {

TEST(ModuleNames, MapsTheLayoutNamesOfTheControlsToOurFiles)
{
    const struct {
        const char* layout;
        const char* expected;
    } cases[] = {
        {"dll\\folioc.dll", "dll\\folioc.so"},
        {"dll\\tabrel.dll", "dll\\tabrel.so"},
        {"dll\\scrivo.dll", "dll\\scrivo.so"},
        {"dll\\Plavex.ocx", "dll\\plavex.so"},
        {"C:\\QVRO\\DLL\\FOLIOC.DLL", "C:\\QVRO\\DLL\\folioc.so"},
        {"/opt/qvro/dll/Scrivo.dll", "/opt/qvro/dll/scrivo.so"},
        {"plavex.ocx", "plavex.so"},
        // Outside components and other files keep their names.
        {"swflash.ocx", "swflash.ocx"},
        {"dll\\folioc.dll.bak", "dll\\folioc.dll.bak"},
        {"dll\\folioc.dll\\", "dll\\folioc.dll\\"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModulePathForLayout(c.layout), c.expected) << c.layout;
}

} // namespace
