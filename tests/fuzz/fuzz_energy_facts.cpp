// The energy facts of a series (FAMILY-SERIES.NRG) in their place beside the
// base catalogue's archive: read as the library reads them, then the energy
// figures of a selected fan of the series. Every figure the library returns
// must be finite, a motor efficiency it accepts must lie in its range, and
// the input power must not fall below the shaft power.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "energy/facts.hpp"
#include "frame/archive.hpp"
#include "support.hpp"
#include "talvero/talvero.h"

namespace {

const std::string kFacts = std::string(fuzz::kBaseSeries) + ".NRG";
FanResult selected{};

// The first fan of the series selected at a duty on its own curve.
void select_a_fan()
{
    auto archive = talvero::FanArchive::open(std::filesystem::path("TALVERO_IT") / (std::string(fuzz::kBaseSeries) + ".DAT"));
    const auto fan = archive ? archive->read(2) : std::nullopt;
    if (!fan) fuzz::fail("base catalogue unreadable", 0);
    const double q = (fan->qmin + fan->qmax) / 2, x = q / 1000;
    double p = 0;
    for (std::size_t c = 7; c-- > 0;) p = p * x + fan->pressure[c];
    EngineDuty duty{};
    duty.pressure_option = 2;
    duty.outlet = 2;
    duty.temperature = 20;
    duty.flow = q * std::max(1.0, std::trunc(static_cast<double>(fan->param[5])));
    duty.total_pressure = 100 * p;
    std::vector<FanResult> results(TALVERO_MULTIFAN_RESULTS);
    double code = -1;
    char field[16];
    fuzz::designation_field(fuzz::kBaseSeries, field);
    GET_CALCULATION_MULTIFANS(nullptr, nullptr, &duty, field, nullptr, nullptr, &code, results.data());
    if (code != 0) fuzz::fail("base catalogue selects nothing", code);
    selected = results[0];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::install_base_catalogue();
    select_a_fan();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto parsed = talvero::energy::parse_facts(text, &error);
    if (parsed && parsed->motor && parsed->motor->kind == talvero::energy::Motor::Kind::fixed) {
        const double e = parsed->motor->efficiency;
        if (!(e >= 0.1 && e <= 1)) fuzz::fail("motor efficiency out of range", e);
    }

    fuzz::write_data_file(kFacts, text);
    const auto file = talvero::energy::read_facts_file(fuzz::enter_data_folder() / "TALVERO_IT" / kFacts);
    // The file and the text say the same, up to the size limit.
    if (size <= talvero::energy::kMaxFactsBytes && (file.status == TALVERO_ENERGY_OK) != parsed.has_value())
        fuzz::fail("file and text read differently", file.status);

    const int32_t outlet = 2;
    EnergyFigures f;
    std::memset(&f, 0xA5, sizeof f);
    GET_ENERGY_FIGURES(&selected, &outlet, &f);
    if (f.code != 0) fuzz::fail("energy figures code", f.code);
    const double values[] = {f.bep_flow, f.bep_pressure, f.bep_fan_efficiency, f.bep_shaft_power,
                             f.bep_drive_efficiency, f.bep_motor_efficiency, f.bep_input_power, f.overall_efficiency,
                             f.target_efficiency, f.grade, f.fei, f.fei_reference_power, f.fei_input_power,
                             f.duty_drive_efficiency, f.duty_motor_efficiency};
    fuzz::expect_all_finite<double>("EnergyFigures", values);
    if (f.ecodesign_status == TALVERO_ENERGY_OK && f.bep_input_power < f.bep_shaft_power * 0.999)
        fuzz::fail("input power below shaft power", f.bep_input_power);
    if (f.fei_status == TALVERO_ENERGY_OK && !(f.fei_input_power < 1e6)) fuzz::fail("FEI input power", f.fei_input_power);
    return 0;
}
