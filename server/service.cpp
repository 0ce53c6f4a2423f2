/*
 * Serves the fan catalogue over HTTP as a read-only JSON, CSV, SVG, PNG and PDF API by running the
 * command-line tool's own functions on each request's query. `Service::install` registers hooks
 * and GET routes on an httplib server, and `Service::start` reads the product list and version
 * texts into `Impl`, then sets `ready`. Until `ready` is set, the pre-routing hook answers every
 * request except /health with 503. Each route turns the query into "--name=value" words and feeds
 * them to the tool. Any thrown problem or tool error becomes an RFC 9457 body, and charts and
 * reports are painted on one shared drawing thread.
 */
#include "service.hpp"

#include <httplib.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <thread>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <unistd.h>

#include "cli.hpp"
#include "core/catalogue_logic.hpp"
#include "drawn.hpp"
#include "duty_args.hpp"
#include "openapi_document.hpp"
#include "results.hpp"
#include "talvero/talvero.h"

namespace talvero::server {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using cli::Args;

// At most this many series in one selection: the product code list holds
// no more.
constexpr std::size_t kMaxSeries = 100;

// An answer the client can act on: RFC 9457 problem details.
struct Problem {
    // Stays 400 unless a caller sets it; `send_problem` copies it into both the body's `status`
    // and the HTTP status.
    int status = 400;
    std::string type;   // short name, under the problem base below
    std::string title;
    std::string detail;
    std::string field;  // the query parameter or path part at fault
};

// Prefix joined to `Problem::type` to form the `type` member of each problem body.
constexpr const char* kProblemBase = "https://talvero.invalid/problems/";

// Used for a problem's `title` when none is given. Any status not listed falls back to "Error".
const char* reason_phrase(int status)
{
    switch (status) {
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 422: return "Unprocessable Content";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

// Writes a problem body and its status. `detail` and `field` are left out when empty, and
// `instance` is always set, even to "" (as the 414 answer passes).
void send_problem(httplib::Response& res, const Problem& p, const std::string& instance)
{
    json body = {{"type", std::string(kProblemBase) + p.type},
                 {"title", p.title.empty() ? reason_phrase(p.status) : p.title},
                 {"status", p.status}};
    if (!p.detail.empty()) body["detail"] = p.detail;
    if (!p.field.empty()) body["field"] = p.field;
    body["instance"] = instance;
    res.status = p.status;
    // Problems are never cached, unlike the successful answers, which `route` marks public for an
    // hour.
    res.set_header("Cache-Control", "no-store");
    // Texts from the library may hold bytes that are not UTF-8.
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/problem+json");
}

// The option a command-line message names ("--flow: ..." or "unknown option
// --x"): the query parameter of the same name.
std::string field_named(const std::string& message)
{
    // Takes the first "--name" in the message, e.g. "--flow: must be positive" gives "flow". The
    // matched name must start with a lowercase letter.
    static const std::regex option("--([a-z][a-z-]*)");
    std::smatch m;
    // Only when no option is named does the code fall back to matching words of the message,
    // checked in this order.
    if (std::regex_search(message, m, option)) return m[1].str();
    // The selection window's own messages name no option.
    if (message.find("Air Volume") != std::string::npos) return "flow";
    if (message.find("Air Density") != std::string::npos) return "density";
    if (message.find("Pressure") != std::string::npos) return "pressure";
    if (message.find("designation") != std::string::npos || message.find("product code") != std::string::npos)
        return "designation";
    return {};
}

// Every usage message becomes a 400 whose `field` is guessed from the message text by
// `field_named`.
Problem bad_request(const std::string& message)
{
    return {400, "invalid-parameter", "Invalid parameter", message, field_named(message)};
}

// Thrown by a route to answer with a problem.
struct ProblemError {
    // Carries a finished `Problem` up to `route`, which catches it and sends it.
    Problem problem;
};

// A library failure as the client's problem.
Problem from_failure(const cli::Failure& f)
{
    // The library's no-fan code is blamed on the duty's flow. Codes 103 and 104 become 404 on the
    // designation, and every other code becomes a 422 with no field.
    if (f.code == TALVERO_E_NO_FAN) return {422, "no-operating-point", "No operating point", f.what(), "flow"};
    if (f.code == 103 || f.code == 104) return {404, "unknown-fan", "Unknown fan", f.what(), "designation"};
    return {422, "not-computed", "Not computed", f.what(), ""};
}

// ASCII only: bytes outside 'a'–'z' pass unchanged, so designations are compared case-blind only
// for Latin letters.
std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Blanks at both ends dropped, inner runs of blanks as one.
std::string squeezed(const std::string& text)
{
    // Only the space character counts as a blank; tabs and other whitespace are kept. For example,
    // "  A  B " becomes "A B".
    std::string out;
    for (char c : text) {
        // A space is dropped when it would lead the output or follow another space. This leaves at
        // most one trailing space, which the loop below removes.
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Folds each byte in by xor, then multiply. Passing an earlier hash as `h` chains several texts
// into one value, which is how the catalogue tag and ETags are built.
std::uint64_t fnv1a(std::string_view text, std::uint64_t h = 1469598103934665603ull)
{
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex(std::uint64_t v)
{
    // Sixteen zero-padded lowercase hex digits plus the terminating NUL, so any 64-bit value fits
    // exactly.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(v));
    return buffer;
}

std::string utc_now()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // The milliseconds within the current second, appended after the seconds. The whole text is
    // UTC in the ISO 8601 form ending in "Z".
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buffer;
}

// What one request's log line needs, kept by the worker thread that serves it.
struct RequestNote {
    // Set when pre-routing starts the request and read by the logger, to give `duration_ms`.
    std::chrono::steady_clock::time_point start;
    std::string route;
};
// Per thread, so concurrent workers never share a note. Each route sets `route` so the log line
// can name the pattern rather than the raw path.
thread_local RequestNote request_note;

// One log line per request, whole, from any worker.
std::mutex log_mutex;

void log_line(const json& line)
{
    const std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    // The text is built before taking the lock, so the lock only covers the write and flush, and
    // lines from different workers never interleave.
    const std::lock_guard<std::mutex> lock(log_mutex);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// The query of a request as the command's words: "--name=value" for an
// option, "--name" for a switch given as "", "1" or "true" (left out for "0"
// or "false"). A parameter the route does not take is refused by name.
std::vector<std::string> query_words(const httplib::Request& req, const std::vector<std::string>& options,
                                     const std::vector<std::string>& flags)
{
    std::vector<std::string> words;
    // Every parameter is checked, so any name not in `options` or `flags` fails the whole request
    // with a 400 naming it.
    for (const auto& [name, value] : req.params) {
        // Which of two values was meant cannot be known.
        if (req.get_param_value_count(name) > 1) throw ProblemError{bad_request("option --" + name + " is given twice")};
        const bool flag = std::find(flags.begin(), flags.end(), name) != flags.end();
        const bool option = std::find(options.begin(), options.end(), name) != options.end();
        if (!flag && !option) throw ProblemError{bad_request("unknown parameter --" + name)};
        if (flag) {
            // A switch present with an empty value counts as on, e.g. "?static" or "?static=". The
            // values "0" and "false" add no word at all.
            if (value.empty() || value == "1" || value == "true") {
                words.push_back("--" + name);
            } else if (value != "0" && value != "false") {
                throw ProblemError{bad_request("--" + name + " is a switch: true or false, not \"" +
                                               cli::printable(value) + "\"")};
            }
        } else {
            // The value is passed as given, so the tool's own parser decides whether it is valid,
            // and its message comes back through `run_command`.
            words.push_back("--" + name + "=" + value);
        }
    }
    return words;
}

// A Content-Length over `limit`, or one that is no number.
bool body_over(const std::string& length, std::size_t limit)
{
    // No Content-Length header means no declared body, so nothing is refused here.
    if (length.empty()) return false;
    // More than 12 digits is refused outright. This also keeps `stoull` from overflowing. A value
    // such as "12a" or "-1" is refused as not a number.
    if (length.size() > 12 || length.find_first_not_of("0123456789") != std::string::npos) return true;
    return std::stoull(length) > limit;
}

// Checks that no output option is smuggled in (the service chooses its own).
std::vector<std::string> without(std::vector<std::string> names, std::initializer_list<const char*> drop)
{
    // Erase-remove of each named entry, so a route can refuse options such as "format" or "output"
    // that choose the tool's output.
    for (const char* d : drop) names.erase(std::remove(names.begin(), names.end(), std::string(d)), names.end());
    return names;
}

// Charts and reports are drawn on one thread of their own: Qt keeps its
// font caches per thread, and the program core is one set per process, so
// drawing on every worker would only multiply the caches while the work
// takes turns anyway.
class DrawingThread {
public:
    // The worker thread starts at construction and runs `loop` until the destructor sets
    // `stopping_`.
    DrawingThread() : thread_([this] { loop(); }) {}
    ~DrawingThread()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        // `loop` returns only once the queue is empty, so jobs already queued still run before the
        // join finishes.
        thread_.join();
    }
    DrawingThread(const DrawingThread&) = delete;
    DrawingThread& operator=(const DrawingThread&) = delete;

    // Runs `job` there and waits for it; its exception comes back here.
    template <typename Result>
    Result run(std::function<Result()> job)
    {
        // The packaged task stores the job's return value or exception in the future, so
        // `result.get()` returns the value or rethrows on the caller's thread.
        std::packaged_task<Result()> task(std::move(job));
        std::future<Result> result = task.get_future();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // The queued lambda refers to `task` on the caller's stack. This holds only because
            // the caller blocks in `get` until the task has run.
            jobs_.emplace_back([&task] { task(); });
        }
        wake_.notify_one();
        return result.get();
    }

private:
    void loop()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // Sleeps until there is work or a stop request. Stopping with jobs still queued
                // keeps serving them first.
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    // Guarded by `mutex_`, like `jobs_`; the destructor sets it under the lock before notifying.
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace

// Filled once by `start` before `ready` is set, and then only read by the worker threads.
struct Service::Impl {
    Options options;
    std::atomic<bool> ready{false};
    // Sixteen hex digits; it seeds every response's ETag, so any catalogue or server version
    // change alters all tags.
    std::string catalogue_tag;        // hash of the archives' versions
    std::string versions_text;        // English version texts
    json products = json::array();    // the product list
    json families = json::array();
    json series = json::array();
    // Filled alongside `fan_spelling` in `start`. Here it is only consulted to refuse a product
    // list that yields no fan.
    std::set<std::string> fans;                  // designations, upper case
    // The lookup `known_fan` uses, keyed by upper-cased, space-squeezed model names from the
    // product list.
    std::map<std::string, std::string> fan_spelling;  // upper case -> catalogue spelling
    std::set<std::string> series_codes;          // upper case
    // Shared by all routes that paint, so Qt drawing and core reports run one at a time.
    DrawingThread drawing;            // Qt painting and the program core

    explicit Impl(const Options& o) : options(o) {}

    // --- helpers -----------------------------------------------------------

    // The catalogue's spelling of a designation, or a 404 problem.
    std::string known_fan(const std::string& given) const
    {
        // Normalised the same way as the keys built in `start`, so " ab  12 x " matches the
        // catalogue's "AB 12 X".
        const std::string key = upper(squeezed(given));
        const auto it = fan_spelling.find(key);
        if (it == fan_spelling.end())
            throw ProblemError{{404, "unknown-fan", "Unknown fan",
                                "\"" + cli::printable(given) + "\" is not a fan of the catalogue", "designation"}};
        return it->second;
    }

    void check_series(const std::string& list) const
    {
        // Only the exact lowercase word "all" skips the check; any other list is split on commas.
        if (list == "all") return;
        std::stringstream in(list);
        std::string code;
        std::size_t n = 0;
        // Empty items such as in "A,,B" are skipped and not counted. Codes are compared
        // upper-cased against `series_codes`.
        while (std::getline(in, code, ',')) {
            code = squeezed(code);
            if (code.empty()) continue;
            // The count covers only non-empty items, so the 101st named series fails before it is
            // looked up.
            if (++n > kMaxSeries)
                throw ProblemError{bad_request("--series names more than " + std::to_string(kMaxSeries) + " series")};
            if (!series_codes.count(upper(code)))
                throw ProblemError{{404, "unknown-series", "Unknown series",
                                    "\"" + cli::printable(code) + "\" is not a series of the catalogue", "series"}};
        }
    }

    // Runs a command of the tool on the query's words; its output or the
    // problem its message describes.
    std::string run_command(const std::string& command, const std::vector<std::string>& positional,
                            std::vector<std::string> words)
    {
        // The words become command, positional arguments, then the query's options, e.g. "curves",
        // "AB 12 X", "--flow=3".
        words.insert(words.begin(), positional.begin(), positional.end());
        words.insert(words.begin(), command);
        std::ostringstream out, err;
        const int code = cli::run(words, out, err);
        if (code == 0) return out.str();
        std::string message = err.str();
        // Strips the tool's "talvero: " prefix, which is 9 bytes, and then keeps only the first
        // line of the message.
        if (message.rfind("talvero: ", 0) == 0) message = message.substr(9);
        message = message.substr(0, message.find('\n'));
        // Exit code 2 is treated as a usage error and answered with 400; other failures are
        // classified by their message text below.
        if (code == 2) throw ProblemError{bad_request(message)};
        // Checked in order: a non-finite result gives 500, a missing fan gives 404, and anything
        // else gives 422.
        if (message.find("not a number") != std::string::npos)
            throw ProblemError{{500, "non-finite-result", "Result is not a number", message, ""}};
        if (message.find("doesn't exist") != std::string::npos)
            throw ProblemError{{404, "unknown-fan", "Unknown fan", message, "designation"}};
        throw ProblemError{{422, "not-computed", "Not computed", message, ""}};
    }

    void check_finite()
    {
        // Counts since the `reset_non_finite` call at the start of the request. Any non-finite
        // value turns an otherwise finished answer into a 500.
        if (cli::non_finite_count() > 0)
            throw ProblemError{{500, "non-finite-result", "Result is not a number",
                                "a result is not a number; the data files may be damaged", ""}};
    }

    // A PDF of the program core's report, painted in memory.
    QByteArray report(const Args& args, const std::string& kind, const std::string& designation)
    {
        // Captures by reference safely because `run` blocks until the job has finished.
        return drawing.run<QByteArray>([&] { return cli::report_pdf(args, kind, designation).pdf; });
    }

    // --- routes ------------------------------------------------------------

    void route(httplib::Server& server, const std::string& pattern, const std::string& name,
               std::function<void(const httplib::Request&, httplib::Response&)> handler)
    {
        // Every API route goes through this wrapper. It names the route for the log, resets the
        // non-finite counter, answers 304 on a matching tag, and maps the known errors to
        // problems.
        server.Get(pattern, [this, name, handler](const httplib::Request& req, httplib::Response& res) {
            request_note.route = name;
            // Must come before the handler, so `check_finite` sees only this request's results.
            cli::reset_non_finite();
            // A response is a pure function of its URL and the catalogue: a
            // client holding the tag needs nothing more.
            const std::string tag = "\"" + hex(fnv1a(req.target, fnv1a(catalogue_tag))) + "\"";
            // Compared as one exact string, so a header listing several tags, or a weak "W/" tag,
            // never gives a 304.
            if (req.get_header_value("If-None-Match") == tag) {
                res.status = 304;
                res.set_header("ETag", tag);
                res.set_header("Cache-Control", "public, max-age=3600");
                return;
            }
            try {
                handler(req, res);
                // Runs after the handler has set its content, so a non-finite value reported
                // during the work replaces that content with a problem.
                check_finite();
                res.set_header("ETag", tag);
                res.set_header("Cache-Control", "public, max-age=3600");
            } catch (const ProblemError& e) {
                // A problem answer gets no ETag, so errors are never validated against the cache.
                // Exceptions of other types reach the server's exception handler.
                send_problem(res, e.problem, req.path);
            } catch (const cli::UsageError& e) {
                send_problem(res, bad_request(e.what()), req.path);
            } catch (const cli::Failure& e) {
                send_problem(res, from_failure(e), req.path);
            }
        });
    }

    void install(httplib::Server& server)
    {
        // The payload limit here also bounds bodies that the pre-routing check below does not
        // catch first.
        server.set_payload_max_length(options.max_body);
        server.set_read_timeout(options.read_timeout_s, 0);
        server.set_write_timeout(options.write_timeout_s, 0);
        // At most 100 requests per kept-alive connection, and 2 seconds of idle time before it is
        // closed.
        server.set_keep_alive_max_count(100);
        server.set_keep_alive_timeout(2);
        // Headers and body go out in separate writes: without this, each
        // answer waits for the client's delayed acknowledgement.
        server.set_tcp_nodelay(true);
        const int threads = options.threads;
        // The pool holds `options.threads` workers, which is the number of requests served at
        // once.
        server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };

        // Runs before any route, in this order: CORS header, target length, body, readiness. The
        // first failing check answers, and the route never runs.
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            request_note.start = std::chrono::steady_clock::now();
            request_note.route = "";
            // Set first, so every answer carries it, including the problems sent just below.
            if (!options.cors_origin.empty()) res.set_header("Access-Control-Allow-Origin", options.cors_origin);
            // `target` is the path plus query as sent, so a long query is refused before any of it
            // is parsed into words.
            if (req.target.size() > options.max_target) {
                request_note.route = "(too long)";
                send_problem(res, {414, "uri-too-long", "URI too long",
                                   "the path and query have more than " + std::to_string(options.max_target) + " bytes",
                                   ""}, "");
                return httplib::Server::HandlerResponse::Handled;
            }
            // A body is never needed, and one the worker does not read would be
            // taken for the next request on the connection.
            if (body_over(req.get_header_value("Content-Length"), options.max_body) || req.has_header("Transfer-Encoding")) {
                // The connection is closed because the unread body would otherwise be parsed as
                // the next request.
                request_note.route = "(body too large)";
                res.set_header("Connection", "close");
                send_problem(res, {413, "body-too-large", "Content too large",
                                   "the request body is over " + std::to_string(options.max_body) + " bytes", ""},
                             req.path);
                return httplib::Server::HandlerResponse::Handled;
            }
            // /health always passes, so liveness can be checked while `start` is still reading.
            // /ready answers 503 until `ready` is set, and then reaches its own route.
            if (!ready.load() && req.path != "/health") {
                request_note.route = req.path == "/ready" ? "/ready" : "(starting)";
                res.set_header("Retry-After", "1");
                send_problem(res, {503, "starting", "Starting", "the service is reading its catalogue", ""}, req.path);
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
            // Statuses the HTTP server sets itself come without a body.
            if (!res.body.empty()) return;
            // Any status without a listed case keeps the generic "http-error" type. The later
            // checks override it for 404, 405 and 413.
            Problem p{res.status, "http-error", reason_phrase(res.status), "", ""};
            if (res.status == 404) p = {404, "not-found", "Not found", "no such route: " + req.path, ""};
            // The server reports a route that exists for no method as 404, so any method other
            // than GET or HEAD is answered with 405 and an Allow header.
            if (res.status == 404 && req.method != "GET" && req.method != "HEAD") {
                res.set_header("Allow", "GET, HEAD");
                p = {405, "method-not-allowed", "Method not allowed", "the service only reads: use GET", ""};
            }
            if (res.status == 413) p = {413, "body-too-large", "Content too large", "the request body is over the limit", ""};
            if (res.status == 405) p = {405, "method-not-allowed", "Method not allowed", "the service only reads: use GET", ""};
            send_problem(res, p, req.path);
        });
        // The exception is not inspected, so its text never reaches the client body.
        server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
            // Whatever went wrong stays in the service: no trace to the client.
            send_problem(res, {500, "internal", "Internal error", "the request could not be answered", ""}, req.path);
        });
        // Runs after each answer on the worker's thread, so it reads the `request_note` that
        // pre-routing and the route set for this request.
        server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - request_note.start).count();
            // `duration_ms` is rounded to three decimals: 12.34567 ms becomes 12345.67, then
            // 12346, then 12.346.
            log_line({{"time", utc_now()},
                      {"method", req.method},
                      {"route", request_note.route.empty() ? std::string("(none)") : request_note.route},
                      {"path", req.path},
                      {"status", res.status},
                      {"duration_ms", std::round(ms * 1000) / 1000},
                      {"bytes", res.body.size()}});
        });

        // Registered directly rather than through `route`, so it gets no ETag and is always
        // answered, even before `ready`.
        server.Get("/health", [](const httplib::Request&, httplib::Response& res) {
            request_note.route = "/health";
            res.set_header("Cache-Control", "no-store");
            res.set_content("{\"status\":\"ok\"}", "application/json");
        });
        // Reached only once pre-routing lets it through, that is, after `start` has set `ready`.
        server.Get("/ready", [](const httplib::Request&, httplib::Response& res) {
            request_note.route = "/ready";
            res.set_header("Cache-Control", "no-store");
            res.set_content("{\"status\":\"ready\"}", "application/json");
        });

        route(server, "/api/v1/openapi.json", "/api/v1/openapi.json", [](const httplib::Request& req, httplib::Response& res) {
            // Called only to refuse any query parameter: the route takes none.
            query_words(req, {}, {});
            res.set_content(std::string(openapi_document()), "application/json");
        });
        route(server, "/api/v1/versions", "/api/v1/versions", [this](const httplib::Request& req, httplib::Response& res) {
            // Only "language" is accepted. The tool's text output is split into its non-empty
            // lines.
            const std::string text = run_command("versions", {}, query_words(req, {"language"}, {}));
            json lines = json::array();
            std::stringstream in(text);
            for (std::string line; std::getline(in, line);)
                if (!line.empty()) lines.push_back(line);
            res.set_content(json{{"catalogue_tag", catalogue_tag}, {"lines", lines}}.dump(-1, ' ', false,
                                                                                           json::error_handler_t::replace),
                            "application/json");
        });
        // Served from the list that `start` parsed, not recomputed per request.
        route(server, "/api/v1/products", "/api/v1/products", [this](const httplib::Request& req, httplib::Response& res) {
            query_words(req, {}, {});
            res.set_content(products.dump(), "application/json");
        });
        route(server, "/api/v1/families", "/api/v1/families", [this](const httplib::Request& req, httplib::Response& res) {
            query_words(req, {}, {});
            res.set_content(families.dump(), "application/json");
        });
        route(server, "/api/v1/series", "/api/v1/series", [this](const httplib::Request& req, httplib::Response& res) {
            query_words(req, {}, {});
            res.set_content(series.dump(), "application/json");
        });
        route(server, "/api/v1/select", "/api/v1/select", [this](const httplib::Request& req, httplib::Response& res) {
            // "format" is removed from the accepted options, so a client asking for it gets an
            // unknown-parameter 400, and the rows are always JSON.
            const auto options_taken = without(cli::select_options(), {"format"});
            Args args(query_words(req, options_taken, cli::select_flags()), cli::select_flags());
            // A second check by the tool's own argument parser, on the words `query_words` already
            // filtered.
            args.reject_unknown(options_taken);
            const auto list = args.get("series");
            // Required here even where the tool might not need it, so an unbounded selection is
            // never run.
            if (!list) throw cli::UsageError("--series is required");
            check_series(*list);
            const cli::SelectResult result = cli::select_fans(args, cli::Format::Json);
            // An empty table is answered with 422 rather than an empty array. The tool's notes are
            // joined into the detail after "; ".
            if (result.table.rows.empty()) {
                std::string detail = "no fan of the chosen series meets the duty";
                for (const std::string& n : result.notes) detail += "; " + n;
                throw ProblemError{{422, "no-operating-point", "No operating point", detail, "flow"}};
            }
            std::ostringstream out;
            result.table.print(out, cli::Format::Json);
            // The tool's rows as they are, each with its unit-bound figures in
            // SI (as the metric list has them) beside those in the requested units.
            nlohmann::ordered_json rows = nlohmann::ordered_json::parse(out.str());
            const auto si_number = [](const std::optional<double>& v) {
                return v && std::isfinite(*v) ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
            };
            // Pairs rows and SI figures by index up to the shorter list. A missing or non-finite
            // SI figure is written as null.
            for (std::size_t i = 0; i < rows.size() && i < result.si.size(); ++i)
                rows[i]["si"] = {{"shaft_power_kw", si_number(result.si[i].shaft_power_kw)},
                                 {"outlet_velocity_m_s", si_number(result.si[i].outlet_velocity_m_s)}};
            res.set_content(rows.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), "application/json");
        });

        // One path segment, so a designation containing "/" can never match. The captured text is
        // normalised by `known_fan`.
        const std::string fan = "/api/v1/fans/([^/]+)";
        route(server, fan, "/api/v1/fans/{designation}", [this](const httplib::Request& req, httplib::Response& res) {
            // An unknown designation fails with 404 before any query parameter is checked.
            const std::string designation = known_fan(req.matches[1].str());
            auto taken = cli::duty_options();
            // The fan route accepts the duty options plus the listener options, read by
            // `read_listener`.
            taken.insert(taken.end(), cli::listener_options().begin(), cli::listener_options().end());
            Args args(query_words(req, taken, cli::duty_flags()), cli::duty_flags());
            args.reject_unknown(taken);
            const cli::DutyArgs duty = cli::read_duty(args);
            const cli::FanPoint point = cli::fan_point(designation, duty, cli::read_listener(args));
            res.set_content(cli::fan_json(point), "application/json");
        });
        // One route per image type. The extension chooses both the tool's output type and the
        // Content-Type.
        for (const char* ext : {"svg", "png"}) {
            const std::string e = ext;
            route(server, fan + "/chart\\." + e, "/api/v1/fans/{designation}/chart." + e,
                  [this, e](const httplib::Request& req, httplib::Response& res) {
                      const std::string designation = known_fan(req.matches[1].str());
                      std::vector<std::string> taken = cli::duty_options();
                      std::vector<std::string> flags = cli::duty_flags();
                      // Both names are added as options and as switches, so "?linear" or
                      // "?us-units=true" is accepted by `query_words`.
                      for (const char* f : {"linear", "us-units"}) {
                          taken.push_back(f);
                          flags.push_back(f);
                      }
                      Args args(query_words(req, taken, flags), flags);
                      args.reject_unknown(taken);
                      const cli::DutyArgs duty = cli::read_duty(args);
                      // Painted on the drawing thread; the third argument is true unless "linear"
                      // was given.
                      const QByteArray bytes = drawing.run<QByteArray>([&] {
                          return cli::chart_bytes(designation, duty, !args.has("linear"), args.has("us-units"), "." + e);
                      });
                      res.set_content(bytes.toStdString(), e == "svg" ? "image/svg+xml" : "image/png");
                  });
        }
        route(server, fan + "/drawing\\.svg", "/api/v1/fans/{designation}/drawing.svg",
              [this](const httplib::Request& req, httplib::Response& res) {
                  const std::string designation = known_fan(req.matches[1].str());
                  query_words(req, {}, {});
                  // An empty SVG means no drawing exists for this fan. `d.problem` supplies the
                  // reason in the 404 detail.
                  const cli::DimensionDrawing d =
                      drawing.run<cli::DimensionDrawing>([&] { return cli::dimension_drawing(designation); });
                  // The fan exists but its series has no drawing to show.
                  if (d.svg.isEmpty())
                      throw ProblemError{{404, "no-drawing", "No drawing", designation + ": " + d.problem, "designation"}};
                  res.set_header("X-Content-Type-Options", "nosniff");
                  res.set_content(d.svg.toStdString(), "image/svg+xml");
              });
        // One route per report kind. Each PDF is painted in memory through `report`, on the
        // drawing thread.
        for (const char* kind : {"datasheet", "curves", "belt"}) {
            const std::string k = kind;
            route(server, fan + "/" + k + "\\.pdf", "/api/v1/fans/{designation}/" + k + ".pdf",
                  [this, k](const httplib::Request& req, httplib::Response& res) {
                      const std::string designation = known_fan(req.matches[1].str());
                      // "output" is refused, so a client can never make the tool write a file; the
                      // PDF only comes back in the body.
                      const auto taken = without(cli::report_options(), {"output"});
                      Args args(query_words(req, taken, cli::report_flags()), cli::report_flags());
                      args.reject_unknown(taken);
                      // Checked before painting, so bad arguments fail fast without taking a turn
                      // on the drawing thread.
                      cli::check_report_args(args, k, designation, {});
                      res.set_content(report(args, k, designation).toStdString(), "application/pdf");
                  });
        }
        // The tables of the fan: curve table, sound lines, accessories, belt drives.
        struct Table {
            const char* path;
            const char* command;
            std::vector<std::string> options;
            std::vector<std::string> flags;
        };
        // Each entry maps a path segment to a tool command and the options and switches it
        // accepts. "format" is checked again by the route.
        const std::vector<Table> tables = {
            {"curves", "curves", {"flow", "pressure", "static", "density", "temperature", "altitude", "outlet", "format"}, {"static"}},
            {"lines", "lines", {"density", "points", "format"}, {}},
            {"accessories", "accessories", {"language", "format"}, {}},
            {"belts", "belt",
             {"fan-speed", "power", "section", "poles", "frequency", "life", "speed-change", "centre-distance", "bushes",
              "motor", "motor-speed", "motor-power", "shaft", "radial-load", "motor-life", "bearing", "service-factor",
              "check", "detail", "format"},
             {"bushes"}},
        };
        for (const Table& t : tables) {
            route(server, fan + "/" + t.path, std::string("/api/v1/fans/{designation}/") + t.path,
                  [this, t](const httplib::Request& req, httplib::Response& res) {
                      const std::string designation = known_fan(req.matches[1].str());
                      std::vector<std::string> words = query_words(req, t.options, t.flags);
                      // JSON is the default. Only "json" and "csv" are allowed, and the
                      // Content-Type follows the choice.
                      const std::string format = req.has_param("format") ? req.get_param_value("format") : "json";
                      if (format != "json" && format != "csv")
                          throw ProblemError{bad_request("--format must be json or csv")};
                      // When the client gives a format, it is already among the words as
                      // "--format=..."; otherwise JSON is asked for explicitly.
                      if (!req.has_param("format")) words.push_back("--format=json");
                      res.set_content(run_command(t.command, {designation}, words),
                                      format == "csv" ? "text/csv; charset=utf-8" : "application/json");
                  });
        }
    }

    // Returns "" on success, or the reason the service cannot start. `ready` is only set after
    // every step has succeeded.
    std::string start()
    {
        // The product list through the tool's own command.
        std::ostringstream out, err;
        // On failure, the tool's error text is returned as the reason.
        if (cli::run({"products", "--format", "json"}, out, err) != 0) return err.str();
        try {
            // Kept as parsed, and served whole by /api/v1/products.
            products = json::parse(out.str());
        } catch (const std::exception& e) {
            return std::string("the product list cannot be read: ") + e.what();
        }
        std::map<std::string, json> by_series;
        std::map<std::string, json> by_family;
        for (const json& p : products) {
            const std::string model = squeezed(p.value("model", ""));
            // A model with fewer than two spaces is skipped, so it is neither a known fan nor part
            // of any series or family.
            if (std::count(model.begin(), model.end(), ' ') < 2) continue;  // no series words
            fans.insert(upper(model));
            fan_spelling[upper(model)] = model;
            // The series and family as the catalogue explorer names them.
            const QString name = QString::fromStdString(model);
            const std::string code = soral::catalogue::series_code(name).toStdString();
            const std::string family = soral::catalogue::family_word(name).toStdString();
            // The first product of a series supplies its description. Later products only add
            // their model to `fans`.
            json& s = by_series[upper(code)];
            if (s.is_null()) s = {{"code", code}, {"family", family}, {"description", p.value("series", "")}, {"fans", json::array()}};
            s["fans"].push_back(model);
            json& f = by_family[upper(family)];
            if (f.is_null()) f = {{"family", family}, {"series", json::array()}};
            // Each series code appears once per family, in the order first met.
            if (std::find(f["series"].begin(), f["series"].end(), json(code)) == f["series"].end()) f["series"].push_back(code);
        }
        // `std::map` orders by upper-cased key, so /series and /families list their entries in
        // that order, not in catalogue order.
        for (auto& [code, s] : by_series) {
            series.push_back(s);
            series_codes.insert(code);
        }
        for (auto& [name, f] : by_family) families.push_back(f);
        // A product list in which no model has series words is refused, since no fan route could
        // answer.
        if (fans.empty()) return "the product list names no fan";

        std::ostringstream v, verr;
        if (cli::run({"versions"}, v, verr) != 0) return verr.str();
        versions_text = v.str();
        // Chains the server version, the product JSON text and the version text, so a change in
        // any of them changes `catalogue_tag` and every ETag.
        catalogue_tag = hex(fnv1a(versions_text, fnv1a(out.str(), fnv1a(TALVERO_SERVER_VERSION))));

        // Set last, after every field is filled; from then on, pre-routing lets requests through.
        ready = true;
        return {};
    }
};

// `Impl` owns the drawing thread, so creating a Service starts that thread, and destroying it
// stops and joins the thread.
Service::Service(const Options& options) : impl_(std::make_unique<Impl>(options)) {}
Service::~Service() = default;
void Service::install(httplib::Server& server) { impl_->install(server); }
std::string Service::start() { return impl_->start(); }

}  // namespace talvero::server
