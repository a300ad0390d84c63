/*
 * Collects the three forms of each built page and writes them as the server's page store, encoded
 * in memory before the file is touched.
 */
#include "tools/collection/collection_outputs.h"

#include "tools/collection/page_store.h"

bool WritePageStore(const CollectionDescription&, const BuiltCollection& built, const std::filesystem::path& folder,
                    std::string& error)
{
    std::vector<StoredPage> pages;
    pages.reserve(built.pages.size());
    for (const BuiltPage& page : built.pages) {
        StoredPage stored;
        stored.pageNumber = page.pageNumber;
        // The value of PageForm is the index of the slot, so each form lands in its place whatever
        // the order of these lines.
        stored.forms[static_cast<int>(PageForm::PlainText)] = page.plainRecord;
        stored.forms[static_cast<int>(PageForm::EncipheredText)] = page.encipheredRecord;
        stored.forms[static_cast<int>(PageForm::Image)] = page.image;
        pages.push_back(std::move(stored));
    }
    std::optional<std::vector<uint8_t>> bytes = PageStoreBytes(pages);
    // Pages are passed in the order of the build, which PageStoreBytes may refuse.
    if (!bytes) {
        error = "the pages are out of order or pass 4 GiB";
        return false;
    }
    return WriteOutputFile(folder / kServerFolder / kPageStoreFile, *bytes, error);
}
