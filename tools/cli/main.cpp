#include <iostream>

#include "cli.hpp"

int main(int argc, char** argv)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    return talvero::cli::run(words, std::cout, std::cerr);
}
