// talvero products: every model of every product series.
#include <string>

#include "cli.hpp"
#include "talvero/talvero.h"

namespace talvero::cli {
namespace {

// The lines of a library text field, without the trailing blanks of the field.
std::vector<std::string> text_lines(std::string text)
{
    // The buffer starts as all blanks, so any tail the library leaves unwritten is cut here before
    // splitting.
    text.erase(text.find_last_not_of(' ') + 1);
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Splits at each CRLF pair and skips both characters: "A\r\nB\r\n" gives "A" and "B" with no
    // empty last line, since the final step lands exactly on the end; an all-blank text gives no
    // lines.
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

int run_products(const std::vector<std::string>& words, Context& context)
{
    Args args(words, {});
    args.reject_unknown({"format"});
    if (!args.positional().empty()) throw UsageError("products takes no arguments");
    const Format format = parse_format(args.get_or("format", "table"));
    std::string text(TALVERO_PRODUCTS_TEXT_LEN, ' ');
    GET_PRODUCTS(text.data());
    const auto lines = text_lines(text);
    // The first line must be the literal marker; anything else, including no text at all, is
    // reported as missing setup files.
    if (lines.empty() || lines[0] != "TALVERO")
        throw Failure("no product list: TAL_INI.INI or a product description file (.PRD) is missing");
    Table table;
    table.columns = {"model", "code", "series"};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Model name and code are fixed fields without commas; the series text may hold some.
        const std::size_t a = line.find(',');
        const std::size_t b = a == std::string::npos ? std::string::npos : line.find(',', a + 1);
        if (b == std::string::npos) {
            table.rows.push_back({line, "", ""});
            continue;
        }
        table.rows.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    table.print(context.out, format);
    return 0;
}

const Register registration{{"products", "every model of every product series",
                             "usage: talvero products [--format table|csv|json]\n\n"
                             "Lists, for each product code of TAL_INI.INI, the models of its product\n"
                             "description file: model name, model code and series description.\n",
                             run_products}};

}  // namespace
}  // namespace talvero::cli
