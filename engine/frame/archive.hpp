// Fixed-length record files of the data directory: fan archives (.DAT) and
// noise data files (.nse), plus the plain record reader they share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/file_memo.hpp"

namespace talvero {

inline constexpr std::size_t kFanRecordLength = 4942;
inline constexpr std::size_t kNoiseRecordLength = 12041;
inline constexpr std::size_t kProductRecordLength = 30;
inline constexpr std::size_t kAccessoryRecordLength = 1067;

// Standard density of the archive curves, kg/m3.
inline constexpr double kStandardDensity = 1.22309485549;

// A direct-access file of fixed-length records numbered from 1. A trailing
// partial record is not a record.
class RecordFile {
public:
    // `known`, when given, is the file's stamp just taken: it stands for the
    // status the opening would otherwise ask for.
    static std::optional<RecordFile> open(const std::filesystem::path& path, std::size_t record_length,
                                          const FileStamp* known = nullptr);

    std::size_t count() const { return count_; }
    std::size_t record_length() const { return length_; }

    // Reads record `number` (1-based) into `out` (record_length bytes).
    // False beyond the last record or on a read error.
    bool read(std::size_t number, std::span<char> out);
    std::optional<std::vector<char>> read(std::size_t number);
    // Every whole record at once into `out` (count() x record_length bytes).
    bool read_all(std::span<char> out);

private:
#ifdef _WIN32
    using Handle = std::ifstream;
#else
    // The file descriptor: a record costs one positioned read.
    class Handle {
    public:
        explicit Handle(int fd = -1) : fd_(fd) {}
        Handle(Handle&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
        Handle& operator=(Handle&& o) noexcept;
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        ~Handle();
        int fd() const { return fd_; }

    private:
        int fd_;
    };
#endif
    RecordFile(Handle in, std::size_t length, std::size_t count) : in_(std::move(in)), length_(length), count_(count) {}
    Handle in_;
    std::size_t length_;
    std::size_t count_;
};

// One curve table of a fan record: 15 groups (curves) of 9 values each.
// groups[g][k] is value k of group g: the record stores the groups one after
// the other, so this is the transposed view of the stored 9 x 15 array.
struct CurveTable {
    std::array<std::array<double, 9>, 15> groups{};
};

struct FanRecord {
    std::string designation;              // 18 characters, trailing blanks removed
    std::array<double, 7> pressure{};     // hPa polynomial in x = Q/1000
    std::array<double, 5> power{};        // kW polynomial (p4 stored, not used)
    std::array<double, 3> sound{};        // dB polynomial
    double qmin = 0, qmax = 0;            // m3/h at the reference speed
    double n_ref = 0, n_min = 0, n_max = 0;
    double auxiliary = 0;
    double outlet_area = 0;               // m2
    std::array<float, 91> param{};        // fan parameters 0..90
    std::array<float, 16> standard{};     // standard-data block
    std::array<CurveTable, 4> curves{};   // curve tables 1..4 at index 0..3
};

// Record bytes <-> FanRecord. Decoding never fails: any bytes make a record.
FanRecord decode_fan_record(std::span<const char, kFanRecordLength> bytes);
std::array<char, kFanRecordLength> encode_fan_record(const FanRecord& fan);
// The head of a fan record: everything before the curve tables.
inline constexpr std::size_t kFanHeadLength = 622;

// Everything but the curve tables, into an existing record (its curve tables
// are left as they are): the selection reads every fan of a series and needs
// no curves, nor do the energy figures.
void decode_fan_head(std::span<const char, kFanHeadLength> head, FanRecord& fan);
inline void decode_fan_head(std::span<const char, kFanRecordLength> bytes, FanRecord& fan)
{
    decode_fan_head(bytes.first<kFanHeadLength>(), fan);
}

// A fan archive: record 1 is the header holding the version text, records 2
// onward are fans.
class FanArchive {
public:
    static std::optional<FanArchive> open(const std::filesystem::path& path, const FileStamp* known = nullptr);

    // Number of whole records, header record included.
    std::size_t count() const { return file_.count(); }

    // LEGGI_ARCHIVIO: record `number` (1-based) as a fan record; empty past
    // the end (the end flag) or on a read error.
    std::optional<FanRecord> read(std::size_t number);

    // Only the designation of record `number`, trailing blanks removed.
    std::optional<std::string> designation(std::size_t number);

    // Finds the first record, from `first` on, whose designation equals `name`
    // (blank padding ignored). Returns its number.
    std::optional<std::size_t> find(std::string_view name, std::size_t first = 1);

    // Every record at once into `out` (count() x kFanRecordLength bytes).
    bool read_all(std::span<char> out) { return file_.read_all(out); }

private:
    explicit FanArchive(RecordFile file) : file_(std::move(file)) {}
    RecordFile file_;
};

// The heads of every record of a fan archive, header record included. The
// selection reads the head of every fan of a series and the energy figures
// then ask for the heads of the fans it listed, one call each: the heads are
// read once, in one go, and kept while the archive stays unchanged.
class ArchiveHeads {
public:
    // An archive of more bytes than this is read record by record, not kept.
    static constexpr std::size_t kMaxArchiveBytes = 64u << 20;

    explicit ArchiveHeads(std::vector<char> heads) : heads_(std::move(heads)) {}

    // Number of whole records, header record included.
    std::size_t count() const { return heads_.size() / kFanHeadLength; }

    // The head of record `number`, 1..count().
    std::span<const char, kFanHeadLength> head(std::size_t number) const
    {
        return std::span<const char, kFanHeadLength>(heads_.data() + (number - 1) * kFanHeadLength, kFanHeadLength);
    }

    // The first fan record from record 2 on whose designation equals `name`
    // (blank padding ignored), record `hint` first when it is one; its head
    // decoded, the curve tables left empty.
    std::optional<FanRecord> fan(std::string_view name, std::size_t hint) const;

private:
    std::vector<char> heads_;
};

// The heads of the fan archive at `path` (its stamp `known` when just taken);
// empty when it cannot be opened or read whole, or is larger than
// kMaxArchiveBytes.
std::shared_ptr<const ArchiveHeads> archive_heads(const std::filesystem::path& path,
                                                  const std::optional<FileStamp>& known);

// The archive of a series or a fan: the data file named by the product code
// (series, `code` without blanks) or by a designation's words.
std::optional<std::filesystem::path> find_archive(std::string_view name_or_code);
// Its file name, empty when the name gives none.
std::string archive_file_name(std::string_view name_or_code);

// One table of a noise record: used column and row counts (header column and
// row included) and 30 rows x 25 columns of values, row after row.
struct SpectrumTable {
    std::int16_t columns = 0;
    std::int16_t rows = 0;
    std::array<float, 750> values{};
    // 1-based row and column as the tables are described.
    float at(int row, int column) const { return values[static_cast<std::size_t>((row - 1) * 25 + (column - 1))]; }
};

struct NoiseRecord {
    std::string designation;             // 25 characters as stored
    std::array<SpectrumTable, 4> tables{};
};

NoiseRecord decode_noise_record(std::span<const char, kNoiseRecordLength> bytes);
std::array<char, kNoiseRecordLength> encode_noise_record(const NoiseRecord& record);

// APRI_NSE: reads record `number` of the noise data file at `path`.
// error = 111 when the record's designation (left-justified, upper-cased,
// blank padding ignored) differs from the fan's. A record beyond the end of
// the file, or a file that cannot be read, also gives 111: the noise data is
// out of step with the archive either way.
struct NoiseRead {
    NoiseRecord record;
    int error = 0;
};
NoiseRead read_noise_record(const std::filesystem::path& path, std::size_t number,
                            std::string_view fan_designation);
// The same from a noise data file already open (12041-byte records), for
// callers that read several records of one file.
NoiseRead read_noise_record(RecordFile& file, std::size_t number, std::string_view fan_designation);

// GET_DAT_VERSION: "unknown" when the archive is missing, " empty" when it
// holds no record, else the left-justified header text cut to 16 characters.
// Always 16 characters, blank-padded.
std::string archive_version(std::string_view code);

}  // namespace talvero
