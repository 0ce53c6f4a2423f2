// talvero-server as a client meets it: the built program started on a free
// port of this machine on the sample catalogue, asked over HTTP, stopped
// with SIGTERM.
#include <gtest/gtest.h>

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "run_command.hpp"

using json = nlohmann::json;

namespace {

std::string encoded(const std::string& text)
{
    static const char* hexdigits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hexdigits[c >> 4];
            out += hexdigits[c & 15];
        }
    }
    return out;
}

// "name=value&..." with the values encoded.
std::string query(const std::vector<std::pair<std::string, std::string>>& params)
{
    std::string q;
    for (const auto& [name, value] : params) q += (q.empty() ? "" : "&") + name + "=" + encoded(value);
    return q;
}

class Server {
public:
    // On `data_dir`; with `hold_start` (a file that exists) the catalogue is
    // not read until the file is removed, and the constructor does not wait
    // for /ready.
    explicit Server(const std::string& data_dir = TALVERO_RUN_DIR "/TALVERO_IT", const std::string& hold_start = "")
    {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            const int err = ::open("server-stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) ::dup2(err, 2);
            if (!hold_start.empty()) ::setenv("TALVERO_SERVER_HOLD_START", hold_start.c_str(), 1);
            ::execl(TALVERO_SERVER_FILE, TALVERO_SERVER_FILE, "--data-dir", data_dir.c_str(), "--port", "0",
                    "--threads", "8", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = ::fdopen(out[0], "r");
        // The first line names the port; the service is usable once /ready says so.
        const std::string first = line();
        try {
            port_ = json::parse(first).at("port").get<int>();
        } catch (const std::exception&) {
            ADD_FAILURE() << "no port in the first line: " << first;
            return;
        }
        if (hold_start.empty()) wait_ready();
    }

    void wait_ready() const
    {
        httplib::Client c("127.0.0.1", port_);
        for (int i = 0; i < 400; ++i) {
            if (auto r = c.Get("/ready"); r && r->status == 200) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ADD_FAILURE() << "the server did not become ready";
    }

    ~Server() { stop(); }

    // Stops the server with SIGTERM; its exit code.
    int stop()
    {
        if (pid_ <= 0) return exit_;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        for (std::string l = line(); !l.empty(); l = line()) log_.push_back(l);
        if (out_) std::fclose(out_);
        out_ = nullptr;
        return exit_;
    }

    httplib::Client client() const
    {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(30, 0);
        return c;
    }

    httplib::Result get(const std::string& target) const { return client().Get(target); }
    const std::vector<std::string>& log() const { return log_; }

private:
    std::string line()
    {
        std::string text;
        if (!out_) return text;
        for (int c = std::fgetc(out_); c != EOF && c != '\n'; c = std::fgetc(out_)) text += static_cast<char>(c);
        return text;
    }

    pid_t pid_ = -1;
    int port_ = 0;
    int exit_ = -1;
    FILE* out_ = nullptr;
    std::vector<std::string> log_;
};

using CliRun = talvero::test::CommandRun;

CliRun cli(const std::vector<std::string>& words)
{
    using talvero::test::quoted;
    std::string command = quoted(TALVERO_CLI_FILE) + " --data-dir " + quoted(TALVERO_RUN_DIR "/TALVERO_IT");
    for (const auto& w : words) command += " " + quoted(w);
    command += " 2>/dev/null";
    return talvero::test::run_command(command);
}

std::string content_type(const httplib::Response& r)
{
    std::string t = r.get_header_value("Content-Type");
    return t.substr(0, t.find(';'));
}

// Every field of every record the same, named on the first difference; the
// service's own SI figures aside.
void expect_same_records(const json& server, const json& cli, const std::string& what)
{
    ASSERT_EQ(server.size(), cli.size()) << what;
    for (std::size_t i = 0; i < cli.size(); ++i) {
        ASSERT_EQ(server[i].size() - (server[i].contains("si") ? 1 : 0), cli[i].size()) << what << " record " << i;
        for (const auto& [key, value] : cli[i].items())
            EXPECT_EQ(server[i].value(key, json()), value) << what << " record " << i << " field " << key;
    }
}

class ServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new Server; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    static Server* server;
};
Server* ServerTest::server = nullptr;

// The duties as the command line and as the query give them.
const std::vector<std::vector<std::pair<std::string, std::string>>> kDuties = {
    {{"flow", "10000"}, {"pressure", "500"}},
    {{"flow", "2.8m3/s"}, {"pressure", "120mmwg"}, {"total", ""}},
    {{"flow", "5000cfm"}, {"pressure", "2inwg"}, {"free-outlet", ""}, {"temperature", "40"}, {"altitude", "500m"}},
    {{"flow", "3000"}, {"pressure", "800"}, {"density", "1.1"}, {"motor-efficiency", "90"}, {"power-correction", "15"}},
};

std::vector<std::string> words_of(const std::vector<std::pair<std::string, std::string>>& params)
{
    std::vector<std::string> words;
    for (const auto& [name, value] : params) {
        words.push_back("--" + name);
        if (!value.empty()) words.push_back(value);
    }
    return words;
}

TEST_F(ServerTest, SelectionAndFanDetailCarryTheCommandLineFigures)
{
    for (const auto& duty : kDuties) {
        for (const std::string series : {"all", "CBK-R,AXV-M"}) {
            for (const bool us : {false, true}) {
                auto params = duty;
                params.emplace_back("series", series);
                if (us) params.emplace_back("us-units", "true");
                const std::string what = query(params);
                const auto r = server->get("/api/v1/select?" + what);
                ASSERT_TRUE(r) << what;
                std::vector<std::string> words{"select"};
                for (const auto& w : words_of(params)) words.push_back(w == "true" ? "" : w);
                words.erase(std::remove(words.begin(), words.end(), ""), words.end());
                words.insert(words.end(), {"--format", "json"});
                const CliRun c = cli(words);
                ASSERT_EQ(c.exit, 0) << what;
                ASSERT_EQ(r->status, 200) << what << "\n" << r->body;
                EXPECT_EQ(content_type(*r), "application/json");
                const json listed = json::parse(r->body);
                ASSERT_FALSE(listed.empty()) << what;
                expect_same_records(listed, json::parse(c.out), what);
                // Beside the figures in the requested units, the SI ones: the
                // metric list's own, of which the U.S. ones are conversions.
                for (const json& row : listed) {
                    const json& si = row.at("si");
                    const double kw = si.at("shaft_power_kw").get<double>();
                    const double ms = si.at("outlet_velocity_m_s").get<double>();
                    const double shown_kw = us ? row.at("shaft_power_hp").get<double>() * 0.745699872
                                               : row.at("shaft_power_kw").get<double>();
                    const double shown_ms = us ? row.at("outlet_velocity_fpm").get<double>() * 0.00508
                                               : row.at("outlet_velocity_m_s").get<double>();
                    const double slack = us ? 1.0 : 0.0;  // a conversion of rounded figures, or none
                    EXPECT_NEAR(kw, shown_kw, slack * (0.005 + kw * 1e-3)) << what << " " << row.at("fan");
                    EXPECT_NEAR(ms, shown_ms, slack * (0.1 + ms * 1e-3)) << what << " " << row.at("fan");
                }

                // The best two fans in detail at the same duty.
                if (us || series != "all") continue;
                for (std::size_t k = 0; k < 2 && k < listed.size(); ++k) {
                    const std::string fan = listed[k].at("fan").get<std::string>();
                    // The best one also with a listener in a room: the sound pressure too.
                    auto asked = duty;
                    if (k == 0) asked.insert(asked.end(), {{"distance", "3"}, {"room-constant", "200"}});
                    const auto d = server->get("/api/v1/fans/" + encoded(fan) + "?" + query(asked));
                    ASSERT_TRUE(d);
                    ASSERT_EQ(d->status, 200) << fan << " " << what << "\n" << d->body;
                    std::vector<std::string> fw{"fan", fan};
                    for (const auto& w : words_of(asked)) fw.push_back(w);
                    fw.insert(fw.end(), {"--format", "json"});
                    const CliRun cf = cli(fw);
                    ASSERT_EQ(cf.exit, 0) << fan << " " << what;
                    const json a = json::parse(d->body), b = json::parse(cf.out);
                    EXPECT_EQ(a.at("fan"), b.at("fan"));
                    for (const char* part : {"operating_point", "spectrum", "energy"})
                        expect_same_records(a.at(part), b.at(part), fan + " " + part + " " + what);
                    EXPECT_EQ(a.contains("sound_pressure"), k == 0) << fan;
                    if (k == 0) expect_same_records(a.at("sound_pressure"), b.at("sound_pressure"), fan + " sound pressure");
                }
            }
        }
    }
}

struct BadRequest {
    std::string target;
    int status;
    std::string type;   // after the problem base
    std::string field;  // empty: none named
};

TEST_F(ServerTest, BadRequestsAreProblemsNamingTheField)
{
    const std::string fan = "/api/v1/fans/CBK%20710%20R";
    const std::vector<BadRequest> cases = {
        {"/api/v1/select?flow=abc&pressure=500&series=all", 400, "invalid-parameter", "flow"},
        {"/api/v1/select?flow=10000&pressure=500", 400, "invalid-parameter", "series"},
        {"/api/v1/select?flow=0&pressure=500&series=all", 400, "invalid-parameter", "flow"},
        {"/api/v1/select?flow=10000&pressure=5xyz&series=all", 400, "invalid-parameter", "pressure"},
        {"/api/v1/select?flow=10000&pressure=0&series=all", 400, "invalid-parameter", "pressure"},
        {"/api/v1/select?flow=10000&pressure=500&series=all&format=csv", 400, "invalid-parameter", "format"},
        {"/api/v1/select?flow=10000&pressure=500&series=all&data-dir=/etc", 400, "invalid-parameter", "data-dir"},
        {"/api/v1/select?flow=10000&pressure=500&series=all&density=1.2&temperature=20", 400, "invalid-parameter", "density"},
        {"/api/v1/select?flow=10000&pressure=500&series=all&total=maybe", 400, "invalid-parameter", "total"},
        {"/api/v1/select?flow=1&flow=2&pressure=500&series=all", 400, "invalid-parameter", "flow"},
        {"/api/v1/select?flow=10000&pressure=500&series=all&total=true&total=false", 400, "invalid-parameter", "total"},
        {"/api/v1/select?flow=nan&pressure=500&series=all", 400, "invalid-parameter", "flow"},
        {"/api/v1/select?flow=1e999&pressure=500&series=all", 400, "invalid-parameter", "flow"},
        {"/api/v1/select?flow=10000&pressure=500&series=NOPE-X", 404, "unknown-series", "series"},
        {"/api/v1/select?flow=10000000&pressure=50000&series=CBK-R", 422, "no-operating-point", "flow"},
        {fan + "?flow=-5&pressure=500", 400, "invalid-parameter", "flow"},
        {fan + "?flow=10000&pressure=500&temperature=20K", 400, "invalid-parameter", "temperature"},
        {fan + "?flow=10000000&pressure=50000", 422, "no-operating-point", "flow"},
        {fan + "?flow=10000&pressure=500&distance=0", 400, "invalid-parameter", "distance"},
        {fan + "?flow=10000&pressure=500&distance=3&directivity=0.5", 400, "invalid-parameter", "directivity"},
        {"/api/v1/fans/NOPE%20400%20R?flow=10000&pressure=500", 404, "unknown-fan", "designation"},
        {"/api/v1/fans/..%2F..%2Fetc%2Fpasswd?flow=1&pressure=1", 404, "not-found", ""},
        {"/api/v1/fans/..?flow=1&pressure=1", 404, "unknown-fan", "designation"},
        {fan + "/chart.svg?flow=10000", 400, "invalid-parameter", "pressure"},
        {fan + "/chart.svg?flow=10000000&pressure=50000", 422, "no-operating-point", "flow"},
        {fan + "/datasheet.pdf?flow=10000&pressure=500&section=SPA", 400, "invalid-parameter", "section"},
        {fan + "/datasheet.pdf?flow=10000&pressure=500&output=/tmp/x.pdf", 400, "invalid-parameter", "output"},
        {fan + "/datasheet.pdf?flow=10000000&pressure=50000", 422, "no-operating-point", "flow"},
        {fan + "/belt.pdf?flow=10000&pressure=500&poles=3", 400, "invalid-parameter", "poles"},
        {fan + "/curves?flow=10000&pressure=500&format=xml", 400, "invalid-parameter", "format"},
        {fan + "/belts?power=2.2&section=SPA", 400, "invalid-parameter", "fan-speed"},
        {"/api/v1/versions?language=XXX", 400, "invalid-parameter", "language"},
        {"/api/v1/nothing", 404, "not-found", ""},
        {"/api/v1/select?flow=" + std::string(3000, '1') + "&pressure=500&series=all", 414, "uri-too-long", ""},
    };
    for (const BadRequest& c : cases) {
        const auto r = server->get(c.target);
        ASSERT_TRUE(r) << c.target;
        EXPECT_EQ(r->status, c.status) << c.target << "\n" << r->body;
        EXPECT_EQ(content_type(*r), "application/problem+json") << c.target;
        json p;
        ASSERT_NO_THROW(p = json::parse(r->body)) << c.target << "\n" << r->body;
        EXPECT_EQ(p.value("status", 0), c.status) << c.target;
        EXPECT_EQ(p.value("type", ""), "https://talvero.invalid/problems/" + c.type) << c.target << "\n" << r->body;
        EXPECT_EQ(p.value("field", ""), c.field) << c.target << "\n" << r->body;
        EXPECT_FALSE(p.value("title", "").empty()) << c.target;
        EXPECT_EQ(r->get_header_value("Cache-Control"), "no-store") << c.target;
    }

    // A body is never wanted: one over the limit is refused before it is
    // read, and a write is not a method here.
    auto c = server->client();
    const auto big = c.Post("/api/v1/products", std::string(20000, 'x'), "text/plain");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    EXPECT_EQ(content_type(*big), "application/problem+json");
    auto c2 = server->client();
    const auto post = c2.Post("/api/v1/select", "x", "text/plain");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 405);
    EXPECT_EQ(content_type(*post), "application/problem+json");
}

// The schema `ref` points at, or the schema itself.
const json& resolved(const json& doc, const json& schema)
{
    if (!schema.contains("$ref")) return schema;
    const std::string ref = schema.at("$ref").get<std::string>();
    return doc.at("components").at("schemas").at(ref.substr(ref.rfind('/') + 1));
}

// The properties a schema requires are in the value, for arrays in every item.
void check_required(const json& doc, const json& schema_in, const json& value, const std::string& where)
{
    const json& schema = resolved(doc, schema_in);
    if (schema.value("type", json()) == "array") {
        ASSERT_TRUE(value.is_array()) << where;
        if (schema.contains("items"))
            for (const json& item : value) check_required(doc, schema.at("items"), item, where + "[]");
        return;
    }
    if (schema.value("type", json()) == "object") {
        ASSERT_TRUE(value.is_object()) << where;
        for (const json& name : schema.value("required", json::array()))
            EXPECT_TRUE(value.contains(name.get<std::string>())) << where << " lacks " << name;
    }
}

TEST_F(ServerTest, EveryRouteOfTheOpenApiDocumentAnswersAsDocumented)
{
    const auto r = server->get("/api/v1/openapi.json");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    const json doc = json::parse(r->body);
    EXPECT_EQ(doc.at("openapi").get<std::string>().substr(0, 3), "3.1");
    ASSERT_GE(doc.at("paths").size(), 15u);
    for (const auto& [path, item] : doc.at("paths").items()) {
        const json& get = item.at("get");
        std::string target = path;
        std::vector<std::pair<std::string, std::string>> params;
        for (const json& p : get.value("parameters", json::array())) {
            if (!p.value("required", false)) continue;
            ASSERT_TRUE(p.contains("example")) << path << " " << p.at("name");
            const std::string example = p.at("example").get<std::string>();
            if (p.at("in") == "path")
                target.replace(target.find("{" + p.at("name").get<std::string>() + "}"),
                               p.at("name").get<std::string>().size() + 2, encoded(example));
            else
                params.emplace_back(p.at("name").get<std::string>(), example);
        }
        if (!params.empty()) target += "?" + query(params);
        const auto a = server->get(target);
        ASSERT_TRUE(a) << target;
        ASSERT_EQ(a->status, 200) << target << "\n" << a->body.substr(0, 400);
        const json& content = get.at("responses").at("200").at("content");
        const std::string type = content_type(*a);
        ASSERT_TRUE(content.contains(type)) << target << " answered " << type;
        if (type == "application/json") {
            json body;
            ASSERT_NO_THROW(body = json::parse(a->body)) << target;
            check_required(doc, content.at(type).at("schema"), body, target);
        } else if (type == "application/pdf") {
            EXPECT_EQ(a->body.substr(0, 5), "%PDF-") << target;
        } else if (type == "image/png") {
            EXPECT_EQ(a->body.substr(0, 4), "\x89PNG") << target;
        } else if (type == "image/svg+xml") {
            EXPECT_NE(a->body.find("</svg>"), std::string::npos) << target;
        }
        // A repeat is served from the client's cache.
        if (path.rfind("/api/v1/", 0) == 0) {
            const std::string tag = a->get_header_value("ETag");
            EXPECT_FALSE(tag.empty()) << target;
            EXPECT_NE(a->get_header_value("Cache-Control").find("max-age"), std::string::npos) << target;
            auto c = server->client();
            const auto again = c.Get(target, {{"If-None-Match", tag}});
            ASSERT_TRUE(again);
            EXPECT_EQ(again->status, 304) << target;
        }
    }
}

// Requests served at once on the worker threads give what one at a time gives.
TEST_F(ServerTest, ConcurrentRequestsGiveTheSameAnswers)
{
    const std::string fan = "/api/v1/fans/CBK%20710%20R";
    const std::vector<std::string> targets = {
        "/api/v1/select?flow=10000&pressure=500&series=all", fan + "?flow=10000&pressure=500",
        fan + "/chart.svg?flow=10000&pressure=500", fan + "/datasheet.pdf?flow=8000&pressure=400",
        fan + "/curves?flow=10000&pressure=500", "/api/v1/select?flow=3000&pressure=800&series=CBK-R,KJR-N"};
    std::vector<std::string> expected;
    for (const auto& t : targets) {
        const auto r = server->get(t);
        ASSERT_TRUE(r && r->status == 200) << t;
        expected.push_back(r->body);
    }
    std::vector<std::thread> threads;
    std::vector<std::string> wrong(8);
    for (int k = 0; k < 8; ++k) {
        threads.emplace_back([&, k] {
            for (int i = 0; i < 6; ++i) {
                const std::size_t n = static_cast<std::size_t>(k + i) % targets.size();
                const auto r = server->get(targets[n]);
                // A PDF carries its time of printing (whose glyphs change its
                // size a little): whole, and of about the same size.
                const bool pdf = targets[n].find(".pdf") != std::string::npos;
                const auto same = [&](const std::string& body) {
                    if (!pdf) return body == expected[n];
                    const double ratio = static_cast<double>(body.size()) / static_cast<double>(expected[n].size());
                    return body.find("%%EOF") != std::string::npos && ratio > 0.99 && ratio < 1.01;
                };
                if (!r || r->status != 200 || !same(r->body))
                    wrong[static_cast<std::size_t>(k)] += targets[n] + " -> " + (r ? std::to_string(r->status) + " " + r->body.substr(0, 300) : "no answer") + "\n";
            }
        });
    }
    for (auto& t : threads) t.join();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(wrong[static_cast<std::size_t>(k)], "") << "client " << k;
}

TEST(ServerLifeTest, LogsOneJsonLinePerRequestAndStopsOnSigterm)
{
    Server s;
    ASSERT_TRUE(s.get("/health"));
    ASSERT_TRUE(s.get("/api/v1/fans/NOPE%201%20R?flow=1&pressure=1"));
    EXPECT_EQ(s.stop(), 0);
    int requests = 0;
    for (const std::string& l : s.log()) {
        json line;
        ASSERT_NO_THROW(line = json::parse(l)) << l;
        if (!line.contains("route")) continue;
        ++requests;
        for (const char* key : {"time", "route", "status", "duration_ms"}) EXPECT_TRUE(line.contains(key)) << l;
    }
    // /ready while starting, /health, the unknown fan.
    EXPECT_GE(requests, 3);
    bool unknown_fan_logged = false;
    for (const std::string& l : s.log())
        if (l.find("\"route\":\"/api/v1/fans/{designation}\"") != std::string::npos && l.find("\"status\":404") != std::string::npos)
            unknown_fan_logged = true;
    EXPECT_TRUE(unknown_fan_logged);
}

// A copy of the sample catalogue where one series has lost its drawing and
// another's is damaged, served by a server whose start is held.
TEST(ServerLifeTest, AnswersStartingUntilTheCatalogueIsReadThenServesDrawings)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / ("server-start-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path data = root / "TALVERO_IT";
    fs::create_directories(root);
    fs::copy(TALVERO_RUN_DIR "/TALVERO_IT", data, fs::copy_options::recursive);
    ASSERT_TRUE(fs::remove(data / "KJR-N.emf"));
    {
        // A header that promises more than the file holds.
        const fs::path damaged = data / "AXV-M.emf";
        const auto size = fs::file_size(damaged);
        fs::resize_file(damaged, size / 2);
    }
    const fs::path hold = root / "hold";
    std::fclose(std::fopen(hold.c_str(), "w"));

    Server s(data.string(), hold.string());
    struct Cleanup {
        fs::path hold, root;
        ~Cleanup()
        {
            std::error_code ec;
            fs::remove(hold, ec);  // a held server would not read its catalogue
            fs::remove_all(root, ec);
        }
    } cleanup{hold, root};

    // Starting: alive, not ready, every API route a problem to retry.
    for (int round = 0; round < 2; ++round) {
        const auto health = s.get("/health");
        ASSERT_TRUE(health);
        EXPECT_EQ(health->status, 200);
        for (const std::string target : {"/ready", "/api/v1/products", "/api/v1/fans/CBK%20710%20R/drawing.svg"}) {
            const auto r = s.get(target);
            ASSERT_TRUE(r) << target;
            EXPECT_EQ(r->status, 503) << target;
            EXPECT_EQ(content_type(*r), "application/problem+json") << target;
            EXPECT_EQ(json::parse(r->body).value("type", ""), "https://talvero.invalid/problems/starting") << target;
            EXPECT_FALSE(r->get_header_value("Retry-After").empty()) << target;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    fs::remove(hold);
    s.wait_ready();
    const auto health = s.get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);

    // The drawing as the program converts it; a fan whose series has none,
    // or one the check refuses, is told apart from an unknown fan.
    const auto good = s.get("/api/v1/fans/CBK%20710%20R/drawing.svg");
    ASSERT_TRUE(good);
    ASSERT_EQ(good->status, 200) << good->body;
    EXPECT_EQ(content_type(*good), "image/svg+xml");
    EXPECT_NE(good->body.find("<svg"), std::string::npos);
    EXPECT_NE(good->body.find("</svg>"), std::string::npos);
    std::string kjr, axv_m;  // a fan of each spoilt series
    const auto listed = s.get("/api/v1/series");
    ASSERT_TRUE(listed);
    for (const json& series : json::parse(listed->body)) {
        if (series.value("code", "") == "KJR-N") kjr = series.at("fans").at(0).get<std::string>();
        if (series.value("code", "") == "AXV-M") axv_m = series.at("fans").at(0).get<std::string>();
    }
    ASSERT_FALSE(kjr.empty());
    ASSERT_FALSE(axv_m.empty());
    const std::vector<BadRequest> cases = {
        {"/api/v1/fans/" + encoded(kjr) + "/drawing.svg", 404, "no-drawing", "designation"},
        {"/api/v1/fans/" + encoded(axv_m) + "/drawing.svg", 404, "no-drawing", "designation"},
        {"/api/v1/fans/NOPE%20400%20R/drawing.svg", 404, "unknown-fan", "designation"},
        {"/api/v1/fans/CBK%20710%20R/drawing.svg?flow=1", 400, "invalid-parameter", "flow"},
    };
    for (const BadRequest& c : cases) {
        const auto r = s.get(c.target);
        ASSERT_TRUE(r) << c.target;
        EXPECT_EQ(r->status, c.status) << c.target << "\n" << r->body;
        EXPECT_EQ(content_type(*r), "application/problem+json") << c.target;
        const json p = json::parse(r->body);
        EXPECT_EQ(p.value("type", ""), "https://talvero.invalid/problems/" + c.type) << c.target;
        EXPECT_EQ(p.value("field", ""), c.field) << c.target;
    }
    EXPECT_EQ(s.stop(), 0);
}

}  // namespace
