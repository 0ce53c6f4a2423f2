#include "frame/archive.hpp"

#include <cstring>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "frame/bytes.hpp"
#include "frame/datadir.hpp"
#include "frame/text.hpp"

namespace fs = std::filesystem;

namespace talvero {

using bytes::get;
using bytes::get_array;
using bytes::put;
using bytes::put_array;

#ifdef _WIN32

std::optional<RecordFile> RecordFile::open(const fs::path& path, std::size_t record_length, const FileStamp*)
{
    std::error_code ec;
    if (record_length == 0 || !fs::is_regular_file(path, ec)) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return RecordFile(std::move(in), record_length, static_cast<std::size_t>(size / record_length));
}

bool RecordFile::read(std::size_t number, std::span<char> out)
{
    if (number < 1 || number > count_ || out.size() < length_) return false;
    in_.clear();
    in_.seekg(static_cast<std::streamoff>((number - 1) * length_));
    in_.read(out.data(), static_cast<std::streamsize>(length_));
    return static_cast<std::size_t>(in_.gcount()) == length_;
}

bool RecordFile::read_all(std::span<char> out)
{
    const std::size_t size = count_ * length_;
    if (out.size() < size) return false;
    in_.clear();
    in_.seekg(0);
    in_.read(out.data(), static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(in_.gcount()) == size;
}

#else

RecordFile::Handle& RecordFile::Handle::operator=(Handle&& o) noexcept
{
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

RecordFile::Handle::~Handle()
{
    if (fd_ >= 0) ::close(fd_);
}

std::optional<RecordFile> RecordFile::open(const fs::path& path, std::size_t record_length, const FileStamp* known)
{
    if (record_length == 0) return std::nullopt;
    // Only a plain file is opened: a device or pipe in a data file's place
    // is refused without touching it.
    std::uint64_t size = 0;
    if (known) {
        if (!known->regular) return std::nullopt;
        size = known->size;
    } else {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
        size = static_cast<std::uint64_t>(st.st_size);
    }
    Handle in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd() < 0) return std::nullopt;
    return RecordFile(std::move(in), record_length, static_cast<std::size_t>(size / record_length));
}

namespace {

bool read_at(int fd, char* out, std::size_t size, std::size_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool RecordFile::read(std::size_t number, std::span<char> out)
{
    if (number < 1 || number > count_ || out.size() < length_) return false;
    return read_at(in_.fd(), out.data(), length_, (number - 1) * length_);
}

bool RecordFile::read_all(std::span<char> out)
{
    const std::size_t size = count_ * length_;
    if (out.size() < size) return false;
    return read_at(in_.fd(), out.data(), size, 0);
}

#endif

std::optional<std::vector<char>> RecordFile::read(std::size_t number)
{
    std::vector<char> buffer(length_);
    if (!read(number, buffer)) return std::nullopt;
    return buffer;
}

namespace {

constexpr std::size_t kCurveOffsets[4] = {622, 1702, 2782, 3862};

}  // namespace

void decode_fan_head(std::span<const char, kFanHeadLength> head, FanRecord& fan)
{
    const char* b = head.data();
    fan.designation.assign(trim_right(std::string_view(b, 18)));
    get_array(b, 18, fan.pressure);
    get_array(b, 74, fan.power);
    get_array(b, 114, fan.sound);
    fan.qmin = get<double>(b, 138);
    fan.qmax = get<double>(b, 146);
    fan.n_ref = get<double>(b, 154);
    fan.n_min = get<double>(b, 162);
    fan.n_max = get<double>(b, 170);
    fan.auxiliary = get<double>(b, 178);
    fan.outlet_area = get<double>(b, 186);
    get_array(b, 194, fan.param);
    get_array(b, 558, fan.standard);
}

FanRecord decode_fan_record(std::span<const char, kFanRecordLength> bytes)
{
    const char* b = bytes.data();
    FanRecord fan;
    fan.designation = std::string(trim_right(std::string_view(b, 18)));
    get_array(b, 18, fan.pressure);
    get_array(b, 74, fan.power);
    get_array(b, 114, fan.sound);
    fan.qmin = get<double>(b, 138);
    fan.qmax = get<double>(b, 146);
    fan.n_ref = get<double>(b, 154);
    fan.n_min = get<double>(b, 162);
    fan.n_max = get<double>(b, 170);
    fan.auxiliary = get<double>(b, 178);
    fan.outlet_area = get<double>(b, 186);
    get_array(b, 194, fan.param);
    get_array(b, 558, fan.standard);
    for (std::size_t t = 0; t < 4; ++t)
        for (std::size_t g = 0; g < 15; ++g) get_array(b, kCurveOffsets[t] + g * 72, fan.curves[t].groups[g]);
    return fan;
}

std::array<char, kFanRecordLength> encode_fan_record(const FanRecord& fan)
{
    std::array<char, kFanRecordLength> bytes{};
    char* b = bytes.data();
    write_field(b, 18, fan.designation);
    put_array(b, 18, fan.pressure);
    put_array(b, 74, fan.power);
    put_array(b, 114, fan.sound);
    put(b, 138, fan.qmin);
    put(b, 146, fan.qmax);
    put(b, 154, fan.n_ref);
    put(b, 162, fan.n_min);
    put(b, 170, fan.n_max);
    put(b, 178, fan.auxiliary);
    put(b, 186, fan.outlet_area);
    put_array(b, 194, fan.param);
    put_array(b, 558, fan.standard);
    for (std::size_t t = 0; t < 4; ++t)
        for (std::size_t g = 0; g < 15; ++g) put_array(b, kCurveOffsets[t] + g * 72, fan.curves[t].groups[g]);
    return bytes;
}

std::optional<FanArchive> FanArchive::open(const fs::path& path, const FileStamp* known)
{
    auto file = RecordFile::open(path, kFanRecordLength, known);
    if (!file) return std::nullopt;
    return FanArchive(std::move(*file));
}

std::optional<FanRecord> FanArchive::read(std::size_t number)
{
    std::array<char, kFanRecordLength> buffer;
    if (!file_.read(number, buffer)) return std::nullopt;
    return decode_fan_record(buffer);
}

std::optional<std::string> FanArchive::designation(std::size_t number)
{
    std::array<char, kFanRecordLength> buffer;
    if (!file_.read(number, buffer)) return std::nullopt;
    return std::string(trim_right(std::string_view(buffer.data(), 18)));
}

std::optional<std::size_t> FanArchive::find(std::string_view name, std::size_t first)
{
    for (std::size_t n = first; n <= count(); ++n) {
        auto d = designation(n);
        if (!d) return std::nullopt;
        if (equal_padded(*d, name)) return n;
    }
    return std::nullopt;
}

std::optional<FanRecord> ArchiveHeads::fan(std::string_view name, std::size_t hint) const
{
    auto named = [&](std::size_t number) {
        return equal_padded(trim_right(std::string_view(head(number).data(), 18)), name);
    };
    std::size_t number = hint >= 2 && hint <= count() && named(hint) ? hint : 0;
    for (std::size_t n = 2; number == 0 && n <= count(); ++n)
        if (named(n)) number = n;
    if (number == 0) return std::nullopt;
    FanRecord fan;
    decode_fan_head(head(number), fan);
    return fan;
}

namespace {

// The heads are a small part of each record: a catalogue's worth of
// archives keeps a few megabytes.
FileMemo<std::optional<ArchiveHeads>> heads_memo(1024, 64u << 20);

}  // namespace

std::shared_ptr<const ArchiveHeads> archive_heads(const fs::path& path, const std::optional<FileStamp>& known)
{
    auto make = [&](const fs::path& p) -> Made<std::optional<ArchiveHeads>> {
        auto file = RecordFile::open(p, kFanRecordLength, known ? &*known : nullptr);
        if (!file) return {};
        const std::size_t size = file->count() * kFanRecordLength;
        if (size == 0 || size > ArchiveHeads::kMaxArchiveBytes) return {};
        ScratchBuffer bytes(size);  // filled by the read
        if (!file->read_all(std::span<char>(bytes.data(), size))) return {};
        std::vector<char> heads(file->count() * kFanHeadLength);
        for (std::size_t r = 0; r < file->count(); ++r)
            std::memcpy(heads.data() + r * kFanHeadLength, bytes.data() + r * kFanRecordLength, kFanHeadLength);
        const std::size_t held = heads.capacity();
        return {ArchiveHeads(std::move(heads)), true, held + sizeof(ArchiveHeads)};
    };
    const auto kept = known ? heads_memo.get(path, known, make) : heads_memo.get(path, make);
    if (!*kept) return nullptr;
    // The same memory, seen as the heads themselves.
    return std::shared_ptr<const ArchiveHeads>(kept, &**kept);
}

std::string archive_file_name(std::string_view name_or_code)
{
    const std::string_view name = trim(name_or_code);
    const bool is_code = name.find(' ') == std::string_view::npos;
    return is_code ? data_file_name_of({}, "DAT", name) : data_file_name_of(name, "DAT");
}

std::optional<fs::path> find_archive(std::string_view name_or_code)
{
    const std::string file = archive_file_name(name_or_code);
    if (file.empty()) return std::nullopt;
    return find_data_file(file);
}

NoiseRecord decode_noise_record(std::span<const char, kNoiseRecordLength> bytes)
{
    const char* b = bytes.data();
    NoiseRecord record;
    record.designation.assign(b, 25);
    for (std::size_t t = 0; t < 4; ++t) {
        const std::size_t offset = 25 + t * 3004;
        record.tables[t].columns = get<std::int16_t>(b, offset);
        record.tables[t].rows = get<std::int16_t>(b, offset + 2);
        get_array(b, offset + 4, record.tables[t].values);
    }
    return record;
}

std::array<char, kNoiseRecordLength> encode_noise_record(const NoiseRecord& record)
{
    std::array<char, kNoiseRecordLength> bytes{};
    char* b = bytes.data();
    write_field(b, 25, record.designation);
    for (std::size_t t = 0; t < 4; ++t) {
        const std::size_t offset = 25 + t * 3004;
        put(b, offset, record.tables[t].columns);
        put(b, offset + 2, record.tables[t].rows);
        put_array(b, offset + 4, record.tables[t].values);
    }
    return bytes;
}

NoiseRead read_noise_record(const fs::path& path, std::size_t number, std::string_view fan_designation)
{
    auto file = RecordFile::open(path, kNoiseRecordLength);
    if (!file) {
        NoiseRead result;
        result.error = 111;
        return result;
    }
    return read_noise_record(*file, number, fan_designation);
}

NoiseRead read_noise_record(RecordFile& file, std::size_t number, std::string_view fan_designation)
{
    NoiseRead result;
    std::array<char, kNoiseRecordLength> buffer;
    if (file.record_length() != kNoiseRecordLength || !file.read(number, buffer)) {
        result.error = 111;
        return result;
    }
    result.record = decode_noise_record(buffer);
    const std::string own = ucase(trim(result.record.designation));
    if (own != trim(fan_designation)) result.error = 111;
    return result;
}

std::string archive_version(std::string_view code)
{
    const std::string name = ucase(trim_left(code));
    const std::string file = data_file_name_of({}, "DAT", name);
    const auto path = file.empty() ? std::nullopt : find_data_file(file);
    if (!path) return padded("unknown", 16);
    auto archive = RecordFile::open(*path, kFanRecordLength);
    if (!archive) return padded("unknown", 16);
    std::array<char, kFanRecordLength> header;
    if (archive->count() == 0 || !archive->read(1, header)) return padded(" empty", 16);
    return padded(trim_left(std::string_view(header.data(), 18)), 16);
}

}  // namespace talvero
