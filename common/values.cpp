/*
 * Converts numbers to and from the text of the settings files, and reads and writes those files
 * whole. On the way in, readstart passes a file piece by piece through settingsdecoder, which
 * settles the encoding, turns UTF-16 into UTF-8 and limits the length and number of lines;
 * linereader then takes the text line by line, and textvalue parses the numbers. On the way out,
 * linewriter collects lines, and writefile or replacefile stores the bytes. Parsing reports no
 * errors: text that holds no number counts as 0.
 */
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

// Rounds halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For -2.5 the floor is -3,
// which is odd, so it moves up to -2.
double nearesteven(double v)
{
    double f = std::floor(v);
    double frac = v - f; // exact: f <= v < f + 1
    if (frac > 0.5 || (frac == 0.5 && std::fmod(f, 2.0) != 0.0))
        f += 1.0;
    return f;
}

// Saturates at both ends of the 32-bit range and gives 0 for a NaN. The tests must come before the
// cast, because casting a double outside the target's range is undefined.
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

std::string integertext(int64_t v) { return std::to_string(v); }

namespace {

// The C library's "%.Ng" through to_chars, which is locale-free and gives the same text on
// every platform; a trailing point never appears in this form.
std::string general(double v, int precision)
{
    // Ample for the precisions of 7 and 16 used here: sign, digits, point, leading zeros and
    // exponent stay far below 64 characters, so the result's error code is not consulted.
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
    return std::string(buf, result.ptr);
}

} // namespace

// Sixteen digits hide the last bit of rounding: 0.1 + 0.2 reads 0.3. In return, some doubles do
// not read back as exactly the same value.
std::string doubletext(double v)
{
    std::string s = general(v, 16);
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

// A number that is not negative gets a blank where the minus would stand: 5 becomes " 5", and -5
// stays "-5".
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
        // Counts what follows the letter and its sign. In "1.5e-05" that is 2, so one zero goes in
        // after the sign and the text becomes "1.5e-005".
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
    // Larger than any base in use, so any other character ends the number in basedvalue.
    return 99;
}

double basedvalue(std::string_view digits, int base)
{
    // Saturates rather than wraps: a longer text never gives a smaller number.
    uint64_t v = 0;
    // Digits are read up to the first character that is none in this base: "FF" in base 16 gives
    // 255, "12G" gives 18, and no digits at all give 0. There is no sign bit, so FFFF is 65535.
    const uint64_t top = std::numeric_limits<uint64_t>::max();
    for (char c : digits) {
        int d = digitvalue(c);
        if (d >= base)
            break;
        // Tests for overflow before multiplying, as v * base + d fits exactly when v is no more
        // than this quotient. Once at the top, v stays there for the remaining digits.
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
    // Examples: "120" gives 2. "0.00012e5" has three zeros after the point, so 5 - 3 - 1 gives 1,
    // which fits its value of 12.
    int64_t exponent = 0;
    // The cap keeps a very long exponent from overflowing the 64-bit sum.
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

// Takes the longest number at the start of s and ignores what follows: "12abc" gives 12 and "abc"
// gives 0. The sign is kept apart and applied at the end, so "-0" gives a negative zero.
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
        // A separate index looks ahead, so that a letter without digits leaves the number as it
        // stands: "3e+" is 3.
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
    // For "-.5D2" the rebuilt text is "0.5e2": the zero before the point is supplied, D becomes e,
    // and the minus waits for the return.
    if (!fracpart.empty())
        text.append(".").append(fracpart);
    if (!expdigits.empty())
        text.append(expnegative ? "e-" : "e").append(expdigits);

    double v = 0.0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), v);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves v alone when the magnitude over- or underflows: the decimal
        // exponent of the leading digit tells which of the two happened.
        v = decimalmagnitude(intpart, fracpart, expnegative, expdigits) > 0 ? std::numeric_limits<double>::infinity()
                                                                            : 0.0;
    }
    return negative ? -v : v;
}

} // namespace

// Skips leading spaces, but not tabs, then picks the base from an & prefix: "&H1F" is 31, "&B101"
// is 5, and both "&O17" and plain "&17" are 15. A sign in front of the & is not combined with it:
// "-&H10" goes to decimalvalue, which finds no digit after the minus and gives 0.
double textvalue(std::string_view text)
{
    size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return 0.0;
    std::string_view s = text.substr(start);
    if (s.size() >= 2 && s[0] == '&') {
        switch (s[1]) {
        case 'H':
        case 'h': return basedvalue(s.substr(2), 16);
        case 'B':
        case 'b': return basedvalue(s.substr(2), 2);
        case 'O':
        case 'o': return basedvalue(s.substr(2), 8);
        default: return basedvalue(s.substr(1), 8);
        }
    }
    return decimalvalue(s);
}

float textsingle(std::string_view text) { return static_cast<float>(textvalue(text)); }

// Goes through the double, so "2.5" rounds to 2 and a number too large for 32 bits saturates.
int32_t textinteger(std::string_view text) { return tointeger(textvalue(text)); }

// Strips spaces only. The result is a view into text and must not outlive it.
std::string_view trimblanks(std::string_view text)
{
    size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    size_t end = text.find_last_not_of(' ');
    return text.substr(start, end - start + 1);
}

// Returns the next line without its ending and moves rest past it. CR, LF and CR LF each end one
// line, so "a\r\n\r\nb" gives "a", an empty line and "b". The view points into the text being
// read.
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
    // The fallback stands only when no line is left. A line that is there but empty is still
    // parsed, and sets 0.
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
    // As with the numbers, a blank line counts as present: it gives an empty text, not the
    // fallback.
    target = fallback;
    if (!atend())
        target = trimblanks(next());
}

void linewriter::line(std::string_view text) { out.append(text).append("\r\n"); }

namespace {

// True for bytes of the form 10xxxxxx, which in UTF-8 stand only after a character's lead byte.
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Turns a file's bytes, given a piece at a time, into the text the readers take (settingstext).
class settingsdecoder {
public:
    // False once no more bytes are wanted.
    bool take(std::string_view piece)
    {
        // At most four bytes go to head, enough for the longest mark of three. If the encoding is
        // still open after that, head is shorter than three bytes, so the piece was used up and
        // feed has nothing to lose.
        if (code == coding::undecided) {
            head.append(piece.substr(0, 4));
            piece.remove_prefix(std::min<size_t>(piece.size(), 4));
            decide(false);
        }
        feed(piece);
        return !full;
    }

    std::string finish()
    {
        // Input that ended while it could still have become a mark is settled here as plain bytes,
        // before the surrogate check. The text is moved out, so a decoder serves for one input.
        if (code == coding::undecided)
            decide(true);
        if (high)
            codepoint(0xFFFD); // a high surrogate without its low half; a lone last byte is dropped
        high = 0;
        return std::move(out);
    }

private:
    // UTF-16 is recognised by its mark alone; without one the input passes through as bytes.
    enum class coding { undecided, bytes, utf16le, utf16be };

    // The first bytes say whether a byte-order mark is there; until they can, they wait in head.
    void decide(bool final)
    {
        auto starts = [&](std::string_view mark) { return head.compare(0, mark.size(), mark) == 0; };
        // True while head is a proper beginning of the mark: EF BB may yet become EF BB BF, so the
        // decision waits unless the input has ended.
        auto couldbe = [&](std::string_view mark) {
            return head.size() < mark.size() && mark.compare(0, head.size(), head) == 0;
        };
        const std::string_view utf8mark = "\xEF\xBB\xBF", lemark = "\xFF\xFE", bemark = "\xFE\xFF";
        size_t skip = 0;
        if (starts(utf8mark)) {
            code = coding::bytes;
            skip = utf8mark.size();
        } else if (starts(lemark) || starts(bemark)) {
            code = starts(lemark) ? coding::utf16le : coding::utf16be;
            skip = 2;
        } else if (!final && (couldbe(utf8mark) || couldbe(lemark) || couldbe(bemark))) {
            return;
        } else {
            code = coding::bytes;
        }
        std::string rest = head.substr(skip);
        head.clear();
        feed(rest);
    }

    void feed(std::string_view piece)
    {
        if (code == coding::bytes) {
            for (size_t i = 0; i < piece.size() && !full; i++) {
                if (cut && !aftercr) {
                    // The rest of a cut line is skipped at once.
                    i = piece.find_first_of("\r\n", i);
                    if (i == std::string_view::npos)
                        return;
                }
                byte(static_cast<unsigned char>(piece[i]));
            }
        } else if (code != coding::undecided) {
            for (size_t i = 0; i < piece.size() && !full; i++) {
                unsigned b = static_cast<unsigned char>(piece[i]);
                // Units may be split between two pieces, so the first byte is kept in odd across
                // calls. The bytes E9 00 in little-endian order and 00 E9 in big-endian order both
                // make 0x00E9.
                if (odd < 0) {
                    odd = static_cast<int>(b);
                    continue;
                }
                unsigned first = static_cast<unsigned>(odd);
                odd = -1;
                unit(code == coding::utf16le ? first | b << 8 : first << 8 | b);
            }
        }
    }

    void unit(uint32_t u)
    {
        // A waiting high half either joins the low half after it, as D83D and DE00 make 0x1F600,
        // or becomes U+FFFD, after which the new unit is judged on its own.
        if (high) {
            uint32_t pending = high;
            high = 0;
            if (u >= 0xDC00 && u <= 0xDFFF) {
                codepoint(0x10000 + ((pending - 0xD800) << 10) + (u - 0xDC00));
                return;
            }
            codepoint(0xFFFD);
        }
        if (u >= 0xD800 && u <= 0xDBFF)
            high = u;
        else
            codepoint(u >= 0xDC00 && u <= 0xDFFF ? 0xFFFD : u);
    }

    // Encodes as UTF-8, so U+00E9 becomes C3 A9. Everything goes out through byte, so the line
    // limits count converted bytes whatever the file's encoding was.
    void codepoint(uint32_t c)
    {
        if (c < 0x80) {
            byte(static_cast<unsigned char>(c));
        } else if (c < 0x800) {
            byte(static_cast<unsigned char>(0xC0 | c >> 6));
            byte(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            byte(static_cast<unsigned char>(0xE0 | c >> 12));
            byte(static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F)));
            byte(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        } else {
            byte(static_cast<unsigned char>(0xF0 | c >> 18));
            byte(static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F)));
            byte(static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F)));
            byte(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        }
    }

    void byte(unsigned char c)
    {
        if (full)
            return;
        // Comes before the line count test so that the LF of the last wanted line's CR LF is still
        // kept. That LF ends no further line, as the CR was already counted.
        if (aftercr) {
            aftercr = false;
            if (c == '\n') {
                out += '\n';
                return;
            }
        }
        if (lines == settingslines) {
            full = true;
            return;
        }
        if (c == '\r' || c == '\n') {
            out += static_cast<char>(c);
            lines++;
            kept = 0;
            cut = false;
            aftercr = c == '\r';
        } else if (!cut && kept < settingslinelimit) {
            out += static_cast<char>(c);
            kept++;
        } else if (!cut) {
            // This is the first byte over the limit. If it continues a character, the kept bytes
            // may hold only part of that character; otherwise the cut already falls between
            // characters.
            cut = true;
            if (continuation(c))
                dropunfinished();
        }
    }

    // A line cut inside a UTF-8 character ends before that character.
    void dropunfinished()
    {
        // Counts the continuation bytes at the end, never going back beyond the current line's own
        // bytes.
        size_t n = 0;
        while (n < kept && continuation(static_cast<unsigned char>(out[out.size() - 1 - n])))
            n++;
        if (n == kept)
            return;
        unsigned char lead = static_cast<unsigned char>(out[out.size() - 1 - n]);
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // With E2 82 kept of E2 82 AC, n is 1 and the lead byte asks for 3 bytes, more than the 2
        // present, so both go. A character that is complete stays.
        if (length > n + 1) {
            out.resize(out.size() - n - 1);
            kept -= n + 1;
        }
    }

    coding code = coding::undecided;
    std::string head; // the first bytes, until they show whether a mark is there
    int odd = -1; // the first byte of a UTF-16 unit whose second has not come yet
    uint32_t high = 0; // a high surrogate waiting for its low half
    std::string out;
    size_t kept = 0; // bytes kept of the line being read
    size_t lines = 0; // lines ended so far
    bool aftercr = false; // the last byte was a CR: an LF now belongs to its line end
    bool cut = false; // the line being read has reached the limit
    bool full = false; // every line wanted is in
};

// Feeds what read(buffer, size) gives (-1 on an error, 0 at the end) to the decoder, up to
// the scan limit or until no more is wanted.
template <class readpiece> fileread decode(readpiece read, std::string& text)
{
    settingsdecoder decoder;
    char buf[16384];
    size_t seen = 0;
    while (seen < settingsscanlimit) {
        // The last read is shortened so that the total never passes the scan limit.
        long got = read(buf, std::min(sizeof buf, settingsscanlimit - seen));
        if (got < 0)
            return fileread::unreadable;
        if (got == 0)
            break;
        seen += static_cast<size_t>(got);
        if (!decoder.take(std::string_view(buf, static_cast<size_t>(got))))
            break;
    }
    // Set only on success; after a read error text is left as the caller had it.
    text = decoder.finish();
    return fileread::read;
}

} // namespace

std::string settingstext(std::string_view bytes)
{
    settingsdecoder decoder;
    decoder.take(bytes);
    return decoder.finish();
}

#ifdef _WIN32
// Lets other programs go on reading, writing, renaming or deleting the file while it is open. A
// missing file or folder is told apart from one that cannot be read, and text is empty unless the
// result is read.
fileread readstart(const std::string& path, std::string& text)
{
    text.clear();
    HANDLE f = CreateFileW(widetext(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? fileread::missing
                                                                              : fileread::unreadable;
    }
    fileread result = decode(
        [f](char* buf, size_t size) -> long {
            DWORD got = 0;
            // At the end of the file ReadFile succeeds with 0 bytes, which decode takes as the
            // end, while a failure becomes -1.
            return ReadFile(f, buf, static_cast<DWORD>(size), &got, nullptr) ? static_cast<long>(got) : -1;
        },
        text);
    CloseHandle(f);
    if (result != fileread::read)
        text.clear();
    return result;
}

bool writefile(const std::string& path, const std::string& bytes)
{
    // Opening empties an existing file, so a write that fails afterwards has already lost the old
    // contents; replacefile keeps them.
    HANDLE f = CreateFileW(widetext(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = bytes.empty()
        || (WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size());
    // The close stands first so that the handle is released even when the write failed.
    ok = CloseHandle(f) && ok;
    return ok;
}
#else
fileread readstart(const std::string& path, std::string& text)
{
    text.clear();
    // Cleared first, so that the value tested after a failed open comes from that open.
    errno = 0;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return errno == ENOENT || errno == ENOTDIR ? fileread::missing : fileread::unreadable;
    fileread result = decode(
        [f](char* buf, size_t size) -> long {
            size_t got = std::fread(buf, 1, size, f);
            // Bytes that arrived before an error are handed over first; -1 is given only when a
            // read brings nothing and the stream's error mark is set.
            return got == 0 && std::ferror(f) ? -1 : static_cast<long>(got);
        },
        text);
    std::fclose(f);
    if (result != fileread::read)
        text.clear();
    return result;
}

bool writefile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the file only at the close, so its failure, on a full disk for
    // example, counts as a failed write.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}
#endif

// For callers that need not know whether the file was missing or unreadable; text is empty in both
// cases.
bool readfile(const std::string& path, std::string& text) { return readstart(path, text) == fileread::read; }

namespace {

#ifdef _WIN32
bool writewhole(const std::wstring& path, const std::string& bytes)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = bytes.empty()
        || (WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size());
    // Asks for the data to reach the disk before the caller moves this file over the old one.
    ok = FlushFileBuffers(f) && ok;
    ok = CloseHandle(f) && ok;
    return ok;
}
#endif

} // namespace

// Writes a new file beside the target and then moves it into place, so a failure while writing
// leaves the old file whole. Being in the same folder, the temporary file can normally be renamed
// rather than copied. An existing file with the temporary's name is overwritten.
bool replacefile(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".new";
#ifdef _WIN32
    std::wstring wide = widetext(path), widetemporary = widetext(temporary);
    // A read-only file is not replaced, as Windows itself refuses (Wine would replace it).
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    // writewhole has closed its handle by the time the move starts. If either step fails, the
    // temporary file is removed.
    if (!writewhole(widetemporary, bytes)
        || !MoveFileExW(widetemporary.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(widetemporary.c_str());
        return false;
    }
    return true;
#else
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The order matters: fflush hands the C library's buffer to the system, and fsync can only
    // force out what the system already has.
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    // rename swaps the name in one step, so another program opening path finds the old file or the
    // complete new one.
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
#endif
}
