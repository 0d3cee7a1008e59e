#include <CLI/CLI.hpp>
#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"vela-morvik: the Vela Morvik news application"};
    CLI11_PARSE(app, argc, argv);
    std::cout << "vela-morvik\n";
    return 0;
}
