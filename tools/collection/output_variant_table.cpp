/*
 * Encodes the description's character variants once and writes the same bytes for the install and
 * for the server, so that both hold identical tables. The server's copy is written only after the
 * install's copy succeeded.
 */
#include "tools/collection/collection_outputs.h"

#include "tools/collection/collection_data.h"
#include "tools/fixtures/variant_table_writer.h"

bool WriteVariantTables(const CollectionDescription& description, const BuiltCollection&,
                        const std::filesystem::path& folder, std::string& error)
{
    std::vector<VariantTableEntry> entries;
    for (const VariantDescription& variant : description.variants)
        entries.push_back({ variant.character, variant.variant, variant.mask });
    std::vector<uint8_t> bytes = VariantTableBytes(std::move(entries));
    // The reader's copy lies where it looks for it, "Database\HzTrans.txt".
    return WriteOutputFile(folder / kInstallFolder / "Database" / "HzTrans.txt", bytes, error)
        && WriteOutputFile(folder / kServerFolder / kServerVariantTableFile, bytes, error);
}
