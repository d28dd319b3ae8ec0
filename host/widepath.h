// plughost's paths: taken from the wide-character command line and held as UTF-8, handed to
// Windows as UTF-16, so that a file or folder named in letters outside the ANSI code page
// (Polish, Japanese, ...) can be opened, loaded and written. The ANSI argv would already
// have turned those letters into "?".
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

// The program's arguments in UTF-8, argv[0] included, with pointers for a main-style mode.
struct utf8arguments {
    std::vector<std::string> texts;
    std::vector<char*> pointers; // one per text, then a null pointer
    int count() const { return static_cast<int>(texts.size()); }
    char** values() { return pointers.data(); }
};
void readarguments(utf8arguments& args);

// A relative path made whole (GetFullPathNameW), so that a DLL finds its settings file
// whatever the current folder later becomes. The path itself when Windows cannot.
std::wstring widefullpath(const std::string& path);
std::string utf8fullpath(const std::string& path);

// The folder part of a full path (up to its last "\" or "/", which a drive's root keeps:
// "C:\"), and the rest.
std::wstring folderof(const std::wstring& path);
std::wstring nameof(const std::wstring& path);

// _wfopen with a UTF-8 path.
FILE* openfile(const std::string& path, const wchar_t* mode);

// The file or folder's identity: the volume and the file index, the same for every spelling
// of one file (relative or full, upper or lower case, a hard or a symbolic link).
struct fileidentity {
    DWORD volume = 0, high = 0, low = 0;
    bool folder = false;
    bool readonly = false;
    bool operator==(const fileidentity& o) const { return volume == o.volume && high == o.high && low == o.low; }
};
// false when nothing is there (or it cannot be opened even for its attributes).
bool identify(const std::wstring& path, fileidentity& id);

// Windows' text for an error code, without its line end.
std::string errortext(DWORD error);
