// plughost's output file. It is written to a temporary file in the output's folder and put in
// the output's place (MoveFileExW) only when it is whole and flushed, so that a run that fails
// or is interrupted leaves no output, and an existing file stays as it was until then. The
// temporary file is marked for deletion from its creation on: however the process ends
// (Ctrl-C, a signal, a crash, a kill), Windows removes it when its handle goes, unless
// commitout has taken the mark away just before the move.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// A file the output must never replace, and what it is to the user ("the input").
struct guardedfile {
    std::string path;
    std::string role;
};

// Why the output may not be written at path, or "" when it may: path names a folder, a
// read-only file or no file at all, or the same file as one of the guarded ones, compared by identity (volume and
// file index), not by name. A guarded file that does not exist yet (a settings file to come)
// is the output when both lie in the same folder, by identity, under the same name, without
// regard to case.
std::string outputconflict(const std::string& path, const std::vector<guardedfile>& guarded);

struct outfile {
    std::wstring path; // the output's full path
    std::wstring temporary; // where it is written meanwhile
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool marked = false; // marked for deletion when its handle goes
    std::string error; // what failed, for the user
    outfile() = default;
    outfile(const outfile&) = delete;
    outfile& operator=(const outfile&) = delete;
    ~outfile(); // a file never committed is removed
};

// Each returns false with out.error set on failure.
bool createout(outfile& out, const std::string& path);
bool writeout(outfile& out, const void* bytes, size_t count);
// Flushes, takes the deletion mark away and moves the file into place, replacing what was there.
bool commitout(outfile& out);
