// `talvero chart` on the generated sample catalogue: the chart files it
// writes and the mistakes it refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_command.hpp"

namespace {

using talvero::test::quoted;

// Every word is quoted for the shell and the sample catalogue is always passed as the data folder.
// Stdout is discarded and stderr goes to cli-stderr.txt in the current directory, which failing
// assertions print. The result is -1 when the tool did not exit by itself.
int talvero_cli(const std::vector<std::string>& words)
{
    std::string command = quoted(TALVERO_CLI_FILE) + " --data-dir " + quoted(TALVERO_SAMPLE_DIR);
    for (const auto& w : words) command += " " + quoted(w);
    command += " >/dev/null 2>cli-stderr.txt";
    return talvero::test::run_command(command).exit;
}

std::string contents(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // Each search restarts one byte past the last match, so overlapping matches count: "aa" in
    // "aaa" gives 2.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The straight pieces an SVG draws: a line or path element counts one, a
// polyline one per pair of neighbouring points (a curve is one polyline).
std::size_t pieces(const std::string& svg)
{
    std::size_t n = count(svg, "<path") + count(svg, "<line ");
    for (std::size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) {
        const std::size_t from = svg.find("points=\"", at);
        // A polyline with no points attribute or no closing quote ends the scan, keeping the count
        // so far.
        const std::size_t to = from == std::string::npos ? from : svg.find('"', from + 8);
        if (to == std::string::npos) break;
        // from + 8 skips the eight characters of points=" to reach the coordinate list.
        std::istringstream points(svg.substr(from + 8, to - from - 8));
        std::size_t vertices = 0;
        // Whitespace-separated words count as vertices, so "0,0 10,5 20,8" gives 3 vertices and
        // adds 2 pieces; a pair written as "0, 0" would count twice.
        for (std::string xy; points >> xy;) ++vertices;
        if (vertices > 1) n += vertices - 1;
    }
    return n;
}

// The duty holds no output option; each test appends its own -o or --output, or leaves it out on
// purpose.
const std::vector<std::string> kDuty = {"chart", "CBK 710 R", "--flow", "10000", "--pressure", "500"};

// words is taken by value, so kDuty is never changed by appending to it.
std::vector<std::string> with(std::vector<std::string> words, const std::vector<std::string>& more)
{
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

}  // namespace

// The SVG carries the captions, axis labels and curves of both scales and
// both unit systems.
TEST(CliChart, WritesTheChartAsSvg)
{
    struct Case {
        std::vector<std::string> options;
        std::string flow_caption, pressure_caption, power_caption;
    };
    const std::vector<Case> cases = {{{}, "[m³/h]", "Ptot [Pa]", "[kW]"},
                                     {{"--linear"}, "[m³/h]", "Ptot [Pa]", "[kW]"},
                                     {{"--us-units"}, "[cfm]", "Ptot [in wg]", "[hp]"},
                                     {{"--linear", "--us-units"}, "[cfm]", "Ptot [in wg]", "[hp]"}};
    for (const Case& c : cases) {
        // Removing the previous case's file keeps a run that writes nothing from passing on stale
        // content.
        std::remove("chart.svg");
        ASSERT_EQ(talvero_cli(with(with(kDuty, c.options), {"-o", "chart.svg"})), 0) << contents("cli-stderr.txt");
        const std::string svg = contents("chart.svg");
        EXPECT_NE(svg.find("<svg"), std::string::npos);
        EXPECT_NE(svg.find("CBK 710 R"), std::string::npos);
        EXPECT_NE(svg.find(c.flow_caption), std::string::npos) << c.flow_caption;
        EXPECT_NE(svg.find(c.pressure_caption), std::string::npos) << c.pressure_caption;
        EXPECT_NE(svg.find(c.power_caption), std::string::npos) << c.power_caption;
        EXPECT_NE(svg.find("x1000"), std::string::npos);
        EXPECT_GT(pieces(svg), 300u);
    }
}

TEST(CliChart, WritesPngAndPdf)
{
    std::remove("chart.png");
    ASSERT_EQ(talvero_cli(with(kDuty, {"-o", "chart.png"})), 0) << contents("cli-stderr.txt");
    const std::string png = contents("chart.png");
    // The PNG signature's first byte is not ASCII, so bytes 1 to 3 are compared with "PNG".
    ASSERT_GT(png.size(), 20000u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    std::remove("chart.pdf");
    ASSERT_EQ(talvero_cli(with(kDuty, {"--output", "chart.pdf"})), 0) << contents("cli-stderr.txt");
    EXPECT_EQ(contents("chart.pdf").substr(0, 5), "%PDF-");
}

TEST(CliChart, RefusesMistakes)
{
    // Exit 2 marks command-line mistakes (an unknown extension, no output file, no --pressure);
    // exit 3 marks failures while running (an unknown fan, a folder that does not exist).
    EXPECT_EQ(talvero_cli(with(kDuty, {"-o", "chart.gif"})), 2);
    EXPECT_EQ(talvero_cli(kDuty), 2);  // no output file
    EXPECT_EQ(talvero_cli({"chart", "CBK 710 R", "--flow", "10000", "-o", "x.svg"}), 2);
    EXPECT_EQ(talvero_cli({"chart", "CBK 999 R", "--flow", "10000", "--pressure", "500", "-o", "x.svg"}), 3);
    EXPECT_EQ(talvero_cli({"chart", "CBK 710 R", "--flow", "10000", "--pressure", "500", "-o", "/no/such/dir/x.svg"}),
              3);
}
