// talvero accessories: the accessories of one fan in one language.
#include <cstring>
#include <string>

#include "cli.hpp"
#include "talvero/talvero.h"

namespace talvero::cli {
namespace {

// Returns 0 after printing; every problem leaves by exception instead, UsageError for the command
// line and Failure when the library reports no accessory file or no entry for the fan.
int run_accessories(const std::vector<std::string>& words, Context& context)
{
    Args args(words, {});
    args.reject_unknown({"language", "format"});
    if (args.positional().size() != 1) throw UsageError("accessories takes one fan designation");
    std::string designation = args.positional()[0];
    // Blanks are trimmed at both ends; an all-blank word ends up empty here and is refused below,
    // because find_last_not_of gives npos and npos + 1 is 0.
    designation.erase(designation.find_last_not_of(' ') + 1);
    designation.erase(0, designation.find_first_not_of(' '));
    if (designation.empty() || designation.size() > TALVERO_DESIGNATION_MAX)
        throw UsageError("a fan designation has 1 to 15 characters");
    const int16_t language = static_cast<int16_t>(language_index(args.get_or("language", "ENU")));
    const Format format = parse_format(args.get_or("format", "table"));

    // The library takes the name in a blank-filled buffer with the terminator written right after
    // the designation.
    char name[TALVERO_DESIGNATION_LEN];
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, designation.data(), designation.size());
    name[designation.size()] = '\0';
    // The library writes into this blank-filled buffer of its fixed length; the unused blanks at
    // the end are trimmed off afterwards.
    std::string text(TALVERO_ACCESSORY_TEXT_LEN, ' ');
    GET_ACCESSORY(name, &language, text.data());
    text.erase(text.find_last_not_of(' ') + 1);
    // rfind with position 0 is a starts-with test for the library's missing-file text.
    if (text.rfind("File not found!", 0) == 0)
        throw Failure("no accessory file for the series of " + designation + " in " + args.get_or("language", "ENU"));

    Table table;
    table.columns = {"designation", "code", "description", "quantity"};
    // The first line is skipped. Text with no CRLF at all leaves `at` at the end, so an empty
    // table is printed.
    std::size_t at = text.find("\r\n");
    at = at == std::string::npos ? text.size() : at + 2;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        // After the last line `end` is text.size(), so `at` passes the end and the loop stops.
        at = end + 2;
        // Designation and code hold no comma; the quantity follows the last one,
        // so a description may hold commas of its own.
        const std::size_t a = line.find(',');
        const std::size_t b = a == std::string::npos ? std::string::npos : line.find(',', a + 1);
        const std::size_t c = line.rfind(',');
        // Fewer than two commas, or exactly two (c equals b), leaves no quantity, and the line is
        // skipped; "F1,K7,Guard, left,2" gives a=2, b=5, c=17 and the description "Guard, left".
        if (b == std::string::npos || c <= b) continue;
        // A line of the designation and three commas alone, such as "X,,," (a=1, size 4, b=2,
        // c=3), is how the file marks a fan it does not list.
        if (line.size() == a + 3 && b == a + 1 && c == a + 2)
            throw Failure(designation + " is not in the accessory file of its series");
        table.rows.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1, c - b - 1), line.substr(c + 1)});
    }
    table.print(context.out, format);
    return 0;
}

// A static Register adds the command to the registry when the program starts.
const Register registration{{"accessories", "accessories of one fan",
                             "usage: talvero accessories \"DESIGNATION\" [--language DEU|ENU|ESP|FRA|ITA|CUS]\n"
                             "                           [--format table|csv|json]\n\n"
                             "Lists the accessories of the fan from its series' accessory file in the\n"
                             "language (default ENU; CUS falls back to the English file): code,\n"
                             "description and quantity.\n",
                             run_accessories}};

}  // namespace
}  // namespace talvero::cli
