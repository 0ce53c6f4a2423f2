/*
 * Tests the four graph exports GET_GRAPH_POWER, GET_GRAPH_SOUND, GET_GRAPH_RPM and GET_GRAPH_ETA,
 * which find a fan by designation in its series archive and copy one of its four curve tables into
 * a double array. Each test writes FAM-R.DAT from sample_fan records and prefills the result with
 * kUntouched. The checks cover this layout: element 0 is the outcome (0 found, 1 when no archive
 * matches the designation, 2 when the archive lacks the fan), element 1 is the group count G, and
 * G groups of nine values follow from index 2. Every later element must stay unwritten. group()
 * encodes table and group numbers into values, so a misplaced copy shows up.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "fixture.hpp"
#include "talvero/talvero.h"

namespace talvero {
namespace {

using test::designation_field;

// Sentinel that no copied value equals, marking elements the export left alone.
constexpr double kUntouched = -12345.0;

std::array<double, TALVERO_GRAPH_LEN> fresh()
{
    std::array<double, TALVERO_GRAPH_LEN> r;
    r.fill(kUntouched);
    return r;
}

// Group g of table t: parameter `first`, then values that name their place.
std::array<double, 9> group(double first, int table, int g)
{
    std::array<double, 9> v{};
    v[0] = first;
    // Example: table 2, group 3, k = 4 gives 2000 + 30 + 4 = 2034.
    for (int k = 1; k < 9; ++k) v[k] = 1000.0 * table + 10.0 * g + k;
    return v;
}

struct GraphCase {
    const char* what;
    std::vector<double> parameters;  // value 0 of groups 0.. (rest of the 15 stay 0)
    int expected_groups;
};

// Names each instance by its description in test output.
void PrintTo(const GraphCase& c, std::ostream* os) { *os << c.what; }

class GraphGroups : public ::testing::TestWithParam<GraphCase> {};

TEST_P(GraphGroups, ReturnsTheGroupsBeforeTheFirstZeroParameter)
{
    const GraphCase& c = GetParam();
    test::DataDir dir;
    FanRecord fan = test::sample_fan("FAM 400 R");
    // curves[1] is the second table, the one GET_GRAPH_SOUND returns.
    for (std::size_t g = 0; g < c.parameters.size(); ++g) fan.curves[1].groups[g] = group(c.parameters[g], 2, static_cast<int>(g));
    // FAM 315 R comes first, so the search has to pass over another record.
    dir.write_archive("FAM-R.DAT", "V1", {test::sample_fan("FAM 315 R"), fan});

    auto result = fresh();
    const auto name = designation_field("FAM 400 R");
    GET_GRAPH_SOUND(name.data(), nullptr, nullptr, result.data());
    EXPECT_EQ(result[0], 0.0);
    // Asserted, because the loops below index by the expected count.
    ASSERT_EQ(result[1], c.expected_groups);
    for (int g = 0; g < c.expected_groups; ++g) {
        const auto expected = group(c.parameters[static_cast<std::size_t>(g)], 2, g);
        for (int k = 0; k < 9; ++k) EXPECT_EQ(result[static_cast<std::size_t>(2 + 9 * g + k)], expected[static_cast<std::size_t>(k)]) << g << "," << k;
    }
    // From 2 + 9G to the end, nothing may be written.
    for (std::size_t i = 2 + 9 * static_cast<std::size_t>(c.expected_groups); i < result.size(); ++i)
        EXPECT_EQ(result[i], kUntouched) << "element " << i << " written";
}

// Fifteen groups use 2 + 15 × 9 = 137 elements, the last at index 136.
INSTANTIATE_TEST_SUITE_P(
    Tables, GraphGroups,
    ::testing::Values(GraphCase{"first group 0: empty table", {0, 95, 90}, 0},
                      GraphCase{"all 15 groups fill the result to index 136",
                                {100, 99, 98, 97, 96, 95, 94, 93, 92, 91, 90, 89, 88, 87, 86}, 15},
                      GraphCase{"a 0 group hides the non-zero groups after it", {95, 90, 0, 85, 80}, 2},
                      GraphCase{"negative parameters are groups like any other", {-3, 80}, 2}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Graphs, ZeroInsideAGroupIsCopied)
{
    test::DataDir dir;
    FanRecord fan = test::sample_fan("FAM 400 R");
    // Only value 0 of a group is its parameter; zeros among the other eight are data.
    fan.curves[2].groups[0] = {1450, 0, 0, 5, 0, 0, 0, 0, 3000};
    dir.write_archive("FAM-R.DAT", "V1", {fan});
    auto result = fresh();
    const auto name = designation_field("FAM 400 R");
    GET_GRAPH_RPM(name.data(), nullptr, nullptr, result.data());
    ASSERT_EQ(result[1], 1.0);
    const std::array<double, 9> expected{1450, 0, 0, 5, 0, 0, 0, 0, 3000};
    for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(result[2 + k], expected[k]);
}

TEST(Graphs, EachExportReturnsItsOwnTable)
{
    test::DataDir dir;
    FanRecord fan = test::sample_fan("FAM 400 R");
    // Table t (1..4) gets t groups, so each export's G tells its table apart.
    for (int t = 0; t < 4; ++t)
        for (int g = 0; g <= t; ++g) fan.curves[static_cast<std::size_t>(t)].groups[static_cast<std::size_t>(g)] = group(50.0 + g, t + 1, g);
    dir.write_archive("FAM-R.DAT", "V1", {fan});
    const auto name = designation_field("FAM 400 R");
    using Export = void (*)(const char*, void*, void*, double*);
    // Order matches curves[0..3], which hold one to four groups here.
    const std::array<Export, 4> exports{GET_GRAPH_POWER, GET_GRAPH_SOUND, GET_GRAPH_RPM, GET_GRAPH_ETA};
    for (int t = 0; t < 4; ++t) {
        auto result = fresh();
        exports[static_cast<std::size_t>(t)](name.data(), nullptr, nullptr, result.data());
        EXPECT_EQ(result[0], 0.0);
        EXPECT_EQ(result[1], t + 1.0) << "table " << t + 1;
        // Index 3 is value k = 1 of group 0, so table t reads 1000t + 1.
        EXPECT_EQ(result[3], 1000.0 * (t + 1) + 1) << "table " << t + 1;
    }
}

TEST(Graphs, DesignationIsLeftJustifiedUpperCasedAndEndsAtNul)
{
    test::DataDir dir;
    FanRecord fan = test::sample_fan("FAM 400 R");
    fan.curves[0].groups[0] = group(7.5, 1, 0);
    dir.write_archive("FAM-R.DAT", "V1", {test::sample_fan("FAM 315 R"), fan});
    // Both spellings must find the second record and its 7.5 parameter.
    for (const auto& field : {designation_field("  fam 400 r"), designation_field("FAM 400 R", 'X')}) {
        auto result = fresh();
        GET_GRAPH_POWER(field.data(), nullptr, nullptr, result.data());
        EXPECT_EQ(result[0], 0.0);
        EXPECT_EQ(result[1], 1.0);
        EXPECT_EQ(result[2], 7.5);
    }
}

TEST(Graphs, MissingArchiveOrFanWritesOnlyTheOutcome)
{
    test::DataDir dir;
    dir.write_archive("FAM-R.DAT", "V1", {test::sample_fan("FAM 400 R")});
    struct Case {
        const char* designation;
        double outcome;
    };
    // OTHER has no archive, giving 1; FAM 500 R is missing from FAM-R.DAT, giving 2; an empty
    // designation also gives 1.
    for (const Case c : {Case{"OTHER 400 R", 1}, Case{"FAM 500 R", 2}, Case{"", 1}}) {
        auto result = fresh();
        const auto name = designation_field(c.designation);
        GET_GRAPH_ETA(name.data(), nullptr, nullptr, result.data());
        EXPECT_EQ(result[0], c.outcome) << c.designation;
        for (std::size_t i = 1; i < result.size(); ++i) ASSERT_EQ(result[i], kUntouched) << c.designation;
    }
}

TEST(Graphs, TruncatedArchiveFindsOnlyWholeRecords)
{
    test::DataDir dir;
    dir.write_archive("FAM-R.DAT", "V1", {test::sample_fan("FAM 400 R"), test::sample_fan("FAM 500 R")});
    const auto path = dir.path() / "FAM-R.DAT";
    // The header and two fans take three records; cutting 100 bytes leaves FAM 500 R incomplete,
    // so it is reported missing.
    std::filesystem::resize_file(path, 3 * kFanRecordLength - 100);
    auto result = fresh();
    const auto name = designation_field("FAM 500 R");
    GET_GRAPH_POWER(name.data(), nullptr, nullptr, result.data());
    EXPECT_EQ(result[0], 2.0);
}

}  // namespace
}  // namespace talvero
