// The hostile hosts' cases, each in a forked child of its own, so that a crash fails its case
// alone: a line for each case ("ok", or "FAIL" with the signal that ended it) and one for all.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace forked {

// run(c) says whether case c passed; each case has a name. The number of cases that failed.
template <class testcase, class runner> int runall(const char* program, const std::vector<testcase>& cases, runner run)
{
    int failures = 0;
    for (const testcase& c : cases) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0)
            _exit(run(c) ? 0 : 1);
        int status = 0;
        waitpid(child, &status, 0);
        const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (WIFSIGNALED(status))
            std::printf("FAIL %s: signal %d (%s)\n", c.name.c_str(), WTERMSIG(status), strsignal(WTERMSIG(status)));
        else
            std::printf("%s %s\n", passed ? "ok  " : "FAIL", c.name.c_str());
        failures += !passed;
    }
    std::printf("%s: %d of %zu cases failed\n", program, failures, cases.size());
    return failures;
}

} // namespace forked
