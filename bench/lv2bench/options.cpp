/*
 * Turns the command line into an options value and gives the bench its common exit for errors.
 * readoptions walks the words once from left to right over the struct's defaults and checks the
 * numbers together at the end, so a repeated number option takes its last value and the limits
 * hold whatever the order. The port and run code call fail too; since it does not return, the code
 * after a call can rely on the tested condition.
 */
#include "bench/lv2bench/options.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// Goes to stdout for --help and through fail to stderr for a bad command line. The defaults named
// here repeat the initialisers of struct options and have to change with them.
const char* usagetext
    = "usage: lv2bench [options] URI [symbol=value ...]\n"
      "       lv2bench [--lv2-path DIR] --list URI\n"
      "Times the LV2 plug-in URI (found through LV2_PATH) in blocks over a stereo signal held in\n"
      "memory and prints ns per channel sample: the median of the runs, the host's bypass (a copy of\n"
      "input to output) and the plug-in's own cost (run less bypass). Control ports not named keep\n"
      "their defaults.\n"
      "  --lv2-path DIR   look in DIR first (a folder of bundles, or one bundle)\n"
      "  --runs N         timed runs of each (default 7), after one warm-up run\n"
      "  --seconds S      length of the signal (default 600)\n"
      "  --rate HZ        sample rate (default 44100)\n"
      "  --block N        frames per run() call (default 1024)\n"
      "  --clock cpu|wall process CPU time (default; a shared machine's other work is not counted)\n"
      "                   or wall-clock time\n"
      "  --allow-silence  do not fail when the output is all zero\n"
      "  --outputs        also print the control outputs after the last run\n"
      "  --list           print the plug-in's ports and exit\n"
      "  --sweep SYMBOL=A:B  move that control from A to B and back over every two seconds, a new\n"
      "                   value before each block, as a host's automation lane\n"
      "Exit status: 0 timed; 1 usage; 3 plug-in not found, not loadable, a control value refused,\n"
      "or output all zero or not finite.\n";

} // namespace

// std::exit does not unwind the stack, so the callers' local objects are not destroyed.
void fail(int status, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::fputs("lv2bench: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::exit(status);
}

options readoptions(int argc, char** argv)
{
    options o;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        // Takes the next word and moves i onto it, so the loop's i++ then passes over it: for
        // "--runs 5" at i = 1 it returns "5" and leaves i at 2. The word may itself start with a
        // dash.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                fail(1, "%s needs a value", arg.c_str());
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(usagetext, stdout);
            std::exit(0);
        } else if (arg == "--lv2-path") {
            o.paths.push_back(value());
        } else if (arg == "--runs") {
            o.runs = std::atoi(value().c_str());
        } else if (arg == "--seconds") {
            o.seconds = std::atof(value().c_str());
        } else if (arg == "--rate") {
            o.rate = std::atof(value().c_str());
        } else if (arg == "--block") {
            o.block = static_cast<uint32_t>(std::atol(value().c_str()));
        } else if (arg == "--clock") {
            const std::string c = value();
            if (c != "cpu" && c != "wall")
                fail(1, "--clock takes cpu or wall");
            o.cpu = c == "cpu";
        } else if (arg == "--allow-silence") {
            o.allowsilence = true;
        } else if (arg == "--list") {
            o.list = true;
        } else if (arg == "--outputs") {
            o.showoutputs = true;
        } else if (arg == "--sweep") {
            o.sweep = value();
        } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            fail(1, "unknown option %s\n%s", arg.c_str(), usagetext);
        } else if (o.uri.empty()) {
            // Tested before the '=' below because a URI may contain an equals sign itself.
            o.uri = arg;
        } else if (arg.find('=') != std::string::npos) {
            o.assignments.push_back(arg);
        } else {
            fail(1, "%s: a control is set as symbol=value", arg.c_str());
        }
    }
    if (o.uri.empty())
        fail(1, "no plug-in URI\n%s", usagetext);
    // atoi and atof give 0 for text that is no number, and these limits refuse it. The tests on
    // doubles are negated so that NaN, for which every ordered comparison is false, is refused as
    // well. At least one run is what the median in the report relies on.
    if (o.runs < 1 || o.runs > 1000 || !(o.seconds > 0) || !(o.rate >= 1000 && o.rate <= 768000) || o.block < 1
        || o.block > 65536)
        fail(1, "--runs 1-1000, --seconds above 0, --rate 1000-768000, --block 1-65536");
    return o;
}
