// The three jobs of talvero-data.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "expand.hpp"

namespace talvero::datakit {

// Writes every file of a data directory for the catalogue into `out`
// (created when missing). Throws std::runtime_error when a file cannot be written.
void write_catalogue(const Catalogue& catalogue, const std::filesystem::path& out);

// One data file as JSON, its kind chosen by name and record length. Throws
// std::runtime_error for a file it cannot read or does not know.
nlohmann::json dump_file(const std::filesystem::path& file);

// The damage and inconsistencies of a data directory, one line each
// ("FILE: what is wrong"); empty when the directory is sound.
std::vector<std::string> check_directory(const std::filesystem::path& dir);

}  // namespace talvero::datakit
