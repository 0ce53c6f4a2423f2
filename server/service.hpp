// The web service: the routes of talvero-server on an HTTP server, each a
// thin face on what the command-line tool computes.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace talvero::server {

struct Options {
    std::string data_dir;
    std::string bind = "127.0.0.1";
    int port = 8080;
    int threads = 4;
    std::string cors_origin;  // empty: no CORS headers
    std::size_t max_body = 16 * 1024;
    std::size_t max_target = 2048;  // request line path and query
    int read_timeout_s = 5;
    int write_timeout_s = 10;
};

class Service {
public:
    explicit Service(const Options& options);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Registers the routes and limits on `server`. Until start() has
    // finished, every route but /health answers 503.
    void install(httplib::Server& server);
    // Reads the catalogue (product list, versions). Returns an empty text on
    // success, else the reason the service cannot serve.
    std::string start();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace talvero::server
