// `talvero report` on the generated sample catalogue: the three reports as
// PDF files read back with poppler's tools, their figures against `talvero
// fan` for the same duty, and the mistakes it refuses without leaving a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "run_command.hpp"
#include "write_failures.hpp"

namespace {

namespace fs = std::filesystem;

using talvero::test::quoted;

std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of its own for each test (ctest runs them side by side), holding
// the sample catalogue as TALVERO_IT and no settings file: English, metric
// units, no company.
fs::path run_folder(const std::string& name)
{
    const fs::path dir = fs::current_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_directory_symlink(TALVERO_SAMPLE_DIR, dir / "TALVERO_IT");
    return dir;
}

struct CliRun {
    int code = -1;
    std::string out, err;
};

// The tool started in `dir` under the C locale (decimal points); with
// `file_size_limit`, no file it writes may grow beyond that many bytes (as a
// disk that fills).
CliRun run_cli(const fs::path& dir, const std::vector<std::string>& words, rlim_t file_size_limit = 0)
{
    std::string tool = quoted(TALVERO_CLI_FILE);
    for (const auto& w : words) tool += " " + quoted(w);
    if (file_size_limit > 0) tool = talvero::test::under_file_size_limit(file_size_limit, tool);
    std::string command = "cd " + quoted(dir.string()) + " && export LC_ALL=C.UTF-8 && " + tool;
    command += " >cli-stdout.txt 2>cli-stderr.txt";
    const int status = std::system(command.c_str());
    CliRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = contents(dir / "cli-stdout.txt");
    r.err = contents(dir / "cli-stderr.txt");
    return r;
}

std::string tool_output(const std::string& command) { return talvero::test::run_command(command).out; }

int page_count(const fs::path& pdf)
{
    const std::string info = tool_output("pdfinfo " + quoted(pdf.string()) + " 2>/dev/null");
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

std::vector<std::string> text_lines(const fs::path& pdf)
{
    std::istringstream in(tool_output("pdftotext -layout " + quoted(pdf.string()) + " - 2>/dev/null"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> words_of(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Whether some line holds `label` and, as a word of its own, every value.
bool has_line(const std::vector<std::string>& lines, const std::string& label, const std::vector<std::string>& values)
{
    for (const std::string& line : lines) {
        if (line.find(label) == std::string::npos) continue;
        const auto words = words_of(line);
        bool all = true;
        for (const std::string& v : values) all = all && std::find(words.begin(), words.end(), v) != words.end();
        if (all) return true;
    }
    return false;
}

bool has_text(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// `talvero fan` for the duty as CSV: quantity -> value.
std::map<std::string, std::string> fan_values(const fs::path& dir, const std::vector<std::string>& duty)
{
    std::vector<std::string> words = {"fan", "CBK 710 R"};
    words.insert(words.end(), duty.begin(), duty.end());
    words.insert(words.end(), {"--format", "csv"});
    const CliRun r = run_cli(dir, words);
    std::map<std::string, std::string> values;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        const auto a = line.find(',');
        const auto b = a == std::string::npos ? a : line.find(',', a + 1);
        if (b != std::string::npos) values[line.substr(0, a)] = line.substr(a + 1, b - a - 1);
    }
    return values;
}

bool have_poppler() { return !tool_output("command -v pdftotext pdfinfo 2>/dev/null").empty(); }

// A temporary file left beside the output (they are hidden; the folders
// here hold no other hidden file).
bool leftovers(const fs::path& dir)
{
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind('.', 0) == 0) return true;
    return false;
}

const std::vector<std::string> kDuty = {"--flow", "10000", "--pressure", "500"};

std::vector<std::string> report(const std::string& kind, const std::string& file, std::vector<std::string> more = {})
{
    std::vector<std::string> words = {"report", kind, "CBK 710 R"};
    words.insert(words.end(), kDuty.begin(), kDuty.end());
    words.insert(words.end(), more.begin(), more.end());
    words.insert(words.end(), {"-o", file});
    return words;
}

std::vector<std::string> chart(const std::string& file)
{
    std::vector<std::string> words = {"chart", "CBK 710 R"};
    words.insert(words.end(), kDuty.begin(), kDuty.end());
    words.insert(words.end(), {"-o", file});
    return words;
}

mode_t mode_of(const fs::path& file)
{
    struct stat st {};
    ::lstat(file.c_str(), &st);
    return st.st_mode & 07777;
}

}  // namespace

TEST(CliReport, ListedInTheOverview)
{
    const CliRun r = run_cli(run_folder("report-overview"), {"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("\n  report "), std::string::npos) << r.out;
}

// Each report on one page, with the fan, the print options and the figures
// `talvero fan` gives for the same duty, rounded as each report shows them.
TEST(CliReport, PrintsEachReportWithTheFiguresOfTheFan)
{
    if (!have_poppler()) GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
    const fs::path dir = run_folder("report-pages");
    auto fan = fan_values(dir, kDuty);
    ASSERT_EQ(fan["fan speed"], "860") << "the sample fan changed; adjust the expectations";
    const std::vector<std::string> print = {"--customer", "Paint Works Ltd", "--project", "Line 2",
                                            "--reference", "Q-2231"};

    {
        std::vector<std::string> options = print;
        options.insert(options.end(), {"--notes", "Extraction of the paint booth"});
        const CliRun r = run_cli(dir, report("datasheet", "sheet.pdf", options));
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, "wrote sheet.pdf\n");
        EXPECT_EQ(page_count(dir / "sheet.pdf"), 1);
        const auto lines = text_lines(dir / "sheet.pdf");
        EXPECT_TRUE(has_text(lines, "CBK 710 R"));
        EXPECT_TRUE(has_line(lines, "Customer", {"Paint", "Works", "Ltd"}));
        EXPECT_TRUE(has_line(lines, "Project", {"Line", "2"}));
        EXPECT_TRUE(has_line(lines, "Reference", {"Q-2231"}));
        EXPECT_TRUE(has_text(lines, "Extraction of the paint booth"));
        EXPECT_TRUE(has_line(lines, "Fan Speed", {fan["fan speed"], "rpm"}));
        EXPECT_TRUE(has_line(lines, "Total EFFICIENCY", {fan["total efficiency"], "%"}));
        EXPECT_TRUE(has_line(lines, "Motor Power", {fan["motor power"], "kW"}));
        EXPECT_TRUE(has_line(lines, "Static Pressure", {"500", "Pa"}));
        EXPECT_TRUE(has_line(lines, "Outlet", {fan["outlet Lw"], "dB", fan["outlet LwA"], "dBA"}));
        EXPECT_TRUE(has_line(lines, "Density", {"1.2", "kg/m³"}));  // 1.20001 to three decimals
    }
    {
        const CliRun r = run_cli(dir, report("curves", "curves.pdf"));
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(page_count(dir / "curves.pdf"), 1);
        const auto lines = text_lines(dir / "curves.pdf");
        EXPECT_TRUE(has_text(lines, "Fan CBK 710 R"));
        EXPECT_TRUE(has_line(lines, "Fan Speed", {fan["fan speed"], "rpm"}));
        // The working point's row of the table.
        EXPECT_TRUE(has_line(lines, "10000", {"500", fan["total pressure"], fan["total efficiency"], fan["outlet LwA"]}));
    }
    {
        const CliRun r = run_cli(dir, report("belt", "belt.pdf", print));
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(page_count(dir / "belt.pdf"), 1);
        const auto lines = text_lines(dir / "belt.pdf");
        EXPECT_TRUE(has_text(lines, "CBK 710 R"));
        EXPECT_TRUE(has_line(lines, "Customer", {"Paint", "Works", "Ltd"}));
        EXPECT_TRUE(has_line(lines, "Belt Type", {"SPA"}));
        EXPECT_TRUE(has_line(lines, "Poles Number", {"4"}));
        EXPECT_TRUE(has_line(lines, "Required Power", {fan["motor power"], "kW"}));
        EXPECT_TRUE(has_line(lines, "Pst", {"500", "Pa", "10000"}));
    }
    // The belt frame's choices and the second drive found.
    {
        const CliRun r = run_cli(dir, report("belt", "belt-spz.pdf", {"--section", "spz", "--poles", "2", "--drive", "2"}));
        ASSERT_EQ(r.code, 0) << r.err;
        const auto lines = text_lines(dir / "belt-spz.pdf");
        EXPECT_TRUE(has_line(lines, "Belt Type", {"SPZ"}));
        EXPECT_TRUE(has_line(lines, "Poles Number", {"2"}));
    }
    EXPECT_FALSE(leftovers(dir));
}

// The program's language and the units written with the duty.
TEST(CliReport, FollowsLanguageAndUnits)
{
    if (!have_poppler()) GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
    const fs::path dir = run_folder("report-language");
    const CliRun r = run_cli(dir, {"report", "datasheet", "CBK 710 R", "--flow", "2.8 m3/s", "--pressure", "2inwg",
                                "--temperature", "40", "--language", "deu", "-o", "blatt.pdf"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto lines = text_lines(dir / "blatt.pdf");
    EXPECT_TRUE(has_text(lines, "VENTILATORTYP CBK 710 R"));
    EXPECT_TRUE(has_line(lines, "Volumenstrom", {"2.8", "m³/s"}));
    EXPECT_TRUE(has_line(lines, "Statischer Druck", {"2", "in"}));
    EXPECT_TRUE(has_line(lines, "Temperatur", {"40", "°C"}));
    // Auto density: what 40 °C at sea level gives, not the stored default.
    EXPECT_TRUE(has_line(lines, "Dichte", {"1.125", "kg/m³"}));
}

// The program's settings file where the program would find it, beside the
// folder --data-dir names: its language, unit system and company (the
// customer when none is given). The file is only read.
TEST(CliReport, TakesLanguageUnitsAndCompanyFromTheSettings)
{
    if (!have_poppler()) GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
    const fs::path dir = run_folder("report-settings");
    const fs::path office = dir / "office";
    fs::create_directories(office);
    fs::create_directory_symlink(TALVERO_SAMPLE_DIR, office / "TALVERO_IT");
    // tal_def.ini: language (5 Italiano), ten user data fields of 80
    // characters, office, unit system (1 U.S.), the five default units.
    std::string record(900, ' ');
    const auto put16 = [&](std::size_t at, int v) {
        record[at] = static_cast<char>(v & 0xff);
        record[at + 1] = static_cast<char>((v >> 8) & 0xff);
    };
    put16(0, 5);
    record.replace(2, 22, "Ventilazione Rossi Srl");
    put16(802, 0);
    put16(804, 1);
    for (std::size_t i = 0; i < 5; ++i) put16(806 + 2 * i, i < 2 ? 3 : 1);
    std::ofstream(office / "tal_def.ini", std::ios::binary) << record;

    const CliRun r = run_cli(dir, {"--data-dir", "office/TALVERO_IT/", "report", "datasheet", "CBK 710 R", "--flow",
                                   "10000", "--pressure", "500", "-o", "scheda.pdf"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto lines = text_lines(dir / "scheda.pdf");
    EXPECT_TRUE(has_text(lines, "TIPO VENTILATORE CBK 710 R"));
    EXPECT_TRUE(has_line(lines, "Cliente", {"Ventilazione", "Rossi", "Srl"}));
    EXPECT_TRUE(has_line(lines, "Pressione statica", {"2.01", "in"}));  // 500 Pa
    EXPECT_TRUE(has_text(lines, "cfm"));
    EXPECT_EQ(contents(office / "tal_def.ini"), record);
}

// Every refusal exits with its code and a message, leaves no file behind and
// keeps an existing one.
TEST(CliReport, RefusesWithoutLeavingAFile)
{
    const fs::path dir = run_folder("report-errors");
    fs::create_directories(dir / "afolder.pdf");
    struct Case {
        std::vector<std::string> words;
        int code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"report", "datasheet", "CBK 999 R", "--flow", "10000", "--pressure", "500", "-o", "keep.pdf"}, 3,
         "CBK 999 R - The required fan doesn't exist"},
        {{"report", "curves", "XYZ 710 R", "--flow", "10000", "--pressure", "500", "-o", "keep.pdf"}, 3,
         "The required archive doesn't exist"},
        {{"report", "belt", "CBK 710 R", "--flow", "100", "--pressure", "5", "-o", "keep.pdf"}, 3,
         "CBK 710 R has no operating point at this duty"},
        {report("datasheet", "missing/sheet.pdf"), 3, "cannot write missing/sheet.pdf"},
        {report("datasheet", "afolder.pdf"), 3, "cannot write afolder.pdf: it is a folder"},
        {report("belt", "keep.pdf", {"--drive", "30"}), 3, "--drive 30: the belt calculation found"},
        {report("datasheet", "sheet.svg"), 2, "-o FILE must end in .pdf"},
        {{"report", "datasheet", "CBK 710 R", "--flow", "10000", "--pressure", "500"}, 2, "-o FILE.pdf"},
        {report("sheet", "keep.pdf"), 2, "the report is datasheet, curves or belt"},
        {report("curves", "keep.pdf", {"--notes", "x"}), 2, "--notes"},
        {report("datasheet", "keep.pdf", {"--drive", "2"}), 2, "--drive belongs to the belt drive report only"},
        {report("belt", "keep.pdf", {"--section", "SPX"}), 2, "--section"},
        {report("belt", "keep.pdf", {"--drive", "0"}), 2, "--drive"},
        {report("datasheet", "keep.pdf", {"--language", "XXX"}), 2, "--language"},
        {report("datasheet", "keep.pdf", {"--us-units", "--metric"}), 2, "--us-units"},
        {{"report", "datasheet", "CBK 710 R", "--flow", "0", "--pressure", "500", "-o", "keep.pdf"}, 2, "ZERO"},
        {{"report", "datasheet", "CBK 710 R", "--flow", "10000", "--pressure", "5 bar", "-o", "keep.pdf"}, 2,
         "--pressure"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "keep.pdf") << "old";
        std::string line;
        for (const auto& w : c.words) line += w + " ";
        const CliRun r = run_cli(dir, c.words);
        EXPECT_EQ(r.code, c.code) << line << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << line << "\n" << r.err;
        EXPECT_EQ(contents(dir / "keep.pdf"), "old") << line;
        EXPECT_FALSE(fs::exists(dir / "sheet.pdf")) << line;
        EXPECT_FALSE(fs::exists(dir / "missing")) << line;
        EXPECT_FALSE(leftovers(dir)) << line;
    }
    // A folder the user may not write to (root may write anywhere).
    if (::geteuid() != 0) {
        fs::create_directories(dir / "locked");
        fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        const CliRun r = run_cli(dir, report("datasheet", "locked/sheet.pdf"));
        EXPECT_EQ(r.code, 3) << r.err;
        EXPECT_NE(r.err.find("cannot write locked/sheet.pdf"), std::string::npos) << r.err;
        fs::permissions(dir / "locked", fs::perms::owner_all);
        EXPECT_TRUE(fs::is_empty(dir / "locked"));
    }
    // A report that works replaces the file.
    const CliRun ok = run_cli(dir, report("curves", "keep.pdf"));
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(contents(dir / "keep.pdf").rfind("%PDF-", 0), 0u);
}

// One rule for every file the tool writes, reports and charts alike: the
// file is written whole or not at all, a symbolic link is replaced (the file
// it points at is untouched), an existing file keeps its permissions, and a
// pipe or device is refused. A write that fails part-way (a file size limit
// here, a full disk elsewhere) keeps the old file and exits 3 saying why.
TEST(CliOutput, OneRuleForReportsAndCharts)
{
    const fs::path dir = run_folder("output-rule");
    struct Command {
        std::string what;
        std::function<std::vector<std::string>(const std::string&)> words;
        std::string extension, head;
    };
    const std::vector<Command> commands = {
        {"report", [](const std::string& f) { return report("datasheet", f); }, ".pdf", "%PDF-"},
        {"chart svg", chart, ".svg", "<?xml"},
        {"chart pdf", chart, ".pdf", "%PDF-"},
        {"chart png", chart, ".png", "\x89PNG"},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.what);
        const std::string link = "link" + c.extension, other = "other" + c.extension;
        const std::string own = "private" + c.extension, pipe = "pipe" + c.extension;
        const std::string keep = "keep" + c.extension, fresh = "new" + c.extension;
        for (const auto& name : {link, other, own, pipe, keep, fresh}) fs::remove(dir / name);
        std::ofstream(dir / other) << "not to be touched";
        fs::create_symlink(other, dir / link);
        std::ofstream(dir / own) << "old";
        fs::permissions(dir / own, fs::perms::owner_read | fs::perms::owner_write);
        ASSERT_EQ(::mkfifo((dir / pipe).c_str(), 0644), 0);
        std::ofstream(dir / keep) << "old";

        CliRun r = run_cli(dir, c.words(link));
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_FALSE(fs::is_symlink(dir / link));
        EXPECT_EQ(contents(dir / link).rfind(c.head, 0), 0u);
        EXPECT_EQ(contents(dir / other), "not to be touched");

        r = run_cli(dir, c.words(own));
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(contents(dir / own).rfind(c.head, 0), 0u);
        EXPECT_EQ(mode_of(dir / own), 0600u);

        r = run_cli(dir, c.words(pipe));
        EXPECT_EQ(r.code, 3) << r.err;
        EXPECT_NE(r.err.find("cannot write " + pipe + ": it is not a regular file"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_fifo(dir / pipe));

        r = run_cli(dir, c.words(keep), 2048);
        EXPECT_EQ(r.code, 3) << r.err;
        EXPECT_NE(r.err.find("cannot write " + keep + ": File too large"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("wrote"), std::string::npos) << r.out;
        r = run_cli(dir, c.words(fresh), 2048);
        EXPECT_EQ(r.code, 3) << r.err;
        EXPECT_EQ(contents(dir / keep), "old");
        EXPECT_FALSE(fs::exists(dir / fresh));
        EXPECT_FALSE(leftovers(dir));
    }
}
