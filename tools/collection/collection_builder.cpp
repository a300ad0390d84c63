/*
 * Turns a description into a complete collection in memory and then writes it out. BuildCollection
 * plans the pages, makes the plain record and the image of each, derives the frequency table from
 * all plain records, enciphers the records with it, and adds the dictionary entries.
 * WriteCollection then hands the result to the writers listed by CollectionOutputs, one after the
 * other. Each step stops at its first failure, and the error text gains a prefix naming the page,
 * entry or output on the way up.
 */
#include "tools/collection/collection_builder.h"

#include "search/record_decipher.h"
#include "tools/collection/code_points.h"
#include "tools/collection/collection_outputs.h"
#include "tools/collection/dictionary_entry.h"
#include "tools/collection/dictionary_picture.h"
#include "tools/fixtures/image_packet_writer.h"
#include "tools/collection/page_image.h"
#include "tools/collection/page_record.h"
#include "tools/fixtures/page_image_substituter.h"
#include "tools/fixtures/page_text_encipher.h"
#include "tools/fixtures/tiff_writer.h"

namespace {

// Weights for each block from the plain records of its pages; a block
// without pages takes the weights of the whole collection so that the
// table stays usable for every page number it covers.
std::vector<FrequencyBlock> FrequencyTableOf(const std::vector<BuiltPage>& pages)
{
    // This relies on pages in ascending order, since the last one sets the size. Pages 6 and 8006
    // give 8006 / 4000 + 1 = 3 blocks, and block 1, which has no page, takes its weights from both
    // records. Without pages there is still one block, computed from an empty sample.
    size_t blocks = pages.empty() ? 1 : pages.back().pageNumber / kPagesPerFrequencyBlock + 1;
    std::vector<std::vector<uint8_t>> samples(blocks);
    std::vector<uint8_t> all;
    for (const BuiltPage& page : pages) {
        std::vector<uint8_t>& sample = samples[page.pageNumber / kPagesPerFrequencyBlock];
        sample.insert(sample.end(), page.plainRecord.begin(), page.plainRecord.end());
        all.insert(all.end(), page.plainRecord.begin(), page.plainRecord.end());
    }
    std::vector<FrequencyBlock> table;
    for (const std::vector<uint8_t>& sample : samples)
        table.push_back(WeightsFromSample(sample.empty() ? all : sample));
    return table;
}

std::string PageName(uint32_t pageNumber)
{
    return "page " + std::to_string(pageNumber);
}

std::optional<BuiltDictionaryEntry> BuildDictionaryEntry(const CollectionDescription& description,
                                                         const DictionaryEntryDescription& entry, const PageFont& font,
                                                         std::string& error)
{
    std::optional<DictionaryPlanes> planes = RenderDictionaryPicture(description, entry, font, error);
    if (!planes)
        return std::nullopt;
    // An empty packet is how the writer reports failure, so it has to be caught before it is
    // wrapped into an entry.
    std::vector<uint8_t> packet = BuildFourGreyPacket(planes->first, planes->second);
    if (packet.empty()) {
        error = "libtiff cannot write the entry's picture";
        return std::nullopt;
    }
    // The packet is passed along with the readings because the entry contains it and records its
    // offset and length.
    std::optional<std::vector<uint8_t>> bytes = DictionaryEntryBytes(entry.character, { entry.pinyin, entry.zhuyin }, packet);
    if (!bytes) {
        error = "a reading is empty or too long";
        return std::nullopt;
    }
    return BuiltDictionaryEntry { entry.character, std::move(*bytes) };
}

} // namespace

std::optional<BuiltCollection> BuildCollection(const CollectionDescription& description, const PageFont& font,
                                               std::string& error)
{
    std::optional<CollectionPlan> plan = PlanCollection(description, error);
    if (!plan)
        return std::nullopt;
    BuiltCollection built;
    built.plan = std::move(*plan);
    for (const PlannedPage& planned : built.plan.pages) {
        BuiltPage page;
        page.pageNumber = planned.pageNumber;
        std::optional<std::vector<uint8_t>> record = BuildPageRecord(description, built.plan, planned, font, error);
        // The image is drawn only if the record succeeded. A missing image therefore stands for
        // either failure, and the error text still comes from the step that failed.
        std::optional<BilevelImage> image =
            record ? RenderPageImage(description, built.plan, planned, font, error) : std::nullopt;
        if (!image) {
            error = PageName(planned.pageNumber) + ": " + error;
            return std::nullopt;
        }
        page.plainRecord = std::move(*record);
        // As with the dictionary packets, empty bytes mean that nothing could be written.
        std::vector<uint8_t> tiff = WriteGroup4Tiff(*image);
        if (tiff.empty()) {
            error = PageName(planned.pageNumber) + ": libtiff cannot write the page image";
            return std::nullopt;
        }
        // The substitution is applied to the finished TIFF, so the stored bytes are no longer a
        // plain TIFF and a reader has to reverse it first.
        page.image = SubstitutePageImage(tiff);
        built.pages.push_back(std::move(page));
    }

    // The table can only be computed once the plain records of all pages exist, which is why
    // enciphering needs a second pass over the pages.
    built.frequencyTable = FrequencyTableOf(built.pages);
    for (BuiltPage& page : built.pages) {
        std::optional<std::vector<uint8_t>> enciphered =
            EncipherPageText(page.plainRecord, page.pageNumber, built.frequencyTable);
        // Enciphering can fail when the table has no usable code for a record. The table was
        // computed from these same records, and the check keeps a page without its enciphered form
        // out of the result.
        if (!enciphered) {
            error = PageName(page.pageNumber) + ": the frequency table cannot code its record";
            return std::nullopt;
        }
        page.encipheredRecord = std::move(*enciphered);
    }

    for (const DictionaryEntryDescription& entry : description.dictionary) {
        std::optional<BuiltDictionaryEntry> entryBytes = BuildDictionaryEntry(description, entry, font, error);
        if (!entryBytes) {
            error = "dictionary entry " + CodePointName(entry.character) + ": " + error;
            return std::nullopt;
        }
        built.dictionary.push_back(std::move(*entryBytes));
    }
    return built;
}

const std::vector<CollectionOutput>& CollectionOutputs()
{
    // The list is created on the first call and lives until the program ends, so callers may keep
    // the reference. The names appear as prefixes in the error messages of WriteCollection.
    static const std::vector<CollectionOutput> outputs = {
        { "frequency table (install)", WriteInstallFrequencyTable },
        { "frequency table (server)", WriteServerFrequencyTable },
        { "page store", WritePageStore },
        { "server catalogue", WriteServerCatalogue },
        { "catalogue (install)", WriteInstallCatalogue },
        { "lookup files (install)", WriteInstallLookupFiles },
        { "dictionary", WriteDictionaryStore },
        { "variant tables", WriteVariantTables },
        { "accounts", WriteAccountList },
    };
    return outputs;
}

bool WriteCollection(const CollectionDescription& description, const BuiltCollection& built,
                     const std::filesystem::path& folder, std::string& error)
{
    for (const CollectionOutput& output : CollectionOutputs()) {
        // Outputs written before a failing one stay in the folder; nothing is rolled back.
        if (!output.write(description, built, folder, error)) {
            error = std::string(output.name) + ": " + error;
            return false;
        }
    }
    return true;
}
