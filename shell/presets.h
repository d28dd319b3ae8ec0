// Saving and loading one preset file from an editor: the rules a chosen name must pass, the
// questions and notices the user sees, and writing a file so that an old one survives a
// failed write. Portable: the rules and texts are tested natively with scripted answers.
#pragma once
#include <string>
#include <string_view>

// How the user is asked. In the plug-ins these are the toolkit's dialogs.
struct presetdialogs {
    // The chosen full path, "" when cancelled. The pattern may start with a folder ("dir\*.mora").
    std::string (*choose)(const std::string& title, const std::string& pattern);
    bool (*confirm)(const std::string& message, const std::string& title); // true for OK
    void (*notice)(const std::string& message, const std::string& title);
};

// One kind of preset file.
struct presetkind {
    const char* word; // "mora": the extension without its point, and the titles' word
    std::string (*text)(); // the file's bytes from the current values
    void (*take)(std::string_view bytes); // puts a file's values into effect as one update
};

// The chosen name with its blanks trimmed and, when it holds no point at all (folders
// included), the extension appended. Empty when the choice was cancelled.
std::string presetname(std::string_view chosen, std::string_view word);

// Whether the name ends in "." + word, compared without regard to case.
bool hasextension(std::string_view name, std::string_view word);

// The "save" and "load" commands. folder is where the dialog opens, "" for the current
// folder; the process's current folder is never changed. Each returns true when a file was
// written or loaded.
bool savepresetfile(const presetkind& kind, const presetdialogs& ask, const std::string& folder);
bool loadpresetfile(const presetkind& kind, const presetdialogs& ask, const std::string& folder);
