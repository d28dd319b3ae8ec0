// Value encoding of the settings and preset files of both effects: one value per line,
// CR LF after every line, integers as "% d", floats as "%.7g" with a three-digit exponent.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Nearest integer, halves to the even one. NaN gives 0 and values beyond the 32-bit range
// give its nearest end, so no input reaches an undefined conversion.
double nearesteven(double v);
int32_t tointeger(double v);

// Number-to-text forms (no leading blank), used where a number is kept as a text.
std::string integertext(int64_t v);
std::string doubletext(double v);

// Line forms, without the line end.
std::string formatinteger(int32_t v);
std::string formatsingle(float v);

// The number a text stands for: leading blanks skipped, "&H", "&B", "&O" (and "&" followed
// by any other character) for other bases, else the longest decimal prefix, correctly
// rounded; 0 when there is none.
double textvalue(std::string_view text);
float textsingle(std::string_view text);
int32_t textinteger(std::string_view text);

std::string_view trimblanks(std::string_view text);

// Hands out the lines of a file's bytes; a line ends at CR LF, LF or CR.
class linereader {
public:
    explicit linereader(std::string_view bytes)
        : rest(bytes)
    {
    }
    bool atend() const { return rest.empty(); }
    std::string_view next();

    // The target first takes its default; a line, if any is left, replaces it.
    void readsingle(float& target, float fallback);
    void readinteger(int32_t& target, int32_t fallback);
    void readtext(std::string& target, std::string_view fallback);

private:
    std::string_view rest;
};

// Collects the lines of a file in the writer's exact bytes.
class linewriter {
public:
    void single(float v) { line(formatsingle(v)); }
    void integer(int32_t v) { line(formatinteger(v)); }
    void line(std::string_view text);
    const std::string& bytes() const { return out; }

private:
    std::string out;
};

// Settings and preset files are read line by line, and only as far as a reader can need them:
// every layout is a few dozen short lines, and a file beside a plug-in may be anything (a
// damaged file with one endless line, a gigabyte of nothing, a link to an endless device),
// which must neither fill the memory nor keep the reader busy. A line longer than
// settingslinelimit keeps its first bytes and the rest of it is skipped, so the lines after it
// are still read.
constexpr size_t settingslinelimit = 256; // bytes kept of one line
constexpr size_t settingslines = 256; // lines read at most
constexpr size_t settingsscanlimit = 16u << 20; // bytes of a file looked at, at most

// The text the readers take from a file's bytes: a byte-order mark (UTF-8, UTF-16 LE or BE)
// removed and UTF-16 turned into UTF-8, each line cut to its first settingslinelimit bytes (at
// a character's start) and followed by its own line end, at most settingslines lines. A file
// without a mark is taken byte for byte, so one the writers wrote reads back unchanged.
std::string settingstext(std::string_view bytes);

enum class fileread {
    read, // the text holds the file's lines
    missing, // no such file (or no such folder on the way to it)
    unreadable, // it exists but cannot be opened or read (a folder, held open, no permission, ...)
};

// settingstext of the file at path (UTF-8), read a piece at a time: at most settingsscanlimit
// bytes are looked at, and the memory held stays within the lines kept. Empty unless read.
fileread readstart(const std::string& path, std::string& text);

// readstart; false when the file cannot be opened or read.
bool readfile(const std::string& path, std::string& text);
// Creates or truncates the file and writes the bytes.
bool writefile(const std::string& path, const std::string& bytes);
// Writes the bytes to a temporary file beside path and puts it in path's place only when it
// was written whole; otherwise removes the temporary file and leaves path as it was. A
// read-only file is not replaced.
bool replacefile(const std::string& path, const std::string& bytes);
