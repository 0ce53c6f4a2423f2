// talvero-data: build, dump and check the data directory of the fan programs.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "datakit.hpp"

namespace {

int usage()
{
    std::cerr << "usage: talvero-data build SRC OUT   write a data directory from the sources in SRC\n"
                 "       talvero-data dump FILE       print a data file as JSON\n"
                 "       talvero-data check DIR       report damage and inconsistencies of a data directory\n"
                 "       talvero-data --version       print the version\n\n"
                 "exit codes: 0 done (check: no problems); 1 check found problems; 2 bad command line;\n"
                 "            3 a file could not be read or written\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace talvero::datakit;
    if (argc < 2) return usage();
    const std::string cmd = argv[1];
    try {
        if (cmd == "build" && argc == 4) {
            write_catalogue(load_catalogue(argv[2]), argv[3]);
            return 0;
        }
        if (cmd == "dump" && argc == 3) {
            std::cout << dump_file(argv[2]).dump(1) << '\n';
            return 0;
        }
        if (cmd == "check" && argc == 3) {
            const auto problems = check_directory(argv[2]);
            for (const auto& line : problems) std::cout << line << '\n';
            if (problems.empty()) std::cout << "no problems found\n";
            return problems.empty() ? 0 : 1;
        }
        if (cmd == "--version" && argc == 2) {
            std::cout << "talvero-data " << TALVERO_VERSION << '\n';
            return 0;
        }
        if (cmd == "--help" || cmd == "-h") {
            usage();
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "talvero-data: " << e.what() << '\n';
        return 3;
    }
    return usage();
}
