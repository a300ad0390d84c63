/*
 * Turns one argument into a listing, the resource tables or a full write of the catalogue, and
 * each outcome into an exit code.
 */
#include "tools/skins/skins_program.h"

#include "tools/skins/skin_listing.h"
#include "tools/skins/skin_writer.h"

#include <exception>
#include <ostream>

namespace skins {

int RunSkins(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1 || args[0].empty()) {
        err << "usage: qvro-skins OUTPUT_FOLDER | --list | --resources\n";
        return 1;
    }
    if (args[0] == "--list") {
        out << CatalogListing(Catalog());
        return 0;
    }
    if (args[0] == "--resources") {
        out << ResourceTableMarkdown(Catalog());
        return 0;
    }
    // Checked after the known options, so a mistyped one does not become a folder name.
    if (args[0][0] == '-') {
        err << "qvro-skins: unknown option " << args[0] << "\n";
        return 1;
    }
    // Failures arrive either in the result or as exceptions; both end in code 2.
    try {
        WriteResult result = WriteSkins(Catalog(), OutputLayout(args[0]));
        if (!result.Ok()) {
            err << "qvro-skins: " << result.error << "\n";
            return 2;
        }
        out << "qvro-skins: wrote " << result.files << " files below " << args[0] << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << "qvro-skins: " << e.what() << "\n";
        return 2;
    }
}

} // namespace skins
