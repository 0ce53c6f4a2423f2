/*
 * Parses the talvero command line, runs the registered command it names and formats that command's
 * results. run strips the global options (--help, --version, --data-dir) that come before the
 * command name, finds the command in a registry filled by Register objects, and passes the
 * remaining words to it; Args, parse_number and check_range turn those words into checked values.
 * format_number and format_fixed produce the result cells and count non-finite values in a
 * per-thread counter, which run clears before each command and checks after it. Table prints the
 * cells as aligned text, CSV or JSON, converting Windows-1252 bytes to UTF-8 on the way. Errors
 * end as exit code 2 (UsageError), 3 (Failure) or 1 (any other std::exception).
 */
#include "cli.hpp"

#include "options/option_limits.hpp"
#include "talvero/talvero.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <unistd.h>

namespace talvero::cli {

namespace {

// Per thread: the web service runs several requests at once.
thread_local int non_finite_results = 0;

// format_number calls this for each number it formats, so run can catch a command that ends with
// code 0 but printed nan or inf.
void note(double value)
{
    if (!std::isfinite(value)) ++non_finite_results;
}

}  // namespace

int non_finite_count() { return non_finite_results; }
void reset_non_finite() { non_finite_results = 0; }

// Sorts words into options and positional words in one pass. "--name=value" carries its value, a
// name listed in flags takes none and stores an empty text, and any other "--name" takes the next
// word as its value. A word that is exactly "--" or lacks the "--" prefix is positional. A later
// value overwrites an earlier one, but the first repeated name is kept for reject_unknown.
Args::Args(const std::vector<std::string>& words, const std::vector<std::string>& flags)
{
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w.size() > 2 && w.compare(0, 2, "--") == 0) {
            std::string name = w.substr(2);
            std::string value;
            if (auto eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
            } else if (std::find(flags.begin(), flags.end(), name) == flags.end()) {
                // Reported by reject_unknown, after a name the command does
                // not know, which is the likelier mistake.
                if (i + 1 >= words.size()) {
                    // A name given earlier and now again as the last word still counts as
                    // repeated; the empty value keeps it present.
                    if (options_.count(name) && !repeated_) repeated_ = name;
                    missing_value_ = name;
                    options_[name] = "";
                    continue;
                }
                // The next word is taken whatever it looks like: with ["--width", "--depth", "5"],
                // width gets "--depth" and "5" becomes positional.
                value = words[++i];
            }
            if (options_.count(name) && !repeated_) repeated_ = name;
            options_[name] = value;
        } else {
            positional_.push_back(w);
        }
    }
}

// nullopt only when the name was never given; a flag or a last option without a value gives an
// empty text.
std::optional<std::string> Args::get(const std::string& name) const
{
    auto it = options_.find(name);
    if (it == options_.end()) return std::nullopt;
    return it->second;
}

std::string Args::get_or(const std::string& name, const std::string& fallback) const
{
    return get(name).value_or(fallback);
}

// A given option must be a whole plain decimal number and pass the limits for its name, otherwise
// a UsageError is thrown; "--name=12x" fails in parse_number because only "12" is a number.
std::optional<double> Args::number(const std::string& name) const
{
    auto text = get(name);
    if (!text) return std::nullopt;
    const double value = parse_number(*text, "--" + name);
    check_range(name, value, *text);
    return value;
}

// range_problem returns an empty text when the value is allowed. Otherwise its text follows the
// option label, which shown_as replaces when not empty, and the given text passes through
// printable first.
void check_range(const std::string& name, double value, const std::string& given, const std::string& shown_as)
{
    const std::string problem = options::range_problem(name, value);
    if (!problem.empty())
        throw UsageError((shown_as.empty() ? "--" + name : shown_as) + " " + problem + " (given: \"" + printable(given) +
                         "\")");
}

// Checks in a fixed order, unknown name first, then a missing value, then a repeat, so only the
// first kind found is reported.
void Args::reject_unknown(const std::vector<std::string>& known) const
{
    for (const auto& [name, value] : options_)
        if (std::find(known.begin(), known.end(), name) == known.end())
            throw UsageError("unknown option --" + name);
    if (missing_value_) throw UsageError("option --" + *missing_value_ + " needs a value");
    // Which of two values was meant cannot be known.
    if (repeated_) throw UsageError("option --" + *repeated_ + " is given twice");
}

// Reads the longest plain decimal number at the start of text and reports how many characters it
// used, counting a leading plus sign. For "+12.5mm" the value is 12.5 and used is 5; "1e3" gives
// 1000. A value beyond double range makes from_chars fail, and nullopt is returned.
std::optional<LeadingNumber> leading_number(std::string_view text)
{
    // from_chars takes a minus sign but not a plus sign.
    const std::size_t start = !text.empty() && text.front() == '+' ? 1 : 0;
    const char* begin = text.data() + start;
    const char* end = text.data() + text.size();
    if (begin == end) return std::nullopt;
    // Plain decimal notation: no blanks, no "inf" or "nan", no second sign.
    const char first = *begin;
    // A minus sign is allowed only when no plus came before it, so "+-5" is refused.
    if (!(std::isdigit(static_cast<unsigned char>(first)) || first == '.' || (first == '-' && start == 0)))
        return std::nullopt;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    // "0x10" would read as 0 followed by a unit "x10": hexadecimal is no number here.
    if (ptr != end && (*ptr == 'x' || *ptr == 'X')) return std::nullopt;
    return LeadingNumber{value, static_cast<std::size_t>(ptr - text.data())};
}

// The number must fill the whole text: "12.5" passes, while "12.5 " and "" throw a UsageError
// labelled with what.
double parse_number(const std::string& text, const std::string& what)
{
    const auto number = leading_number(text);
    if (!number || number->used != text.size()) throw UsageError(what + ": \"" + text + "\" is not a number");
    return number->value;
}

// Bytes from 0x80 up are kept, so a later Windows-1252 conversion still sees them.
std::string printable(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

// Compares code with consecutive three-character slices of the language codes and returns a
// 1-based index, so a code equal to the second slice gives 2. Only a code of exactly three
// characters can match, and only the first six slices are tried.
int language_index(const std::string& code)
{
    static const std::string codes = TALVERO_LANGUAGE_CODES;
    for (int i = 0; i < 6; ++i)
        if (code.size() == 3 && codes.compare(static_cast<std::size_t>(3 * i), 3, code) == 0) return i + 1;
    throw UsageError("--language must be one of DEU, ENU, ESP, FRA, ITA, CUS");
}

Format parse_format(const std::string& text)
{
    if (text == "table") return Format::Table;
    if (text == "csv") return Format::Csv;
    if (text == "json") return Format::Json;
    throw UsageError("--format must be table, csv or json");
}

namespace {

// Unicode code points of the Windows-1252 bytes 0x80..0x9F (0 where the code
// page leaves a byte undefined: it is shown as U+FFFD).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Encodes a code point as UTF-8 in one to three bytes; U+00E9 gives 0xC3 0xA9. Every value
// cp1252_to_utf8 passes is below 0x10000.
void append_utf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Characters a terminal shows for a UTF-8 text.
std::size_t display_width(const std::string& text)
{
    // Counts the bytes that are not UTF-8 continuation bytes, so each code point takes one column:
    // "é" is two bytes but width 1.
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// Bytes below 0x80 are copied, 0x80..0x9F go through the table, and 0xA0..0xFF become the code
// point of the same value, where Windows-1252 matches Latin-1. Each high byte grows to two or
// three bytes.
std::string cp1252_to_utf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0xA0)
            append_utf8(out, kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : 0xFFFD);
        else
            append_utf8(out, c);
    }
    return out;
}

std::string json_escape(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return cp1252_to_utf8(out);
}

namespace {

std::string csv_cell(const std::string& raw)
{
    const std::string text = cp1252_to_utf8(printable(raw));
    // Inside quotes each quote is doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

void Table::print(std::ostream& out, Format format) const
{
    switch (format) {
    case Format::Csv:
        for (std::size_t c = 0; c < columns.size(); ++c) out << (c ? "," : "") << csv_cell(columns[c]);
        out << "\n";
        for (const auto& row : rows) {
            for (std::size_t c = 0; c < row.size(); ++c) out << (c ? "," : "") << csv_cell(row[c]);
            out << "\n";
        }
        break;
    case Format::Json:
        out << "[";
        for (std::size_t r = 0; r < rows.size(); ++r) {
            out << (r ? ",\n " : "\n ") << "{";
            // A row shorter than the header gives an object with fewer keys, and cells beyond the
            // header are left out.
            for (std::size_t c = 0; c < columns.size() && c < rows[r].size(); ++c) {
                // A numeric cell is written unquoted, so its text must already be JSON number
                // syntax; an empty cell in such a column is written as "".
                const bool number = c < numeric.size() && numeric[c] && !rows[r][c].empty();
                out << (c ? ", " : "") << "\"" << json_escape(columns[c]) << "\": ";
                const std::string& cell = rows[r][c];
                if (number && (cell == "nan" || cell == "inf" || cell == "-inf"))
                    out << "null";  // JSON has no such numbers
                else if (number)
                    out << cell;
                else
                    out << "\"" << json_escape(rows[r][c]) << "\"";
            }
            out << "}";
        }
        // An empty table prints "[]".
        out << (rows.empty() ? "]\n" : "\n]\n");
        break;
    case Format::Table: {
        std::vector<std::size_t> width(columns.size());
        // Texts from data files may hold control bytes; a terminal must not get them.
        for (std::size_t c = 0; c < columns.size(); ++c) width[c] = display_width(cp1252_to_utf8(printable(columns[c])));
        for (const auto& row : rows)
            for (std::size_t c = 0; c < row.size() && c < width.size(); ++c)
                width[c] = std::max(width[c], display_width(cp1252_to_utf8(printable(row[c]))));
        auto line = [&](const std::vector<std::string>& cells) {
            std::string text;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const std::string cell = cp1252_to_utf8(printable(c < cells.size() ? cells[c] : ""));
                const bool right = c < numeric.size() && numeric[c];
                const std::string pad(width[c] - std::min(width[c], display_width(cell)), ' ');
                if (c) text += "  ";
                // Numeric columns are right-aligned by putting the padding in front.
                text += right ? pad + cell : cell + pad;
            }
            while (!text.empty() && text.back() == ' ') text.pop_back();
            out << text << "\n";
        };
        line(columns);
        for (const auto& row : rows) line(row);
        break;
    }
    }
}

std::string format_number(double value)
{
    note(value);
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    char buffer[64];
    // Without a format, to_chars gives the shortest text that reads back as the same double, such
    // as "0.1", and ignores the locale.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Rounds half away from zero before printing. -0.004 with 2 decimals gives round(-0.4) = -0, which
// is set to 0 and printed as "0.00".
std::string format_fixed(double value, int decimals)
{
    if (!std::isfinite(value)) return format_number(value);
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) rounded = 0;  // no "-0.0"
    // The digits of printf's %.*f, without a stream per number: a table of
    // a few hundred fans has thousands of them.
    char text[400];
    // If the digits do not fit, to_chars reports an error and the stream below writes them
    // instead.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, decimals);
    if (ec == std::errc{}) return std::string(text, end);
    std::ostringstream s;
    s << std::fixed << std::setprecision(decimals) << rounded;
    return s.str();
}

// Captures the working directory on the first call and returns that path afterwards, even after
// use_data_dir changes it; the path is empty if reading it failed.
std::filesystem::path start_directory()
{
    static const std::filesystem::path start = [] {
        std::error_code ec;
        return std::filesystem::current_path(ec);
    }();
    return start;
}

namespace {

// A function-local static is built on first use, so Register objects constructed during static
// initialization find it ready.
std::map<std::string, Command>& registry()
{
    static std::map<std::string, Command> commands;
    return commands;
}

}  // namespace

// Makes the tool see DIR as ./TALVERO_IT. It creates a fresh folder under /tmp, places a symbolic
// link named TALVERO_IT to the absolute DIR in it and makes that folder the working directory; a
// relative DIR is resolved before the change.
void use_data_dir(const std::string& dir)
{
    namespace fs = std::filesystem;
    start_directory();  // remembered before the move
    std::error_code ec;
    const fs::path target = fs::absolute(dir, ec);
    if (ec || !fs::is_directory(target)) throw UsageError("--data-dir: \"" + dir + "\" is not a folder");
    char pattern[] = "/tmp/talvero-cli-XXXXXX";
    // mkdtemp replaces the Xs in place, so pattern then names the created folder.
    if (!::mkdtemp(pattern)) throw Failure("cannot create a working folder in /tmp");
    const fs::path work = pattern;
    fs::create_directory_symlink(target, work / "TALVERO_IT", ec);
    if (ec) throw Failure("cannot link the data folder: " + ec.message());
    // This overload throws on failure, which run reports with exit code 1.
    fs::current_path(work);
    // The link and its folder go when the process ends.
    static struct Cleanup {
        fs::path path;
        ~Cleanup()
        {
            std::error_code ignored;
            if (!path.empty()) {
                fs::remove(path / "TALVERO_IT", ignored);
                fs::remove(path, ignored);
            }
        }
    } cleanup;
    // Destroyed at normal exit: the link is removed first, then the folder, which is empty by
    // then.
    cleanup.path = work;
}

namespace {

void print_overview(std::ostream& out)
{
    out << "talvero - fan selection, sound, curves and belt drives from the command line\n\n"
           "usage: talvero [--data-dir DIR] COMMAND [options]\n\n"
           "The data folder is ./TALVERO_IT unless --data-dir names another.\n\ncommands:\n";
    // Commands appear in name order because the registry is a std::map.
    for (const auto& [name, command] : registry()) out << "  " << std::left << std::setw(12) << name << command.summary << "\n";
    out << "\n'talvero COMMAND --help' describes one command; 'talvero --version' prints the version.\n\n"
        << kExitCodes;
}

}  // namespace

// A later command with the same name replaces the earlier one.
Register::Register(Command command) { registry()[command.name] = std::move(command); }

const std::map<std::string, Command>& commands() { return registry(); }

// Returns 0 on success, 2 for usage errors or a missing command, 3 for Failure or for a successful
// command that formatted a non-finite number, and 1 for any other std::exception.
int run(const std::vector<std::string>& words_in, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> words = words_in;
    const Command* command = nullptr;
    try {
        // Refused before the first one moves the tool to its folder.
        if (std::count_if(words.begin(), words.end(), [](const std::string& w) {
                return w == "--data-dir" || w.rfind("--data-dir=", 0) == 0;
            }) > 1)
            throw UsageError("option --data-dir is given twice");
        // Global options come before the command.
        while (!words.empty() && words.front().rfind("--", 0) == 0) {
            const std::string option = words.front();
            if (option == "--help" || option == "-h") {
                print_overview(out);
                return 0;
            }
            if (option == "--version") {
                out << "talvero " << TALVERO_VERSION << "\n";
                return 0;
            }
            // A "--data-dir" with nothing after it reaches the break, is then looked up as a
            // command name and is refused as unknown.
            if (option == "--data-dir" && words.size() >= 2) {
                use_data_dir(words[1]);
                words.erase(words.begin(), words.begin() + 2);
            } else if (option.rfind("--data-dir=", 0) == 0) {
                // 11 is the length of "--data-dir=", so the rest is the folder.
                use_data_dir(option.substr(11));
                words.erase(words.begin());
            } else {
                break;
            }
        }
        if (words.empty()) {
            print_overview(err);
            return 2;
        }
        auto it = registry().find(words.front());
        if (it == registry().end()) throw UsageError("unknown command \"" + words.front() + "\"");
        command = &it->second;
        words.erase(words.begin());
        // Every word after the command name is scanned, so --help anywhere there prints the
        // command's usage and stops.
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i] == "--help" || words[i] == "-h") {
                out << command->usage;
                // kExitCodes is appended unless the usage already mentions exit codes.
                if (command->usage.find("exit codes") == std::string::npos) out << "\n" << kExitCodes;
                return 0;
            }
            // --data-dir is accepted after the command as well.
            if (words[i] == "--data-dir" && i + 1 < words.size()) {
                use_data_dir(words[i + 1]);
                words.erase(words.begin() + static_cast<std::ptrdiff_t>(i), words.begin() + static_cast<std::ptrdiff_t>(i) + 2);
                // Steps back so the word that moved into position i is checked as well.
                --i;
            }
        }
        Context context{out, err};
        // Cleared on this thread so an earlier command's count cannot change this command's exit
        // code.
        non_finite_results = 0;
        const int code = command->run(words, context);
        if (code == 0 && non_finite_results > 0) {
            err << "talvero: a result is not a number; the data files may be damaged ('talvero-data check')\n";
            return 3;
        }
        return code;
    } catch (const UsageError& e) {
        err << "talvero: " << e.what() << "\n";
        // Once the command is known its usage is repeated; before that the message points to the
        // overview.
        if (command)
            err << "\n" << command->usage;
        else
            err << "'talvero --help' lists the commands.\n";
        return 2;
    } catch (const Failure& e) {
        err << "talvero: " << e.what() << "\n";
        return 3;
    } catch (const std::exception& e) {
        err << "talvero: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace talvero::cli
