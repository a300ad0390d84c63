// qvro-collection [--description DIR] OUT: builds the sample collection from
// its description (by default the one in the source tree's media/collection)
// and writes its files below OUT.
#include "tools/collection/collection_builder.h"
#include "tools/collection/description_loader.h"

#include <cstdio>
#include <string>
#include <vector>

// Exits with 2 for wrong arguments, 1 when a step of the build fails and 0 after writing the
// collection.
int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string source = QVRO_COLLECTION_DESCRIPTION;
    // Taken only with all three arguments present; "--description DIR" alone keeps its two and
    // ends in the usage message below.
    if (args.size() == 3 && args[0] == "--description") {
        source = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    // A leading '-' is refused so that a mistyped option does not become the output folder.
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
        std::fprintf(stderr, "usage: qvro-collection [--description DIR] OUT\n");
        return 2;
    }

    std::string error;
    // Each step runs only if the one before it succeeded, so the error printed below comes from
    // the first step that failed.
    std::optional<CollectionDescription> description = LoadCollectionDescription(source, error);
    std::unique_ptr<PageFont> font = description ? PageFont::OpenInstalled(error) : nullptr;
    std::optional<BuiltCollection> built = font ? BuildCollection(*description, *font, error) : std::nullopt;
    if (!built || !WriteCollection(*description, *built, args[0], error)) {
        std::fprintf(stderr, "qvro-collection: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu books, %zu rolls, %zu pages written below %s\n", built->plan.books.size(),
                built->plan.rolls.size(), built->pages.size(), args[0].c_str());
    return 0;
}
