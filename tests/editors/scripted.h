// The preset commands' dialogs answered by a script, for the native tests: each question is
// recorded with its title, the file dialog returns the scripted path and the confirmation the
// scripted answer. A scratch folder per test, removed afterwards.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/presets.h"

namespace scripted {

struct asked {
    std::string what; // "choose", "confirm" or "notice"
    std::string text; // the pattern of a file dialog, else the message
    std::string title;
    bool operator==(const asked& o) const { return what == o.what && text == o.text && title == o.title; }
};

inline std::ostream& operator<<(std::ostream& out, const asked& a)
{
    return out << a.what << "(\"" << a.text << "\", \"" << a.title << "\")";
}

inline std::vector<asked> log;
inline std::string path; // what the file dialog returns
inline bool yes = true; // the confirmation's answer

inline std::string choose(const std::string& title, const std::string& pattern)
{
    log.push_back({"choose", pattern, title});
    return path;
}
inline bool confirm(const std::string& message, const std::string& title)
{
    log.push_back({"confirm", message, title});
    return yes;
}
inline void notice(const std::string& message, const std::string& title) { log.push_back({"notice", message, title}); }
inline const presetdialogs dialogs = {choose, confirm, notice};

inline std::string readback(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write(const std::string& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

class folder : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path()
            / ("editors-test-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        log.clear();
        path.clear();
        yes = true;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string at(const std::string& name) const { return (dir / name).string(); }
};

} // namespace scripted
