// talvero versions: the version texts of the installation's archives.
#include <string>

#include "cli.hpp"
#include "talvero/talvero.h"

namespace talvero::cli {
namespace {

// Handles `talvero versions`: it accepts only --language, asks GET_ARC_VERSION for the text in
// that language, and prints it.
int run_versions(const std::vector<std::string>& words, Context& context)
{
    Args args(words, {});
    args.reject_unknown({"language"});
    if (!args.positional().empty()) throw UsageError("versions takes no arguments");
    // Without --language the index for ENU is used.
    const int16_t language = static_cast<int16_t>(language_index(args.get_or("language", "ENU")));
    // The library writes into this blank-filled buffer, and trailing blanks are cut away
    // afterwards.
    std::string text(TALVERO_VERSION_TEXT_LEN, ' ');
    GET_ARC_VERSION(&language, text.data());
    text.erase(text.find_last_not_of(' ') + 1);
    std::string plain;
    // Carriage returns are dropped, leaving the text's own line feeds, before the text is
    // converted from Windows-1252 to UTF-8.
    for (char c : text)
        if (c != '\r') plain += c;
    context.out << cp1252_to_utf8(plain);
    // A starts-with test: the text is printed first, and only then does a missing product code
    // list turn into exit code 3.
    if (text.rfind("INI file not found!", 0) == 0) {
        context.err << "talvero: no product code list (TAL_INI.INI) in the data folder\n";
        return 3;
    }
    return 0;
}

const Register registration{{"versions", "version texts of the product, accessory and fan archives",
                             "usage: talvero versions [--language DEU|ENU|ESP|FRA|ITA|CUS]\n\n"
                             "Prints the library version and, per product code, the versions of its\n"
                             "product description, accessory (in the given language) and fan archive files.\n",
                             run_versions}};

}  // namespace
}  // namespace talvero::cli
