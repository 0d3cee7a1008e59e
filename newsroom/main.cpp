#include <CLI/CLI.hpp>
#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"vela-newsroom: the stand-in for the broadcaster's servers"};
    CLI11_PARSE(app, argc, argv);
    std::cerr << "vela-newsroom: not serving yet\n";
    return 1;
}
