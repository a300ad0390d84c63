// The skin generator's command line:
//   qvro-skins OUT         writes every picture (skin_writer.h, OutputLayout)
//   qvro-skins --list      prints one line per file
//   qvro-skins --resources prints the resource tables of the modules
// Exit codes: 0 done, 1 bad arguments, 2 a file could not be written.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace skins {

int RunSkins(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace skins
