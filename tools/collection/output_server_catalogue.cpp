/*
 * Lists the planned books and rolls, in the plan's order, as the text of the server's catalogue.
 * Numbers and ranges come from the plan, names, author and dynasty from the descriptions it points
 * to.
 */
#include "tools/collection/collection_outputs.h"

#include "tools/collection/server_catalogue.h"

bool WriteServerCatalogue(const CollectionDescription&, const BuiltCollection& built,
                          const std::filesystem::path& folder, std::string& error)
{
    std::vector<ServerCatalogueBook> books;
    for (const PlannedBook& planned : built.plan.books) {
        const BookDescription& book = *planned.description;
        // Filled by position, so the order must follow the fields of ServerCatalogueBook; two
        // swapped numbers could compile unnoticed.
        books.push_back({ planned.number, planned.parent, planned.series, planned.section, planned.firstRoll,
                          planned.lastRoll, planned.firstPage, planned.lastPage, book.name, book.author, book.dynasty });
    }
    std::vector<ServerCatalogueRoll> rolls;
    for (const PlannedRoll& planned : built.plan.rolls)
        rolls.push_back({ planned.number, planned.book, planned.firstPage, planned.lastPage, planned.description->name });
    return WriteOutputFile(folder / kServerFolder / kServerCatalogueFile, ServerCatalogueText(books, rolls), error);
}
