// lv2bench's command line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct options {
    std::vector<std::string> paths; // --lv2-path, in the order given
    std::string uri;
    std::vector<std::string> assignments; // "symbol=value"
    int runs = 7;
    double seconds = 600;
    double rate = 44100;
    uint32_t block = 1024;
    bool cpu = true; // process CPU time, else wall-clock time
    bool allowsilence = false;
    bool list = false;
    bool showoutputs = false;
    std::string sweep; // "SYMBOL=A:B", or empty
};

// The options, or the end of the program: the usage text for --help (status 0), a message
// and status 1 for a command line it cannot take.
options readoptions(int argc, char** argv);

// "lv2bench: " and the message on the error output, and the end of the program.
[[noreturn]] void fail(int status, const char* format, ...);
