// The command-line tool's frame: argument parsing, the command registry and
// output in table, CSV or JSON form.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace talvero::cli {

// A usage error: printed with the command's usage, exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A failure the library reported: printed as is, exit code 3. `code` is the
// library's outcome code when it gave one (103 no archive, 104 no such fan,
// 105 no operating point), so that a caller can tell them apart.
struct Failure : std::runtime_error {
    explicit Failure(const std::string& what, int library_code = 0) : std::runtime_error(what), code(library_code) {}
    int code = 0;
};

// "--name value" options, "--flag" switches and positional words.
class Args {
public:
    // `flags` are the option names that take no value.
    Args(const std::vector<std::string>& words, const std::vector<std::string>& flags);

    const std::vector<std::string>& positional() const { return positional_; }
    bool has(const std::string& name) const { return options_.count(name) > 0; }
    std::optional<std::string> get(const std::string& name) const;
    std::string get_or(const std::string& name, const std::string& fallback) const;
    // A number option; throws UsageError when it is not a finite number or
    // lies outside the option's range (check_range).
    std::optional<double> number(const std::string& name) const;
    // Every option the command did not ask about is an error, and so is an
    // option given twice.
    void reject_unknown(const std::vector<std::string>& known) const;

private:
    std::vector<std::string> positional_;
    std::map<std::string, std::string> options_;
    std::optional<std::string> missing_value_;  // an option at the end without its value
    std::optional<std::string> repeated_;       // the first option given twice
};

// The range of input `name` (common/options/option_limits.hpp), the same for
// every command: when `value` (in the base unit) lies outside it, a
// UsageError naming `shown_as` (default "--name"), saying what the value
// must be and quoting the text given.
void check_range(const std::string& name, double value, const std::string& given, const std::string& shown_as = {});

// A number in plain decimal notation at the start of `text` (an optional
// sign, digits, a fraction, an exponent) and how many characters it used;
// empty when the text does not start with one. Hexadecimal, "inf" and "nan"
// are not numbers here.
struct LeadingNumber {
    double value = 0;
    std::size_t used = 0;
};
std::optional<LeadingNumber> leading_number(std::string_view text);

// The whole text as such a number; UsageError naming `what` otherwise.
double parse_number(const std::string& text, const std::string& what);

// Control bytes of a text (from a data file) replaced by '?', so that they
// never reach a terminal.
std::string printable(std::string_view text);

// What every command's --help ends with.
inline constexpr const char* kExitCodes =
    "exit codes: 0 success; 1 unexpected failure; 2 bad command line (the message names the option);\n"
    "            3 the library or the data files reported a failure, or a result is not a number\n";

// --language DEU|ENU|ESP|FRA|ITA|CUS as the library's language index 1..6.
int language_index(const std::string& code);

enum class Format { Table, Csv, Json };
Format parse_format(const std::string& text);

// Rows of cells under named columns. Numbers are kept as text already
// formatted; `numeric` marks the columns that JSON writes as numbers.
struct Table {
    std::vector<std::string> columns;
    std::vector<bool> numeric;
    std::vector<std::vector<std::string>> rows;
    void print(std::ostream& out, Format format) const;
};

// Texts from the library and its data files are Windows-1252 bytes; the
// tool writes UTF-8.
std::string cp1252_to_utf8(std::string_view text);
// JSON string body of a Windows-1252 text, as UTF-8.
std::string json_escape(const std::string& text);
// Shortest text that reads back as the same double.
std::string format_number(double value);
// Fixed number of decimals, rounded half away from zero.
std::string format_fixed(double value, int decimals);

// Results written as "nan" or "inf" by this thread since the last reset: a
// command, or a request of the web service, that met one reports a failure
// instead of success.
int non_finite_count();
void reset_non_finite();

// Makes `dir` the data folder: the library reads "<current directory>/
// TALVERO_IT", so the process moves to a private folder whose TALVERO_IT
// links there. Throws UsageError when it is not a folder.
void use_data_dir(const std::string& dir);

// The folder the tool was started in (--data-dir works from another one);
// files the user names are relative to it.
std::filesystem::path start_directory();

struct Context {
    std::ostream& out;
    std::ostream& err;
};

struct Command {
    std::string name;
    std::string summary;
    std::string usage;  // full help text
    std::function<int(const std::vector<std::string>& words, Context& context)> run;
};

// Registers a command at start-up: `static talvero::cli::Register r{{...}};`
struct Register {
    explicit Register(Command command);
};

const std::map<std::string, Command>& commands();

// Runs `talvero` with its arguments (without the program name). Returns the
// exit code: 0 success, 2 usage error, 3 library failure, 1 anything else.
int run(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace talvero::cli
