/*
 * Reads the /proc/self/exe link and strips the file name; a failed read yields an empty path.
 */
#include "platform/sysroot/program_folder.h"

namespace plat {

std::filesystem::path ProgramFolder()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.is_absolute())
        return {};
    return program.parent_path();
}

} // namespace plat
