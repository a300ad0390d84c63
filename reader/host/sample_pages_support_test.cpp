// Builds the sample pages of sample_pages.h; holds no tests.
#include "reader/host/sample_pages.h"

#include "tools/collection/collection_builder.h"
#include "tools/collection/collection_outputs.h"
#include "tools/collection/description_loader.h"

#include <cstdlib>
#include <memory>

namespace host_test {
namespace {

struct SampleCollection {
    CollectionDescription description;
    BuiltCollection built;
};

// The first call builds the collection and later calls share it. A failed build is kept as well:
// the null pointer and its reason stay for the rest of the process, with no second try.
const SampleCollection* Sample(std::string& error)
{
    static std::string failure;
    static const std::unique_ptr<SampleCollection> sample = []() -> std::unique_ptr<SampleCollection> {
        const char* source = std::getenv("QVRO_SOURCE_DIR");
        std::optional<CollectionDescription> description =
            LoadCollectionDescription(std::filesystem::path(source ? source : ".") / "media" / "collection", failure);
        // The font is opened only once the description has loaded, so a loading error keeps its
        // own text in the failure string.
        std::unique_ptr<PageFont> font = description ? PageFont::OpenInstalled(failure) : nullptr;
        if (!font)
            return nullptr;
        // The plan points into the description: it is built from the kept one.
        auto kept = std::make_unique<SampleCollection>(SampleCollection{std::move(*description), {}});
        std::optional<BuiltCollection> built = BuildCollection(kept->description, *font, failure);
        if (!built)
            return nullptr;
        kept->built = std::move(*built);
        return kept;
    }();
    error = failure;
    return sample.get();
}

} // namespace

std::optional<SamplePage> SampleTextPage(const std::filesystem::path& root, size_t nth, std::string& error)
{
    const SampleCollection* sample = Sample(error);
    // The table is written on each call, since the root may differ, and before the page search, so
    // it is there even when nth proves too large.
    if (!sample || !WriteInstallFrequencyTable(sample->description, sample->built, root, error))
        return std::nullopt;
    for (size_t i = 0; i < sample->built.pages.size(); ++i) {
        // nth counts from zero and drops only at text pages, as the kind is tested first. With nth
        // 3, three text pages are passed over and the fourth is returned.
        if (sample->built.plan.pages[i].kind != PageKind::Text || nth-- > 0)
            continue;
        const PlannedPage& planned = sample->built.plan.pages[i];
        SamplePage page;
        page.record.pageNumber = int32_t(sample->built.pages[i].pageNumber);
        page.record.navigationFlags = 0x01 | 0x02;
        page.record.data = sample->built.pages[i].encipheredRecord;
        // The position packs y into the high 16 bits and x into the low: 120 * 65536 + 200 =
        // 7864520 is the point (200, 120).
        page.record.noteItems = {DatumItem{7, 2, 120 * 65536 + 200}};
        page.record.noteCount = 1;
        page.bookName = sample->built.plan.Book(planned.book).description->name;
        page.rollName = sample->built.plan.Roll(planned.roll).description->name;
        return page;
    }
    error = "the collection has too few text pages";
    return std::nullopt;
}

} // namespace host_test
