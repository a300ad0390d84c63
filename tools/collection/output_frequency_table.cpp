/*
 * Writes the frequency table and its version text into both the install's data folder and the
 * server's folder. Both go through one helper, so the two places get the same pair from the same
 * description and build.
 */
#include "tools/collection/collection_outputs.h"

#include "tools/collection/frequency_version.h"

namespace {

bool WriteTableAndVersion(const std::filesystem::path& folder, const CollectionDescription& description,
                          const BuiltCollection& built, std::string& error)
{
    // The version follows only a table that was written, so a failed table does not get a new
    // version beside it.
    return WriteOutputFile(folder / kFrequencyTableFile, FrequencyTableBytes(built.frequencyTable), error)
        && WriteOutputFile(folder / kFrequencyVersionFile, FrequencyVersionText(description.freqVersion), error);
}

} // namespace

bool WriteInstallFrequencyTable(const CollectionDescription& description, const BuiltCollection& built,
                                const std::filesystem::path& folder, std::string& error)
{
    return WriteTableAndVersion(folder / kInstallFolder / "data", description, built, error);
}

bool WriteServerFrequencyTable(const CollectionDescription& description, const BuiltCollection& built,
                               const std::filesystem::path& folder, std::string& error)
{
    return WriteTableAndVersion(folder / kServerFolder, description, built, error);
}
