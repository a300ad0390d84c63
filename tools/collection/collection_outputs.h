// The outputs of the collection builder, one function each (and one source
// file each), all of the form of CollectionOutput::write.
#pragma once

#include "tools/collection/collection_builder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// install/data/qvro.frq and install/data/Version.txt
bool WriteInstallFrequencyTable(const CollectionDescription& description, const BuiltCollection& built,
                                const std::filesystem::path& folder, std::string& error);
// server/qvro.frq and server/Version.txt
bool WriteServerFrequencyTable(const CollectionDescription& description, const BuiltCollection& built,
                               const std::filesystem::path& folder, std::string& error);
// server/pages.dat
bool WritePageStore(const CollectionDescription& description, const BuiltCollection& built,
                    const std::filesystem::path& folder, std::string& error);
// server/catalogue.txt
bool WriteServerCatalogue(const CollectionDescription& description, const BuiltCollection& built,
                          const std::filesystem::path& folder, std::string& error);
// server/dictionary.dat
bool WriteDictionaryStore(const CollectionDescription& description, const BuiltCollection& built,
                          const std::filesystem::path& folder, std::string& error);
// install/Database/HzTrans.txt and server/HzTrans.txt
bool WriteVariantTables(const CollectionDescription& description, const BuiltCollection& built,
                        const std::filesystem::path& folder, std::string& error);
// server/accounts.txt
bool WriteAccountList(const CollectionDescription& description, const BuiltCollection& built,
                      const std::filesystem::path& folder, std::string& error);

// install/Database/book.idx, book.dat, roll.idx and roll.dat
bool WriteInstallCatalogue(const CollectionDescription& description, const BuiltCollection& built,
                           const std::filesystem::path& folder, std::string& error);
// install/Database/Input/: the 42 files of the lookup lists
bool WriteInstallLookupFiles(const CollectionDescription& description, const BuiltCollection& built,
                             const std::filesystem::path& folder, std::string& error);

// The installation's folder of the catalogue, and that of the lookup files
// below it, as the reader names them ("Database", "Database\Input").
inline constexpr const char* kInstallDatabaseFolder = "Database";
inline constexpr const char* kInstallLookupFolder = "Input";

// Writes a whole file through a temporary file and a rename, creating its
// folder; false with a message when it cannot.
bool WriteOutputFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);
bool WriteOutputFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::string& error);
