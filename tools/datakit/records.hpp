// Record layouts of the catalogue files the library reads as text lists:
// product description files (.PRD) and accessory files (.ACS).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frame/archive.hpp"

namespace talvero::datakit {

// .PRD: 30-byte records. Record 1 holds the version text (20) and a further
// field (10); record 2 the series description (30); records 3 onward one
// model each: name (20) and code (10).
struct ProductRecord {
    std::string name;  // 20 characters as stored, trailing blanks removed
    std::string code;  // 10 characters
};
ProductRecord decode_product_record(std::span<const char, kProductRecordLength> bytes);
std::array<char, kProductRecordLength> encode_product_record(const ProductRecord& record);

inline constexpr int kAccessoryEntries = 10;

struct AccessoryEntry {
    std::string code;         // 20 characters
    std::string description;  // 80 characters
    std::string quantity;     // 5 characters
};

// .ACS: 1067-byte records: designation (15), int16 count of entries used,
// ten entries of 105 bytes. Record 1 carries the version text in place of a
// designation.
struct AccessoryRecord {
    std::string designation;
    std::int16_t count = 0;  // as stored; a damaged file may claim more than 10
    std::array<AccessoryEntry, kAccessoryEntries> entries{};
};
AccessoryRecord decode_accessory_record(std::span<const char, kAccessoryRecordLength> bytes);
std::array<char, kAccessoryRecordLength> encode_accessory_record(const AccessoryRecord& record);

}  // namespace talvero::datakit
