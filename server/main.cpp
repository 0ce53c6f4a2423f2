// talvero-server: the selection, fan details, charts and reports over
// HTTP/JSON, on one data folder read only.
#include <httplib.h>

#include <QGuiApplication>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <malloc.h>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "cli.hpp"
#include "service.hpp"

namespace {

constexpr const char* kUsage =
    "usage: talvero-server --data-dir DIR [--port P] [--bind ADDRESS] [--threads N]\n"
    "                      [--cors-origin ORIGIN] [--max-body BYTES]\n\n"
    "Serves the catalogue, selections, fan details, charts and reports of the data folder DIR\n"
    "(read only) under /api/v1/, with /health and /ready. One JSON access log line per request\n"
    "goes to standard output.\n\n"
    "  --port P            TCP port (default 8080; 0 picks a free one, named in the first log line)\n"
    "  --bind ADDRESS      address to listen on (default 127.0.0.1, this machine only)\n"
    "  --threads N         worker threads, 1 to 64 (default 4)\n"
    "  --cors-origin O     send Access-Control-Allow-Origin: O (default: no CORS headers)\n"
    "  --max-body BYTES    largest request body (default 16384)\n\n"
    "exit codes: 0 stopped by SIGINT or SIGTERM; 1 cannot serve (the reason on stderr); 2 bad command line\n";

bool whole_number(const std::string& text, long low, long high, long& value)
{
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::stol(text);
    return value >= low && value <= high;
}

void qt_message(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    std::fprintf(stderr, "talvero-server: Qt: %s\n", qPrintable(text));
}

}  // namespace

int main(int argc, char** argv)
{
    talvero::server::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        long n = 0;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--data-dir" && has_value) {
            options.data_dir = argv[++i];
        } else if (a == "--bind" && has_value) {
            options.bind = argv[++i];
        } else if (a == "--cors-origin" && has_value) {
            options.cors_origin = argv[++i];
        } else if (a == "--port" && has_value) {
            if (!whole_number(argv[++i], 0, 65535, n)) {
                std::cerr << "talvero-server: --port must be a whole number from 0 to 65535\n";
                return 2;
            }
            options.port = static_cast<int>(n);
        } else if (a == "--threads" && has_value) {
            if (!whole_number(argv[++i], 1, 64, n)) {
                std::cerr << "talvero-server: --threads must be a whole number from 1 to 64\n";
                return 2;
            }
            options.threads = static_cast<int>(n);
        } else if (a == "--max-body" && has_value) {
            if (!whole_number(argv[++i], 0, 100'000'000, n)) {
                std::cerr << "talvero-server: --max-body must be a whole number of bytes up to 100000000\n";
                return 2;
            }
            options.max_body = static_cast<std::size_t>(n);
        } else {
            std::cerr << "talvero-server: unknown option or missing value: " << a << "\n\n" << kUsage;
            return 2;
        }
    }
    if (options.data_dir.empty()) {
        std::cerr << "talvero-server: --data-dir DIR is required\n\n" << kUsage;
        return 2;
    }

    // SIGINT and SIGTERM are waited for by the main thread; every thread
    // started from here on inherits the mask.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // Many workers, little memory each: without a bound every worker thread
    // gets a heap arena of its own, and the resident size grows with them.
    mallopt(M_ARENA_MAX, 2);

    // Charts and reports paint with Qt Gui, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(qt_message);
    QGuiApplication app(argc, argv);

    try {
        talvero::cli::use_data_dir(options.data_dir);
    } catch (const std::exception& e) {
        std::cerr << "talvero-server: " << e.what() << "\n";
        return 1;
    }

    talvero::server::Service service(options);
    httplib::Server server;
    service.install(server);
    int port = options.port;
    if (port == 0) {
        port = server.bind_to_any_port(options.bind);
        if (port <= 0) port = -1;
    } else if (!server.bind_to_port(options.bind, port)) {
        port = -1;
    }
    if (port < 0) {
        std::cerr << "talvero-server: cannot listen on " << options.bind << ":" << options.port << "\n";
        return 1;
    }
    std::printf("{\"event\":\"listening\",\"address\":\"%s\",\"port\":%d}\n", options.bind.c_str(), port);
    std::fflush(stdout);
    std::thread listener([&server] { server.listen_after_bind(); });

    // Answers 503 until the catalogue is read. A start can be held from
    // outside, for as long as the file TALVERO_SERVER_HOLD_START names
    // exists: how a test sees the service starting, whatever the machine's speed.
    // A stop asked for meanwhile ends the hold (and then the service).
    if (const char* hold = std::getenv("TALVERO_SERVER_HOLD_START"); hold && *hold) {
        sigset_t pending;
        while (::access(hold, F_OK) == 0 && sigpending(&pending) == 0 && !sigismember(&pending, SIGINT) &&
               !sigismember(&pending, SIGTERM))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string failed = service.start();
    if (!failed.empty()) {
        std::cerr << "talvero-server: cannot serve the data folder: " << failed << "\n";
        server.stop();
        listener.join();
        return 1;
    }
    std::printf("{\"event\":\"ready\"}\n");
    std::fflush(stdout);

    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    server.stop();
    listener.join();
    std::printf("{\"event\":\"stopped\",\"signal\":%d}\n", signal_number);
    std::fflush(stdout);
    return 0;
}
