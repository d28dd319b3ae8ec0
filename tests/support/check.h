// A small test runner for the Windows-side test programs, which run under Wine. (MinGW's
// win32 thread model has no std::thread, so GoogleTest does not build with it.)
//
//   TEST_CASE(name) { EXPECT_EQ(actual, expected) << "context"; }
//
// A failed expectation reports the actual and the expected value; the program's exit code
// is 1 when anything failed, 77 (skipped) when every case was skipped, else 0.
#pragma once
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace check {

struct testcase {
    const char* name;
    void (*run)();
};

inline std::vector<testcase>& registry()
{
    static std::vector<testcase> cases;
    return cases;
}

inline int& failures()
{
    static int count = 0;
    return count;
}

struct registrar {
    registrar(const char* name, void (*run)()) { registry().push_back({name, run}); }
};

struct skipped {
    std::string why;
};

// Thrown out of a case that cannot run on this machine; the runner says why.
[[noreturn]] inline void skip(const std::string& why) { throw skipped{why}; }

class report {
public:
    report(bool failed, const char* file, int line)
        : failed(failed)
    {
        if (failed)
            text << file << ":" << line << ": ";
    }
    report(report&& other) noexcept
        : failed(other.failed)
        , text(std::move(other.text))
    {
        other.failed = false;
    }
    ~report()
    {
        if (failed) {
            std::fprintf(stderr, "%s\n", text.str().c_str());
            failures()++;
        }
    }
    template <class T> report& operator<<(const T& value)
    {
        if (failed)
            text << value;
        return *this;
    }

private:
    bool failed;
    std::ostringstream text;
};

template <class A, class B>
report expecteq(const A& actual, const B& expected, const char* actualtext, const char* expectedtext, const char* file,
                int line)
{
    bool failed = !(actual == expected);
    report r(failed, file, line);
    r << actualtext << " is " << actual << ", expected " << expectedtext << " = " << expected << ": ";
    return r;
}

inline report expecttrue(bool condition, const char* text, const char* file, int line)
{
    report r(!condition, file, line);
    r << text << " is false: ";
    return r;
}

// A path as Windows programs take it: a Unix path from CTest becomes one on Wine's Z: drive.
inline std::string winpath(std::string path)
{
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

inline int runall(int argc, char** argv)
{
    int ran = 0, skippedcases = 0;
    const char* only = argc > 1 && std::strncmp(argv[argc - 1], "--only=", 7) == 0 ? argv[argc - 1] + 7 : nullptr;
    for (const testcase& c : registry()) {
        if (only && std::strcmp(only, c.name) != 0)
            continue;
        int before = failures();
        try {
            c.run();
            ran++;
            std::printf("[%s] %s\n", failures() == before ? "ok" : "FAILED", c.name);
        } catch (const skipped& s) {
            skippedcases++;
            std::printf("[skipped] %s: %s\n", c.name, s.why.c_str());
        }
    }
    std::fflush(stdout);
    if (failures())
        return 1;
    return ran == 0 && skippedcases > 0 ? 77 : 0;
}

} // namespace check

#define TEST_CASE(name)                                                                                                \
    static void name();                                                                                                \
    static check::registrar name##_registrar(#name, name);                                                             \
    static void name()

#define EXPECT_EQ(actual, expected) check::expecteq((actual), (expected), #actual, #expected, __FILE__, __LINE__)
#define EXPECT_TRUE(condition) check::expecttrue((condition), #condition, __FILE__, __LINE__)

// Each test program defines its arguments (a DLL's path, say) and then calls check::runall.
