// Library and data-file texts are Windows-1252; the tool prints UTF-8 in every format.
#include <gtest/gtest.h>

#include <sstream>

#include "cli.hpp"

using namespace talvero::cli;

TEST(CliText, Windows1252BecomesUtf8)
{
    // ü (0xFC), € (0x80), ß (0xDF); 0x81 is undefined in the code page.
    EXPECT_EQ(cp1252_to_utf8("f\xfcr \x80 Gr\xf6\xdf" "e \x81"), "für € Größe \xEF\xBF\xBD");
    EXPECT_EQ(json_escape("\"Gr\xf6\xdf" "e\"\r\n"), "\\\"Größe\\\"\\r\\n");
}

TEST(CliText, TableColumnsAlignOnCharactersNotBytes)
{
    Table table{{"name", "n"}, {false, true}, {{"Gr\xf6\xdf" "e", "1"}, {"Size", "22"}}};
    std::ostringstream out;
    table.print(out, Format::Table);
    EXPECT_EQ(out.str(), "name    n\nGröße   1\nSize   22\n");
}
