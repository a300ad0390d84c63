#include "search/index_file_set.h"

#include "platform/sysroot/path_resolver.h"

#include <string>

namespace {

constexpr const char* kFileNames[kIndexFileCount] = {
    "hnradn.dat", "newhanzi.dat", "hnrado.dat", "oldhanzi.dat", "booknewc.dat", "booknew.dat", "bookoldc.dat",
    "bookold.dat", "bookpyc.dat", "bookpy.dat", "bookzyc.dat", "bookzy.dat", "authnewc.dat", "authnew.dat",
    "autholdc.dat", "authold.dat", "authpyc.dat", "authpy.dat", "authzyc.dat", "authzy.dat",
    "hnradn.idx", "newhanzi.idx", "hnrado.idx", "oldhanzi.idx", "booknewc.idx", "booknew.idx", "bookoldc.idx",
    "bookold.idx", "bookpyc.idx", "bookpy.idx", "bookzyc.idx", "bookzy.idx", "authnewc.idx", "authnew.idx",
    "autholdc.idx", "authold.idx", "authpyc.idx", "authpy.idx", "authzyc.idx", "authzy.idx",
    "authdyn.idx", "authdyn.dat",
};

} // namespace

const char* IndexFileName(int slot)
{
    return slot >= 0 && slot < kIndexFileCount ? kFileNames[slot] : nullptr;
}

int CIndexFileSet::Load(const std::filesystem::path& base, std::string_view relativeFolder)
{
    std::string prefix(relativeFolder);
    if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/')
        prefix += '\\';
    for (int slot = 0; slot < kIndexFileCount; ++slot) {
        m_files[slot].Close();
        std::optional<std::filesystem::path> path = plat::ResolvePath(base, prefix + kFileNames[slot]);
        if (path)
            m_files[slot].Open(*path, true);
    }
    return 1;
}

CIndexFile* CIndexFileSet::File(int slot)
{
    return slot >= 0 && slot < kIndexFileCount ? &m_files[slot] : nullptr;
}
