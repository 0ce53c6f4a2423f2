#include <gtest/gtest.h>

#include "units/units.hpp"

using namespace talvero::units;

struct ConversionCase {
    int quantity;
    double value;
    int from, to;
    double expected;  // hand-computed from the unit definitions
    double tolerance;
};

class Conversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, MatchesTheUnitDefinitions)
{
    const auto& c = GetParam();
    EXPECT_NEAR(convert(c.quantity, c.value, c.from, c.to), c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Conversion,
    testing::Values(ConversionCase{Flow, 1, 3, 0, 1.6990107955, 1e-12},          // 1 cfm -> 1.699 m³/h (shows 1.7)
                    ConversionCase{Flow, 10000, 0, 3, 5885.7778, 1e-3},         // 10000 m³/h -> 5885.78 cfm
                    ConversionCase{Flow, 10000, 0, 1, 2.7777778, 1e-6},         // m³/h -> m³/s
                    ConversionCase{Flow, 1, 1, 2, 1000, 1e-12},                 // m³/s -> l/s
                    ConversionCase{Pressure, 100, 0, 3, 0.40146, 1e-5},         // 100 Pa -> 0.40 in wg
                    ConversionCase{Pressure, 1, 3, 2, 25.4, 1e-12},             // in wg -> mm wg
                    ConversionCase{Temperature, 20, 0, 1, 68, 1e-12},
                    ConversionCase{Temperature, 68, 1, 0, 20, 1e-12},
                    ConversionCase{Temperature, -40, 0, 1, -40, 1e-12},
                    ConversionCase{Temperature, -40, 1, 0, -40, 1e-12},
                    ConversionCase{Altitude, 1000, 0, 1, 3280.8399, 1e-4},
                    ConversionCase{Density, 16.018, 0, 1, 1, 1e-12}));

TEST(ConvTable, TemperatureOffsetsAndUnusedRows)
{
    EXPECT_EQ(conv(Temperature, 0, 2), 32);
    EXPECT_EQ(conv(Temperature, 1, 2), -32);
    EXPECT_DOUBLE_EQ(conv(Temperature, 1, 0), 0.5555555555555556);
    EXPECT_EQ(conv(Flow, 4, 0), 0);
    EXPECT_EQ(conv(Flow, 5, 3), 0);
}

TEST(ImperialFactors, ResultFactorsDifferFromInputConversions)
{
    const auto& f = imperial_factors();
    EXPECT_EQ(f[FlowResult], 0.58858);
    EXPECT_EQ(f[PressureResult], 0.0040264);
    EXPECT_NEAR(10000 * f[FlowResult], 5886, 0.5);   // a result of 10000 m³/h shows 5886 cfm
    EXPECT_NEAR(100 * f[PressureResult], 0.40264, 1e-12);
    EXPECT_DOUBLE_EQ(f[Length9], 1 / 25.4);
}

TEST(DefaultUnits, PerSystem)
{
    EXPECT_EQ(default_units(0), (std::array<int, 5>{0, 0, 0, 0, 0}));
    EXPECT_EQ(default_units(1), (std::array<int, 5>{3, 3, 1, 1, 1}));
}
