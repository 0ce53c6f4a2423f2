// Both talvero.dll builds, 32-bit and 64-bit, under Wine give the figures of
// libtalvero.so: one C caller, built for each platform, makes the same calls
// on the sample catalogue, and the JSON outputs are compared field by field.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "run_command.hpp"

using nlohmann::json;
using talvero::test::quoted;

namespace {

using Output = talvero::test::CommandRun;

Output run(const std::string& command) { return talvero::test::run_command(command); }

// The Wine spelling of a Linux path (drive Z: is the Linux root).
std::string windows_path(std::string path)
{
    for (char& c : path)
        if (c == '/') c = '\\';
    return "Z:" + path;
}

// Compares two outputs leaf by leaf: texts, codes and every number. Both
// builds run the same code from the same compiler, and the printed digits read
// back to the same bits, so the figures must agree bit for bit: a difference
// means the Windows build computes something else (a platform seam, a data
// file read differently, another rounding of the C runtime's maths).
struct Comparison {
    int numbers = 0;
    int differences = 0;

    void compare(const json& linux_value, const json& windows_value, const std::string& at)
    {
        if (linux_value.is_number() && windows_value.is_number()) {
            ++numbers;
            if (linux_value.get<double>() != windows_value.get<double>()) ++differences;
            EXPECT_EQ(linux_value.get<double>(), windows_value.get<double>())
                << at << ": Linux " << linux_value << ", Windows " << windows_value;
            return;
        }
        ASSERT_EQ(linux_value.type(), windows_value.type()) << at;
        if (linux_value.is_object()) {
            ASSERT_EQ(linux_value.size(), windows_value.size()) << at;
            for (auto it = linux_value.begin(); it != linux_value.end(); ++it) {
                ASSERT_TRUE(windows_value.contains(it.key())) << at << "." << it.key();
                compare(it.value(), windows_value[it.key()], at + "." + it.key());
            }
        } else if (linux_value.is_array()) {
            ASSERT_EQ(linux_value.size(), windows_value.size()) << at;
            for (std::size_t i = 0; i < linux_value.size(); ++i)
                compare(linux_value[i], windows_value[i], at + "[" + std::to_string(i) + "]");
        } else {
            EXPECT_EQ(linux_value, windows_value) << at;
        }
    }
};

struct Build {
    const char* arch;
    const char* bin_dir;
};

std::ostream& operator<<(std::ostream& os, const Build& b) { return os << b.arch; }

}  // namespace

class WindowsDll : public testing::TestWithParam<Build> {};

TEST_P(WindowsDll, SameFiguresAsLinuxLibrary)
{
    const std::string bin_dir = GetParam().bin_dir;
    const std::string cd = "cd " + quoted(TALVERO_RUN_DIR) + " && ";
    const Output linux_run = run(cd + quoted(TALVERO_BIN_DIR "/talvero_caller") + " " +
                              quoted(TALVERO_BIN_DIR "/libtalvero.so"));
    ASSERT_EQ(linux_run.exit, 0) << "the Linux caller failed";
    const Output windows_run = run(cd + quoted(WINE_SH) + " " + quoted(WINE_PREFIX) + " run " +
                                quoted(bin_dir + "/talvero_caller.exe") + " " +
                                quoted(windows_path(bin_dir + "/talvero.dll")));
    ASSERT_EQ(windows_run.exit, 0) << "talvero_caller.exe did not run under Wine (see its messages above)";

    const json linux_out = json::parse(linux_run.out);
    const json windows_out = json::parse(windows_run.out);

    // The calls did their work, so the comparison below compares figures.
    for (const json& s : windows_out["selections"]) {
        EXPECT_EQ(s["code"], 0) << s["series"];
        EXPECT_FALSE(s["fans"].empty()) << s["series"];
    }
    for (const json& f : windows_out["fans"]) {
        EXPECT_EQ(f["output"][0], 0) << f["fan"];
        EXPECT_EQ(f["standards"][0], 0) << f["fan"];
        EXPECT_GT(f["curves_status"].get<int>(), 0) << f["fan"];
        EXPECT_FALSE(f["sound_lines"].empty()) << f["fan"];
        for (const json& line : f["sound_lines"]) EXPECT_EQ(line["error"], 0) << f["fan"];
    }
    for (const json& b : windows_out["belts"]) {
        EXPECT_EQ(b["code"], 0) << b["fan"];
        EXPECT_FALSE(b["drives"].empty()) << b["fan"];
        EXPECT_EQ(b["checked"][0], 0) << b["fan"];
    }
    EXPECT_FALSE(windows_out["codes"].empty());
    const json& picture = windows_out["picture"];
    EXPECT_EQ(picture["handle"], true);
    EXPECT_EQ(picture["platform_bitmap"], true) << "GET_PICTURE must hand Windows callers a GDI bitmap";
    EXPECT_EQ(picture["released"], true);
    EXPECT_EQ(picture["name_is_data_file"], true) << "the picture path is the current directory + \\TALVERO_IT\\";
    EXPECT_GT(picture["width"].get<int>(), 0);

    Comparison comparison;
    comparison.compare(linux_out, windows_out, "$");
    EXPECT_GT(comparison.numbers, 1000);
    std::printf("%s: %d numbers compared, %d differ\n", GetParam().arch, comparison.numbers, comparison.differences);
}

INSTANTIATE_TEST_SUITE_P(Builds, WindowsDll,
                         testing::Values(Build{"x86_64", WINDOWS_BIN_DIR_X86_64}, Build{"i686", WINDOWS_BIN_DIR_I686}),
                         [](const testing::TestParamInfo<Build>& info) { return std::string(info.param.arch); });
