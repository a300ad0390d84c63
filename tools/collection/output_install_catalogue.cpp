#include "tools/collection/collection_outputs.h"

#include "tools/fixtures/catalogue_writer.h"

namespace {

// A book of the catalogue: its own rolls, or for a book made of sub-books
// none of its own (the plan's roll range of such a book spans its
// sub-books' rolls, which the sub-books own). A book's first roll starts at
// its cover, so that every page of the book lies in one of its rolls.
CatalogueBook CatalogueBookOf(const CollectionPlan& plan, const PlannedBook& planned)
{
    CatalogueBook book;
    book.name = planned.description->name;
    book.section = planned.section;
    book.firstPage = static_cast<int32_t>(planned.firstPage);
    for (const PlannedRoll& roll : plan.rolls)
        if (roll.book == planned.number)
            book.rolls.push_back(
                { roll.description->name, static_cast<int32_t>(roll.firstPage), static_cast<int32_t>(roll.lastPage) });
    for (const PlannedBook& sub : plan.books)
        if (sub.parent == planned.number)
            book.subBooks.push_back(CatalogueBookOf(plan, sub));
    return book;
}

} // namespace

bool WriteInstallCatalogue(const CollectionDescription&, const BuiltCollection& built,
                           const std::filesystem::path& folder, std::string& error)
{
    CatalogueDescription catalogue;
    for (const PlannedBook& planned : built.plan.books)
        if (planned.parent == 0)
            catalogue.books.push_back(CatalogueBookOf(built.plan, planned));
    std::filesystem::path database = folder / kInstallFolder / kInstallDatabaseFolder;
    if (!WriteCatalogueFiles(database, catalogue)) {
        error = database.string() + ": the catalogue files cannot be written";
        return false;
    }
    return true;
}
