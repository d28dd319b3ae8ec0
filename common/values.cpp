#include "common/values.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#ifdef _WIN32
#include <windows.h>

#include "common/paths.h"
#else
#include <unistd.h>
#endif

double nearesteven(double v)
{
    double f = std::floor(v);
    double frac = v - f; // exact: f <= v < f + 1
    if (frac > 0.5 || (frac == 0.5 && std::fmod(f, 2.0) != 0.0))
        f += 1.0;
    return f;
}

int32_t tointeger(double v)
{
    if (std::isnan(v))
        return 0;
    double r = nearesteven(v);
    if (r >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

std::string integertext(int64_t v)
{
    return std::to_string(v);
}

namespace {

// The C library's "%.Ng" through to_chars, which is locale-free and gives the same text on
// every platform; a trailing point never appears in this form.
std::string general(double v, int precision)
{
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
    return std::string(buf, result.ptr);
}

} // namespace

std::string doubletext(double v)
{
    std::string s = general(v, 16);
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

std::string formatinteger(int32_t v)
{
    std::string s = std::to_string(v);
    return v < 0 ? s : " " + s;
}

std::string formatsingle(float v)
{
    std::string s = general(static_cast<double>(v), 7);
    // Exponents carry a sign and at least three digits ("1.5e-005").
    auto e = s.find('e');
    if (e != std::string::npos && e + 1 < s.size()) {
        size_t digits = s.size() - (e + 2);
        if (digits < 3)
            s.insert(e + 2, 3 - digits, '0');
    }
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s[0] == '-' ? s : " " + s;
}

namespace {

int digitvalue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

double basedvalue(std::string_view digits, int base)
{
    // Saturates rather than wraps: a longer text never gives a smaller number.
    uint64_t v = 0;
    const uint64_t top = std::numeric_limits<uint64_t>::max();
    for (char c : digits) {
        int d = digitvalue(c);
        if (d >= base)
            break;
        if (v > (top - d) / base) {
            v = top;
            continue;
        }
        v = v * base + d;
    }
    return static_cast<double>(v);
}

bool isdigit(char c) { return c >= '0' && c <= '9'; }

// Power of ten of the leading nonzero digit, saturating far beyond any double's range.
int64_t decimalmagnitude(std::string_view intpart, std::string_view fracpart, bool expnegative,
                         std::string_view expdigits)
{
    int64_t exponent = 0;
    for (char c : expdigits)
        exponent = std::min<int64_t>(exponent * 10 + (c - '0'), 1000000000);
    if (expnegative)
        exponent = -exponent;
    size_t lead = intpart.find_first_not_of('0');
    if (lead != std::string_view::npos)
        return static_cast<int64_t>(intpart.size() - lead) - 1 + exponent;
    size_t zeros = fracpart.find_first_not_of('0');
    if (zeros == std::string_view::npos)
        return std::numeric_limits<int64_t>::min(); // the value is zero
    return exponent - static_cast<int64_t>(zeros) - 1;
}

double decimalvalue(std::string_view s)
{
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        i++;
    }
    size_t intstart = i;
    while (i < s.size() && isdigit(s[i]))
        i++;
    std::string_view intpart = s.substr(intstart, i - intstart);
    std::string_view fracpart;
    if (i < s.size() && s[i] == '.') {
        size_t fracstart = ++i;
        while (i < s.size() && isdigit(s[i]))
            i++;
        fracpart = s.substr(fracstart, i - fracstart);
    }
    if (intpart.empty() && fracpart.empty())
        return 0.0;

    // The exponent counts only when digits follow its letter (and optional sign).
    bool expnegative = false;
    std::string_view expdigits;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            expnegative = s[j] == '-';
            j++;
        }
        size_t expstart = j;
        while (j < s.size() && isdigit(s[j]))
            j++;
        if (j > expstart)
            expdigits = s.substr(expstart, j - expstart);
    }

    // Rebuilt in the one form from_chars takes, which rounds correctly for any length.
    std::string text(intpart.empty() ? "0" : intpart);
    if (!fracpart.empty())
        text.append(".").append(fracpart);
    if (!expdigits.empty())
        text.append(expnegative ? "e-" : "e").append(expdigits);

    double v = 0.0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), v);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves v alone when the magnitude over- or underflows: the decimal
        // exponent of the leading digit tells which of the two happened.
        v = decimalmagnitude(intpart, fracpart, expnegative, expdigits) > 0
                ? std::numeric_limits<double>::infinity()
                : 0.0;
    }
    return negative ? -v : v;
}

} // namespace

double textvalue(std::string_view text)
{
    size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return 0.0;
    std::string_view s = text.substr(start);
    if (s.size() >= 2 && s[0] == '&') {
        switch (s[1]) {
        case 'H': case 'h': return basedvalue(s.substr(2), 16);
        case 'B': case 'b': return basedvalue(s.substr(2), 2);
        case 'O': case 'o': return basedvalue(s.substr(2), 8);
        default: return basedvalue(s.substr(1), 8);
        }
    }
    return decimalvalue(s);
}

float textsingle(std::string_view text)
{
    return static_cast<float>(textvalue(text));
}

int32_t textinteger(std::string_view text)
{
    return tointeger(textvalue(text));
}

std::string_view trimblanks(std::string_view text)
{
    size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    size_t end = text.find_last_not_of(' ');
    return text.substr(start, end - start + 1);
}

std::string_view linereader::next()
{
    size_t end = rest.find_first_of("\r\n");
    std::string_view line = rest.substr(0, end);
    if (end == std::string_view::npos) {
        rest = {};
        return line;
    }
    size_t skip = (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n') ? 2 : 1;
    rest.remove_prefix(end + skip);
    return line;
}

void linereader::readsingle(float& target, float fallback)
{
    target = fallback;
    if (!atend())
        target = textsingle(next());
}

void linereader::readinteger(int32_t& target, int32_t fallback)
{
    target = fallback;
    if (!atend())
        target = textinteger(next());
}

void linereader::readtext(std::string& target, std::string_view fallback)
{
    target = fallback;
    if (!atend())
        target = trimblanks(next());
}

void linewriter::line(std::string_view text)
{
    out.append(text).append("\r\n");
}

#ifdef _WIN32
fileread readstart(const std::string& path, std::string& bytes, size_t limit)
{
    bytes.clear();
    HANDLE f = CreateFileW(widetext(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? fileread::missing
                                                                               : fileread::unreadable;
    }
    bool ok = true;
    char buf[4096];
    while (bytes.size() < limit) {
        DWORD want = static_cast<DWORD>(std::min(sizeof buf, limit - bytes.size())), got = 0;
        if (!ReadFile(f, buf, want, &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        bytes.append(buf, got);
    }
    CloseHandle(f);
    return ok ? fileread::read : fileread::unreadable;
}

bool writefile(const std::string& path, const std::string& bytes)
{
    HANDLE f = CreateFileW(widetext(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = bytes.empty() ||
              (WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size());
    ok = CloseHandle(f) && ok;
    return ok;
}
#else
fileread readstart(const std::string& path, std::string& bytes, size_t limit)
{
    bytes.clear();
    errno = 0;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return errno == ENOENT || errno == ENOTDIR ? fileread::missing : fileread::unreadable;
    char buf[4096];
    while (bytes.size() < limit) {
        size_t n = std::fread(buf, 1, std::min(sizeof buf, limit - bytes.size()), f);
        if (n == 0)
            break;
        bytes.append(buf, n);
    }
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok ? fileread::read : fileread::unreadable;
}

bool writefile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    return ok;
}
#endif

bool readfile(const std::string& path, std::string& bytes)
{
    return readstart(path, bytes) == fileread::read;
}

namespace {

#ifdef _WIN32
bool writewhole(const std::wstring& path, const std::string& bytes)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = bytes.empty() ||
              (WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size());
    ok = FlushFileBuffers(f) && ok;
    ok = CloseHandle(f) && ok;
    return ok;
}
#endif

} // namespace

bool replacefile(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".new";
#ifdef _WIN32
    std::wstring wide = widetext(path), widetemporary = widetext(temporary);
    // A read-only file is not replaced, as Windows itself refuses (Wine would replace it).
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    if (!writewhole(widetemporary, bytes) ||
        !MoveFileExW(widetemporary.c_str(), wide.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(widetemporary.c_str());
        return false;
    }
    return true;
#else
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
#endif
}
