#include <stdexcept>

#include "datakit.hpp"
#include "files/whole_file.hpp"
#include "frame/text.hpp"
#include "pictures.hpp"
#include "text_codec.hpp"

namespace fs = std::filesystem;

namespace talvero::datakit {
namespace {

// Each file whole or not at all: a full disk leaves the file as it was
// (and the build ends with the reason) rather than a cut record.
void write_bytes(const fs::path& path, std::string_view bytes)
{
    if (const std::string error = files::write_whole_file(path, bytes); !error.empty())
        throw std::runtime_error(path.string() + ": cannot be written: " + error);
}

template <std::size_t N>
void append(std::string& file, const std::array<char, N>& record)
{
    file.append(record.data(), N);
}

std::string html_escape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string archive_file(const SeriesData& s)
{
    std::string bytes;
    FanRecord header;
    header.designation = s.archive_version;
    auto head = encode_fan_record(header);
    // Only the version text of the header record is read; the rest stays zero.
    std::fill(head.begin() + 18, head.end(), '\0');
    append(bytes, head);
    for (const auto& fan : s.fans) append(bytes, encode_fan_record(fan));
    return bytes;
}

std::string noise_file(const SeriesData& s)
{
    std::string bytes;
    NoiseRecord first;  // beside the archive header record; not read
    first.designation = s.archive_version;
    append(bytes, encode_noise_record(first));
    for (const auto& rec : s.noise) append(bytes, encode_noise_record(rec));
    return bytes;
}

std::string product_file(const SeriesData& s)
{
    std::string bytes;
    std::array<char, kProductRecordLength> first{};
    write_field(first.data(), 20, s.product_version);
    write_field(first.data() + 20, 10, s.product_extra);
    append(bytes, first);
    std::array<char, kProductRecordLength> second{};
    write_field(second.data(), 30, s.product_description);
    append(bytes, second);
    for (const auto& m : s.models) append(bytes, encode_product_record(m));
    return bytes;
}

std::string accessory_file(const SeriesData& s, const std::string& lang)
{
    std::string bytes;
    AccessoryRecord first;
    first.designation = s.accessory_version;
    append(bytes, encode_accessory_record(first));
    for (const auto& rec : s.accessories.at(lang)) append(bytes, encode_accessory_record(rec));
    return bytes;
}

// The list of fan ranges in one language ("ENU", "ITA").
std::string ranges_list(const Catalogue& c, const std::string& lang, const char* sizes, const char* to,
                        const char* fans, const char* measured)
{
    std::string h;
    for (const auto& f : c.families) {
        h += "<h2>" + f.code + " &ndash; " + html_escape(to_cp1252(f.name.at(lang))) + "</h2>\n<ul>\n";
        for (const auto& s : c.series) {
            if (s.family != f.code) continue;
            h += "<li><b>" + s.code + "</b> " + html_escape(to_cp1252(s.name.at(lang))) + ": " + sizes + " " +
                 std::to_string(static_cast<int>(s.fans.front().param[31])) + " " + to + " " +
                 std::to_string(static_cast<int>(s.fans.back().param[31])) + " mm, " + std::to_string(s.fans.size()) +
                 " " + fans + (s.noise.empty() ? "" : std::string(", ") + measured) + "</li>\n";
        }
        h += "</ul>\n";
    }
    return h;
}

// The start page of every language but Italian.
std::string index_page(const Catalogue& c)
{
    std::string h = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"windows-1252\"><title>" +
                    html_escape(c.title) + "</title></head>\n<body>\n<h1>" + html_escape(c.title) + "</h1>\n";
    h += "<p>Fan ranges of this installation. <a href=\"welit.htm\">Italiano</a></p>\n";
    h += ranges_list(c, "ENU", "sizes", "to", "fans", "measured octave spectra");
    h += "<h2>About the data</h2>\n"
         "<p>Performance curves are total pressure and absorbed power at the reference speed and an air "
         "density of 1.223 kg/m&sup3;; other speeds and densities follow the fan laws. Sound power levels "
         "are A-weighted, re 1 pW, with octave bands from 63 Hz to 8 kHz.</p>\n"
         "<p>Belt drives use narrow V-belts of the sections SPZ, SPA, SPB and SPC.</p>\n";
    h += "</body></html>\n";
    return h;
}

// The Italian start page.
std::string welcome_page(const Catalogue& c)
{
    std::string h = "<!DOCTYPE html>\n<html lang=\"it\"><head><meta charset=\"windows-1252\"><title>" +
                    html_escape(c.title) + "</title></head>\n<body>\n<h1>" + html_escape(c.title) + "</h1>\n";
    h += "<p>Gamme di ventilatori di questa installazione. <a href=\"index.html\">English</a></p>\n";
    h += ranges_list(c, "ITA", "grandezze da", "a", "ventilatori", "spettri in banda d'ottava misurati");
    h += "<h2>I dati</h2>\n"
         "<p>Le curve caratteristiche danno la pressione totale e la potenza assorbita alla velocit&agrave; di "
         "riferimento e a una densit&agrave; dell'aria di 1,223 kg/m&sup3;; le altre velocit&agrave; e densit&agrave; "
         "seguono le leggi di similitudine dei ventilatori. I livelli di potenza sonora sono ponderati A, "
         "riferiti a 1 pW, con bande d'ottava da 63 Hz a 8 kHz.</p>\n"
         "<p>Le trasmissioni usano cinghie trapezoidali strette delle sezioni SPZ, SPA, SPB e SPC.</p>\n";
    h += "</body></html>\n";
    return h;
}

}  // namespace

void write_catalogue(const Catalogue& c, const fs::path& out)
{
    std::error_code ec;
    fs::create_directories(out / "Info", ec);
    if (ec) throw std::runtime_error(out.string() + ": " + ec.message());

    std::string ini;
    for (const auto& s : c.series) ini += s.code + "\r\n";
    write_bytes(out / "TAL_INI.INI", ini);

    for (const auto& s : c.series) {
        write_bytes(out / (s.code + ".DAT"), archive_file(s));
        if (!s.noise.empty()) write_bytes(out / (s.code + ".nse"), noise_file(s));
        write_bytes(out / (s.code + ".PRD"), product_file(s));
        if (!s.energy.empty()) write_bytes(out / (s.code + ".NRG"), s.energy);
        for (const char* lang : kLanguages) {
            write_bytes(out / (s.code + "_" + lang + ".ACS"), accessory_file(s, lang));
            write_bytes(out / (s.code + "_" + lang + ".txt"), s.text.at(lang));
        }
        write_bytes(out / (s.code + ".bmp"), series_picture(s));
        write_bytes(out / (s.code + ".emf"), series_drawing(s));
    }
    for (const auto& f : c.families)
        for (const char* lang : kLanguages) write_bytes(out / (f.code + "_" + lang + ".txt"), f.text.at(lang));

    std::string belts;
    for (const auto& b : c.belts) append(belts, encode_belt_record(b));
    write_bytes(out / "cinghie.arc", belts);

    write_bytes(out / "logo.bmp", logo_picture());
    write_bytes(out / "Info" / "index.html", index_page(c));
    write_bytes(out / "Info" / "welit.htm", welcome_page(c));
}

}  // namespace talvero::datakit
