#include "shell/presets.h"

#include <cstdio>

#include "common/paths.h"
#include "common/values.h"

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The dialog opens in folder without the process's current folder being changed, which
// would change it under every thread of the host.
std::string pattern(const presetkind& kind, const std::string& folder)
{
    std::string files = std::string("*.") + kind.word;
    return folder.empty() ? files : folder + "\\" + files;
}

// The first steps of both commands: the dialog and the name rules. Empty when there is
// nothing more to do.
std::string choosename(const presetkind& kind, const presetdialogs& ask, const std::string& folder,
                       const std::string& title)
{
    std::string name = presetname(ask.choose(title, pattern(kind, folder)), kind.word);
    if (name.empty())
        return name;
    if (!hasextension(name, kind.word)) {
        ask.notice("bad name " + name, "notice");
        return std::string();
    }
    return name;
}

} // namespace

std::string presetname(std::string_view chosen, std::string_view word)
{
    std::string name(trimblanks(chosen));
    if (!name.empty() && name.find('.') == std::string::npos)
        name += "." + std::string(word);
    return name;
}

bool hasextension(std::string_view name, std::string_view word)
{
    if (name.size() < word.size() + 1)
        return false;
    std::string_view end = name.substr(name.size() - word.size() - 1);
    if (end[0] != '.')
        return false;
    for (size_t i = 0; i < word.size(); i++)
        if (lower(end[i + 1]) != lower(word[i]))
            return false;
    return true;
}

bool savepresetfile(const presetkind& kind, const presetdialogs& ask, const std::string& folder)
{
    const std::string word = kind.word;
    std::string name = choosename(kind, ask, folder, "save " + word);
    if (name.empty())
        return false;
    if (!ask.confirm("save in " + name + " ?", "save " + word))
        return false;
    if (!replacefile(name, kind.text())) {
        ask.notice(word + " not saved: " + name + " cannot be written", "notice");
        return false;
    }
    ask.notice(word + " saved as " + name, "notice");
    return true;
}

bool loadpresetfile(const presetkind& kind, const presetdialogs& ask, const std::string& folder)
{
    const std::string word = kind.word;
    std::string name = choosename(kind, ask, folder, "load " + word);
    if (name.empty())
        return false;
    // Read before asking: a file that exists but cannot be opened is "not found" too, and
    // changes nothing.
    std::string bytes;
    if (!readfile(name, bytes)) {
        ask.notice("not found :" + name, "notice");
        return false;
    }
    if (!ask.confirm("load " + name + " ?", "load " + word))
        return false;
    kind.take(bytes);
    return true;
}
