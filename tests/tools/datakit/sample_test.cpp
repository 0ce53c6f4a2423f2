// The generated sample catalogue: what the sources give comes back out of
// the files, and the numbers hang together physically. The physical checks
// re-derive everything from the fan laws and the documented sound model,
// independently of the generator.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <unistd.h>

#include "belt/belt_catalogue.hpp"
#include "belt/drive.hpp"
#include "datakit.hpp"
#include "fixture.hpp"
#include "selection/engine.hpp"

using namespace talvero;
using namespace talvero::datakit;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr double kRho0 = 1.22309485549;
constexpr double kPi = 3.14159265358979;
const double kBands[8] = {63, 125, 250, 500, 1000, 2000, 4000, 8000};
const double kAw[8] = {-25.5, -15.5, -8.5, -3.0, 0.0, 1.0, 1.0, -1.0};

json source(const std::string& name)
{
    std::ifstream in(fs::path(TALVERO_SAMPLE_SOURCES) / name);
    return json::parse(in, nullptr, true, true);
}

// The sample catalogue built once per test process into a folder of its own.
struct Sample {
    fs::path dir = fs::temp_directory_path() / ("talvero_sample_" + std::to_string(::getpid())) / "TALVERO_IT";
    json top = source("catalogue.json");
    std::vector<json> families;
    Sample()
    {
        write_catalogue(load_catalogue(TALVERO_SAMPLE_SOURCES), dir);
        for (const auto& f : top["families"]) families.push_back(source(f.get<std::string>()));
    }
    ~Sample() { fs::remove_all(dir.parent_path()); }
    json dump(const std::string& file) const { return dump_file(dir / file); }
};

const Sample& sample()
{
    static const Sample s;
    return s;
}

// Pressure (Pa) at the reference speed and standard density from c0..c4,
// power (kW) from p0..p3, level from s0..s2, all of x = Q/1000.
struct Curves {
    json fan;
    double p(double q) const
    {
        const auto& c = fan["pressure_hpa"];
        const double x = q / 1000;
        double v = 0;
        for (int i = 4; i >= 0; --i) v = v * x + c[i].get<double>();
        return 100 * v;
    }
    double power(double q) const
    {
        const auto& c = fan["power_kw"];
        const double x = q / 1000;
        return c[0].get<double>() + x * (c[1].get<double>() + x * (c[2].get<double>() + x * c[3].get<double>()));
    }
    double level(double q) const
    {
        const auto& c = fan["sound_db"];
        const double x = q / 1000;
        return c[0].get<double>() + x * (c[1].get<double>() + x * c[2].get<double>());
    }
    double eta(double q) const { return p(q) * q / (power(q) * 3.6e6); }
    double param(const char* name) const { return fan["parameters"][name].get<double>(); }
    double get(const char* name) const { return fan[name].get<double>(); }
    // The reference-curve flow similar to a whole-fan point (Q, pt at the
    // standard density): where the curve meets the parabola through the point.
    double similar(double q, double pt) const
    {
        const double q1 = q / param("flow_multiplier");
        double lo = 0.8 * get("qmin_m3h"), hi = 1.2 * get("qmax_m3h");
        auto g = [&](double qs) { return p(qs) - pt * (qs / q1) * (qs / q1); };
        for (int i = 0; i < 200; ++i) {
            const double mid = (lo + hi) / 2;
            (g(mid) > 0 ? lo : hi) = mid;
        }
        return (lo + hi) / 2;
    }
};

double poly(const json& coefficients, double q)
{
    double v = 0;
    for (int i = 5; i >= 0; --i) v = v * q + coefficients[i].get<double>();
    return v;
}

std::vector<std::pair<std::string, Curves>> all_fans()
{
    std::vector<std::pair<std::string, Curves>> out;
    const json codes = sample().dump("TAL_INI.INI")["codes"];
    for (const auto& code : codes) {
        const json dat = sample().dump(code.get<std::string>() + ".DAT");
        for (const auto& f : dat["fans"]) out.push_back({code, Curves{f}});
    }
    return out;
}

TEST(SampleCatalogue, CoversTheRange)
{
    const json codes = sample().dump("TAL_INI.INI")["codes"];
    std::vector<std::string> expected;
    bool kj = false;
    for (const auto& fam : sample().families) {
        kj = kj || fam["code"].get<std::string>().rfind("KJ", 0) == 0;
        for (const auto& s : fam["series"]) expected.push_back(fam["code"].get<std::string>() + "-" + s["code"].get<std::string>());
    }
    EXPECT_EQ(codes.get<std::vector<std::string>>(), expected);
    EXPECT_TRUE(kj);
    EXPECT_GE(sample().families.size(), 4u);
    EXPECT_GE(codes.size(), 8u);
    EXPECT_GE(all_fans().size(), 80u);
    int noise_files = 0;
    for (const auto& c : codes) noise_files += fs::exists(sample().dir / (c.get<std::string>() + ".nse"));
    EXPECT_GE(noise_files, 2);
}

TEST(SampleCatalogue, DumpsGiveBackWhatTheSourcesSay)
{
    const json acc_defs = source("accessories.json");
    for (const auto& fam : sample().families) {
        const std::string family = fam["code"];
        for (const char* lang : {"DEU", "ENU", "ESP", "FRA", "ITA"}) {
            std::string text;
            for (const auto& line : fam["text"][lang]) text += line.get<std::string>() + "\r\n";
            EXPECT_EQ(sample().dump(family + "_" + lang + ".txt")["text"], text) << family << lang;
        }
        for (const auto& s : fam["series"]) {
            const std::string series = s["code"];
            const std::string code = family + "-" + series;
            SCOPED_TRACE(code);
            const json dat = sample().dump(code + ".DAT");
            const json prd = sample().dump(code + ".PRD");
            const auto sizes = s["sizes"].get<std::vector<int>>();
            ASSERT_EQ(dat["fans"].size(), sizes.size());
            ASSERT_EQ(prd["models"].size(), sizes.size());
            EXPECT_EQ(dat["version"], sample().top["archive_version"]);
            EXPECT_EQ(prd["version"], sample().top["product_version"]);
            EXPECT_EQ(prd["description"], s["catalogue_line"]);
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                const json& fan = dat["fans"][i];
                const std::string name = family + " " + std::to_string(sizes[i]) + " " + series;
                EXPECT_EQ(fan["designation"], name);
                EXPECT_EQ(prd["models"][i]["name"], name);
                EXPECT_EQ(fan["parameters"]["impeller_diameter_mm"], sizes[i]);
                EXPECT_EQ(fan["parameters"]["flow_multiplier"], s.value("multiplier", 1.0));
                EXPECT_EQ(fan["parameters"]["power_factor"], s.value("power_factor", s.value("multiplier", 1.0)));
                EXPECT_EQ(fan["parameters"]["sound_correction_db"], s.value("sound_correction", 0.0));
                EXPECT_EQ(fan["parameters"]["outlet_level_offset_db"], s.value("outlet_level", -9999.0));
                EXPECT_EQ(fan["parameters"]["inlet_level_offset_db"], s.value("inlet_level", -9999.0));
                EXPECT_EQ(fan["parameters"]["min_temperature_c"], s["temperature"][0]);
                EXPECT_EQ(fan["parameters"]["max_temperature_c"], s["temperature"][1]);
                EXPECT_EQ(fan["standard"]["blades"], fam["blades"]);
            }
            EXPECT_EQ(fs::exists(sample().dir / (code + ".nse")), s.value("noise_data", false));
            const json bmp = sample().dump(code + ".bmp");
            EXPECT_GT(bmp["width"].get<int>(), 0);
            const auto accessories = s["accessories"].get<std::vector<std::string>>();
            for (const char* lang : {"DEU", "ENU", "ESP", "FRA", "ITA"}) {
                const json acs = sample().dump(code + "_" + lang + ".ACS");
                EXPECT_EQ(acs["version"], sample().top["accessory_version"]);
                ASSERT_EQ(acs["accessory_records"].size(), sizes.size() + 1);
                const json& last = acs["accessory_records"][sizes.size()];
                EXPECT_EQ(last["designation"], dat["fans"][sizes.size() - 1]["designation"]);
                ASSERT_EQ(last["entries"].size(), accessories.size());
                const std::string first_text = acc_defs[accessories[0]]["text"][lang];
                const std::string expected_start = first_text.substr(0, first_text.find("{size}"));
                EXPECT_EQ(last["entries"][0]["description"].get<std::string>().substr(0, expected_start.size()), expected_start);
                std::string text;
                for (const auto& line : s["text"][lang]) text += line.get<std::string>() + "\r\n";
                EXPECT_EQ(sample().dump(code + "_" + lang + ".txt")["text"], text);
            }
        }
    }
    const json belts = source("belts.json");
    const json arc = sample().dump("cinghie.arc");
    ASSERT_EQ(arc["sections"].size(), belts["sections"].size());
    for (std::size_t i = 0; i < belts["sections"].size(); ++i) {
        const json& src = belts["sections"][i];
        const json& out = arc["sections"][i];
        EXPECT_EQ(out["section"], src["section"]);
        EXPECT_EQ(out["lengths_mm"], src["lengths"]);
        EXPECT_EQ(out["max_belt_speed_ms"], src["max_belt_speed"]);
        ASSERT_EQ(out["diameters"].size(), src["diameters"].size());
        for (std::size_t k = 0; k < src["diameters"].size(); ++k)
            EXPECT_EQ(out["diameters"][k]["diameter_mm"], src["diameters"][k]);
    }
    EXPECT_GT(fs::file_size(sample().dir / "logo.bmp"), 54u);
    EXPECT_TRUE(fs::exists(sample().dir / "Info" / "index.html"));
    // The Italian start page is Italian, series names included.
    std::ifstream welit(sample().dir / "Info" / "welit.htm", std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(welit)), std::istreambuf_iterator<char>());
    EXPECT_NE(page.find("lang=\"it\""), std::string::npos);
    EXPECT_NE(page.find("Gamme di ventilatori"), std::string::npos);
    EXPECT_NE(page.find("Ventilatori assiali"), std::string::npos);
    EXPECT_EQ(page.find("Axial fans"), std::string::npos);
}

// Similar fans have the same efficiency at similar points: the peak of every
// fan equals its family's characteristic, whatever the size and speed.
TEST(SampleCatalogue, FansOfAFamilyAreSimilar)
{
    std::map<std::string, double> source_peak;
    for (const auto& fam : sample().families) {
        double top = 0;
        for (const auto& e : fam["characteristic"]["eta"]) top = std::max(top, e.get<double>());
        for (const auto& s : fam["series"]) source_peak[fam["code"].get<std::string>() + "-" + s["code"].get<std::string>()] = top;
    }
    for (const auto& [code, f] : all_fans()) {
        double best = 0;
        for (int i = 0; i <= 400; ++i)
            best = std::max(best, f.eta(f.get("qmin_m3h") + (f.get("qmax_m3h") - f.get("qmin_m3h")) * i / 400));
        EXPECT_NEAR(best, source_peak[code], 0.015) << f.fan["designation"];
        // The curve holds at the reference speed: the shut-off end is of the
        // order of the dynamic pressure of the tip speed.
        const double u = kPi * f.param("impeller_diameter_mm") / 1000 * f.get("n_ref_rpm") / 60;
        const double psi = 2 * f.p(f.get("qmin_m3h")) / (kRho0 * u * u);
        EXPECT_GT(psi, 0.2) << f.fan["designation"];
        EXPECT_LT(psi, 3.0) << f.fan["designation"];
    }
}

// 10000 m3/h against 500 Pa static at 20 degC: the similar point on the
// reference curve must lie in [Qmin, Qmax] and the speed in [n_min, n_max].
TEST(SampleCatalogue, TypicalDutyIsMetBySeveralSeries)
{
    const double q = 10000, ps = 500;
    const double rho = 101325 / (287.5 * 293.15);  // 1.2022 kg/m3
    std::set<std::string> series;
    for (const auto& [code, f] : all_fans()) {
        const double m = f.param("flow_multiplier");
        const double v = q / m / (f.get("outlet_area_m2") * 3600);
        const double pt = ps + rho * v * v / 2;
        const double qs = f.similar(q, pt * kRho0 / rho);
        const double n = f.get("n_ref_rpm") * q / m / qs;
        if (qs < f.get("qmin_m3h") || qs > f.get("qmax_m3h") || n < f.get("n_min_rpm") || n > f.get("n_max_rpm")) continue;
        // Beyond its own speed limits the selection marks a fan out of limit.
        if (f.eta(qs) < 0.6 || n > f.param("max_speed_rpm") || n < f.param("min_speed_rpm")) continue;
        EXPECT_GT(n, 300) << f.fan["designation"];
        EXPECT_LT(n, 3600) << f.fan["designation"];
        series.insert(code);
    }
    EXPECT_GE(series.size(), 4u) << testing::PrintToString(series);
}

TEST(SampleCatalogue, CurveTablesFollowThePolynomials)
{
    for (const auto& [code, f] : all_fans()) {
        const std::string name = f.fan["designation"];
        SCOPED_TRACE(name);
        const json& t = f.fan["curves"];
        const double nref = f.get("n_ref_rpm"), m = f.param("flow_multiplier");
        ASSERT_GE(t["speed_curves"].size(), 3u);
        ASSERT_GE(t["power_lines"].size(), 3u);
        ASSERT_GE(t["sound_lines"].size(), 3u);
        ASSERT_GE(t["efficiency_lines"].size(), 3u);
        const double n_low = t["speed_curves"][0]["parameter"];
        const double n_top = t["speed_curves"].back()["parameter"];
        EXPECT_GE(n_low, f.get("n_min_rpm"));
        EXPECT_LE(n_top, f.get("n_max_rpm"));
        // Along each curve, the similar point reproduces the curve's parameter.
        auto along = [&](const json& group, const std::function<void(double q, double p, double qs, double n)>& check) {
            for (int k = 0; k <= 4; ++k) {
                const double q = group["q_low"].get<double>() + (group["q_high"].get<double>() - group["q_low"].get<double>()) * k / 4;
                const double p = poly(group["coefficients"], q);
                const double qs = f.similar(q, p);
                check(q, p, qs, nref * q / m / qs);
            }
        };
        double prev = 0;
        for (const auto& g : t["speed_curves"]) {
            EXPECT_GT(g["parameter"].get<double>(), prev);
            prev = g["parameter"];
            along(g, [&](double, double, double, double n) { EXPECT_NEAR(n, g["parameter"].get<double>(), 1e-3 * n); });
        }
        for (const auto& g : t["power_lines"])
            along(g, [&](double, double, double qs, double n) {
                const double r = n / nref;
                const double kw = f.param("power_factor") * f.power(qs) * r * r * r + f.param("speed_loss_w") / 1000 * r;
                EXPECT_NEAR(kw, g["parameter"].get<double>(), 0.02 * kw);
            });
        for (const auto& g : t["efficiency_lines"])
            along(g, [&](double, double, double qs, double) { EXPECT_NEAR(100 * f.eta(qs), g["parameter"].get<double>(), 0.3); });
        // Constant-level lines: the simple model's speed for the level at a
        // reference flow lands on the stored line.
        const bool kj = name.rfind("KJ", 0) == 0;
        const double corr = f.param("sound_correction_db");
        for (const auto& g : t["sound_lines"]) {
            const double level = g["parameter"];
            const double own = (m > 1 && corr > 0) ? level - corr : level;
            int on_chart = 0;
            for (int k = 0; k <= 10; ++k) {
                const double qs = f.get("qmin_m3h") + (f.get("qmax_m3h") - f.get("qmin_m3h")) * k / 10;
                const double n = kj ? nref * std::pow(own / f.level(qs), 3) : nref * std::pow(10.0, (own - f.level(qs)) / 49.9);
                if (n < n_low || n > n_top) continue;
                ++on_chart;
                const double q = qs * n / nref * m, p = f.p(qs) * (n / nref) * (n / nref);
                EXPECT_NEAR(poly(g["coefficients"], q), p, 0.01 * p) << level << " dB at " << q;
            }
            EXPECT_GE(on_chart, 1) << level;
        }
    }
}

// The generalised spectrum as the library evaluates it: bilinear in the
// point parameter K and the frequency ratio x, band = A + B lg(f_rot).
double generalised_lwa(const json& tab, double k, double n)
{
    const auto ks = tab["k"].get<std::vector<double>>();
    const auto xs = tab["x"].get<std::vector<double>>();
    std::size_t j = 0;
    while (j + 2 < ks.size() && !(ks[j] <= k && k <= ks[j + 1])) ++j;
    const double frot = n / 60;
    double sum = 0;
    std::size_t i = 0;
    for (int b = 0; b < 8; ++b) {
        const double x = std::log10(kBands[b] / frot);
        while (i + 2 < xs.size() && !(xs[i] <= x && x <= xs[i + 1])) ++i;
        auto lin = [](double x1, double y1, double x2, double y2, double v) { return (v - x1) * (y2 - y1) / (x2 - x1) + y1; };
        auto cell = [&](const char* what, std::size_t r, std::size_t c) { return tab[what][r][c].get<double>(); };
        auto at = [&](const char* what) {
            const double lo = lin(ks[j], cell(what, i, j), ks[j + 1], cell(what, i, j + 1), k);
            const double hi = lin(ks[j], cell(what, i + 1, j), ks[j + 1], cell(what, i + 1, j + 1), k);
            return lin(xs[i], lo, xs[i + 1], hi, x);
        };
        sum += std::pow(10.0, (at("a") + at("b") * std::log10(frot) + kAw[b]) / 10);
    }
    return 10 * std::log10(sum);
}

TEST(SampleCatalogue, NoiseTablesCoverTheRangeAndAgreeWithTheLevel)
{
    int fans = 0;
    const json codes = sample().dump("TAL_INI.INI")["codes"];
    for (const auto& code : codes) {
        const std::string c = code;
        if (!fs::exists(sample().dir / (c + ".nse"))) continue;
        const json dat = sample().dump(c + ".DAT");
        const json nse = sample().dump(c + ".nse");
        ASSERT_EQ(nse["noise_records"].size(), dat["fans"].size() + 1);
        for (std::size_t r = 0; r < dat["fans"].size(); ++r) {
            const Curves f{dat["fans"][r]};
            const json& rec = nse["noise_records"][r + 1];
            SCOPED_TRACE(f.fan["designation"].get<std::string>());
            EXPECT_EQ(rec["designation"], f.fan["designation"]);
            const double d = f.param("impeller_diameter_mm") / 1000, m = f.param("flow_multiplier");
            auto point_k = [&](double qs) { const double q = qs * m / 3600; return std::pow(d, 4) * f.p(qs) / (1.223 * q * q); };
            const double nmin = f.get("n_min_rpm") - 20, nmax = f.get("n_max_rpm"), nref = f.get("n_ref_rpm");
            for (const char* side : {"free_inlet", "free_outlet", "ducted_inlet", "ducted_outlet"}) {
                const json& tab = rec[side];
                const bool inlet = std::string(side).find("inlet") != std::string::npos;
                const double marker = f.param(inlet ? "inlet_level_offset_db" : "outlet_level_offset_db");
                if (marker == 0) {
                    EXPECT_EQ(tab["columns"], 0) << side;
                    continue;
                }
                const auto ks = tab["k"].get<std::vector<double>>();
                const auto xs = tab["x"].get<std::vector<double>>();
                ASSERT_GE(ks.size(), 2u);
                EXPECT_LE(ks.front(), point_k(f.get("qmax_m3h"))) << side;
                EXPECT_GE(ks.back(), point_k(f.get("qmin_m3h"))) << side;
                EXPECT_LE(xs.front(), std::log10(63 / (nmax / 60))) << side;
                EXPECT_GE(xs.back(), std::log10(8000 / (nmin / 60))) << side;
                const double qs = (f.get("qmin_m3h") + f.get("qmax_m3h")) / 2;
                const double expected = f.level(qs) + (marker == -9999 ? 0 : marker);
                EXPECT_NEAR(generalised_lwa(tab, point_k(qs), nref), expected, 0.5) << side;
                // Louder with speed, as the speed search of the sound lines needs.
                EXPECT_GT(generalised_lwa(tab, point_k(qs), nmax), generalised_lwa(tab, point_k(qs), nmin)) << side;
            }
            ++fans;
        }
    }
    EXPECT_GT(fans, 0);
}

TEST(SampleCatalogue, BandOffsetsAddUpToTheLevel)
{
    for (const auto& [code, f] : all_fans()) {
        for (const char* side : {"outlet", "inlet"}) {
            const double marker = f.param((std::string(side) + "_level_offset_db").c_str());
            const auto offsets = f.fan["parameters"][std::string(side) + "_band_offsets_db"].get<std::vector<double>>();
            if (marker == 0) continue;
            double sum = 0;
            for (int b = 0; b < 8; ++b) sum += std::pow(10.0, (offsets[static_cast<std::size_t>(b)] + kAw[b]) / 10);
            EXPECT_NEAR(10 * std::log10(sum), 0.0, 0.2) << f.fan["designation"] << side;
        }
    }
}

// Per-belt base rating from the catalogue's coefficients, as the belt
// drive computation evaluates it.
double rating(const json& sec, double n, double d)
{
    const auto c = sec["coefficients"].get<std::vector<double>>();
    const int k = static_cast<int>(std::sqrt(static_cast<double>(c.size())) - 1);
    double w = 0;
    for (int a = 0; a <= k; ++a)
        for (int b = 0; b <= k; ++b) w += c[static_cast<std::size_t>(a * (k + 1) + b)] * std::pow(n / 1000, a) * std::pow(d / 100, b);
    return w;
}

TEST(BeltCatalogue, RatingsInLineWithPublishedNarrowVBelts)
{
    const json arc = sample().dump("cinghie.arc");
    std::map<std::string, json> by;
    for (const auto& s : arc["sections"]) by[s["section"]] = s;
    ASSERT_EQ(by.size(), 4u);
    // Published narrow V-belt base ratings (manufacturers' tables, ratio 1):
    struct Row { const char* section; double n, d, lo, hi; };
    for (const Row& r : {Row{"SPZ", 1450, 100, 1.5, 2.3}, Row{"SPA", 1450, 100, 2.0, 3.0}, Row{"SPB", 1450, 160, 5.5, 7.5},
                         Row{"SPC", 970, 250, 10.0, 15.0}, Row{"SPA", 2900, 140, 6.0, 8.5}})
        EXPECT_TRUE(rating(by[r.section], r.n, r.d) > r.lo && rating(by[r.section], r.n, r.d) < r.hi)
            << r.section << " " << r.d << " mm at " << r.n << " rpm: " << rating(by[r.section], r.n, r.d);
    for (const auto& [name, s] : by) {
        SCOPED_TRACE(name);
        // Arc factor 1 at 180 degrees and about 0.82 at 120; length factor 1 at the reference length.
        auto cg = [&](double deg) { return s["arc_intercept"].get<double>() + s["arc_slope"].get<double>() * std::log(deg / 1000); };
        EXPECT_NEAR(cg(180), 1.0, 1e-3);
        EXPECT_NEAR(cg(120), 0.82, 1e-3);
        const auto lengths = s["lengths_mm"].get<std::vector<double>>();
        double lo = 1e9, hi = 0;
        for (double l : lengths) {
            const double cl = s["length_intercept"].get<double>() + s["length_slope"].get<double>() * std::log(l / 1000);
            lo = std::min(lo, cl);
            hi = std::max(hi, cl);
        }
        EXPECT_GT(lo, 0.75);
        EXPECT_LT(hi, 1.25);
        EXPECT_TRUE(std::is_sorted(lengths.begin(), lengths.end()));
        for (const auto& small : s["small_diameters"]) {
            const double v = kPi * small["diameter_mm"].get<double>() * small["max_speed_rpm"].get<double>() / 60000;
            EXPECT_LE(v, s["max_belt_speed_ms"].get<double>() + 1e-9);
            EXPECT_GT(rating(s, small["max_speed_rpm"], small["diameter_mm"]), 0);
        }
        for (const auto& d : s["diameters"]) EXPECT_FALSE(d["grooves"].empty());
        // The supplement grows with the speed ratio.
        double prev = -1;
        for (const auto& seg : s["segments"]) {
            EXPECT_GE(seg["slope_kw_per_rpm"].get<double>(), prev);
            prev = seg["slope_kw_per_rpm"];
        }
    }
}

// The belt sizing finds drives for fans of the sample at a typical duty
// with the sample's own belt catalogue and the fans' shaft and bearing data.
TEST(BeltCatalogue, SizesDrivesForSampleFans)
{
    test::DataDir dir;
    write_catalogue(load_catalogue(TALVERO_SAMPLE_SOURCES), dir.path());
    struct Duty { const char* fan; double speed, power; };
    // Speeds and powers of the 10000 m3/h, 500 Pa duty by the fan laws (see TypicalDutyIsMetBySeveralSeries).
    for (const Duty& d : {Duty{"CBK 710 R", 859, 1.94}, Duty{"CFW 500 S", 857, 2.84}, Duty{"AXV 560 M", 1966, 2.37},
                          Duty{"CBK 1000 H", 929, 15.6}}) {
        const std::string code = std::string(d.fan).substr(0, 3) + "-" + std::string(d.fan).substr(std::string(d.fan).rfind(' ') + 1);
        const json dat = dump_file(dir.path() / (code + ".DAT"));
        json fan;
        for (const auto& f : dat["fans"])
            if (f["designation"] == d.fan) fan = f;
        ASSERT_FALSE(fan.is_null()) << d.fan;
        int sections_with_drives = 0;
        for (const char* section : {"SPZ", "SPA", "SPB", "SPC"}) {
            belt::DriveRequest rq;
            rq.section = section;
            rq.fan_shaft = fan["standard"]["shaft_diameter_mm"].get<int>();
            rq.fan_bearing_rating = fan["parameters"]["bearing_dynamic_rating_n"].get<float>();
            rq.fan_bearing_exponent = fan["parameters"]["bearing_life_exponent"].get<float>();
            rq.fan_speed = static_cast<float>(d.speed);
            rq.fan_power = static_cast<float>(d.power);
            rq.frequency = 50;
            rq.poles = 4;
            rq.mode = 2;
            const belt::DriveOutcome out = belt::trasmissione(rq);
            if (out.result > 0) ++sections_with_drives;
        }
        EXPECT_GE(sections_with_drives, 1) << d.fan;
    }
}

// The library's own selection on the sample: every fan it offers works on
// the valid part of its curve at an efficiency its family can reach, and
// several series meet a typical duty inside their limits.
TEST(SampleCatalogue, SelectionOffersPlausibleFans)
{
    test::DataDir dir;
    const Catalogue cat = load_catalogue(TALVERO_SAMPLE_SOURCES);
    write_catalogue(cat, dir.path());
    std::map<std::string, double> peak;
    for (const auto& fam : sample().families) {
        double top = 0;
        for (const auto& e : fam["characteristic"]["eta"]) top = std::max(top, e.get<double>());
        peak[fam["code"]] = top;
    }
    std::set<std::string> good;
    for (const auto& s : cat.series) {
        selection::EngineInput in;
        in.name = s.code;
        in.flow = 10000;
        in.pressure = 500;
        in.temperature = 20;
        const auto out = selection::select_fans(in, 100);
        for (const FanResult& r : out.results) {
            const FanRecord& fan = s.fans.at(static_cast<std::size_t>(r.record - 2));
            SCOPED_TRACE(fan.designation);
            const double qs = r.flow / fan.param[5] * r.reference_speed / r.archive_speed;
            EXPECT_GE(qs, fan.qmin * 0.999);
            EXPECT_LE(qs, fan.qmax * 1.001);
            EXPECT_LE(r.efficiency, peak[s.family] + 0.01);
            EXPECT_GT(r.efficiency, 0.3);
            EXPECT_GT(r.outlet_lwa + r.inlet_lwa, 60);
            if (std::string(r.status, 12) == std::string(12, ' ') && r.efficiency >= 0.6) good.insert(s.code);
        }
    }
    EXPECT_GE(good.size(), 4u) << testing::PrintToString(good);
}

TEST(Dump, EveryGeneratedFileAndNothingElse)
{
    for (const auto& e : fs::recursive_directory_iterator(sample().dir)) {
        if (e.is_regular_file()) {
            EXPECT_NO_THROW(dump_file(e.path())) << e.path();
        }
    }
    const fs::path odd = sample().dir.parent_path() / "notes.doc";
    std::ofstream(odd) << "x";
    EXPECT_THROW(dump_file(odd), std::runtime_error);
    EXPECT_THROW(dump_file(sample().dir / "MISSING.DAT"), std::runtime_error);
    // A truncated archive still dumps its whole records and says what is left over.
    const fs::path cut = sample().dir.parent_path() / "CUT.DAT";
    fs::copy_file(sample().dir / "CBK-R.DAT", cut);
    fs::resize_file(cut, 4942 * 2 + 100);
    const json j = dump_file(cut);
    EXPECT_EQ(j["records"], 2);
    EXPECT_EQ(j["trailing_bytes"], 100);
    EXPECT_EQ(j["fans"].size(), 1u);
}

TEST(Dump, GarbageNeitherCrashesDumpNorCheck)
{
    // Bytes no writer produces: counts far beyond their arrays, NaN numbers,
    // text bytes that are not valid UTF-8 once read as characters.
    const fs::path dir = sample().dir.parent_path() / "garbage";
    fs::create_directories(dir);
    const std::string junk(12041 * 2, '\xFF');
    for (const char* name : {"TAL_INI.INI", "X-Y.DAT", "X-Y.nse", "X-Y.PRD", "X-Y_ENU.ACS", "cinghie.arc"}) {
        std::ofstream(dir / name, std::ios::binary) << junk;
        EXPECT_NO_THROW(dump_file(dir / name).dump()) << name;
    }
    EXPECT_FALSE(check_directory(dir).empty());
}

}  // namespace
