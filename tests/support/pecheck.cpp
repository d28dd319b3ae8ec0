// Checks a DLL's PE tables: the export table's own name, its exact set of export names, and
// that every imported DLL is one of the allowed Windows system DLLs.
//
//   pecheck <file.dll> <name> <export,export,...> <allowed.dll,allowed.dll,...>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The whole file as main reads it; every helper below works on it by file offset.
std::vector<unsigned char> image;

// Little-endian; a read that would pass the end of image gives 0, so a truncated file shows up as
// zero fields.
uint32_t u32(size_t at)
{
    // The top byte is cast first because shifting it as an int could reach the sign bit.
    return at + 4 <= image.size() ? image[at] | image[at + 1] << 8 | image[at + 2] << 16 | uint32_t(image[at + 3]) << 24
                                  : 0;
}
uint16_t u16(size_t at) { return at + 2 <= image.size() ? static_cast<uint16_t>(image[at] | image[at + 1] << 8) : 0; }

struct section {
    uint32_t rva, size, raw;
};
// Filled by main from the section headers; until then offset() finds nothing.
std::vector<section> sections;

// File offset of a relative virtual address, 0 when no section holds it.
size_t offset(uint32_t rva)
{
    // With rva 0x1000 and raw 0x400, address 0x1010 becomes file offset 0x410.
    for (const section& s : sections)
        if (rva >= s.rva && rva < s.rva + s.size)
            return rva - s.rva + s.raw;
    return 0;
}

// The zero-terminated string at an address, empty when no section holds it.
std::string text(uint32_t rva)
{
    std::string s;
    for (size_t at = offset(rva); at && at < image.size() && image[at]; at++)
        s += static_cast<char>(image[at]);
    return s;
}

std::string lower(std::string s)
{
    // The unsigned char parameter matters: tolower is undefined for negative values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::set<std::string> split(const std::string& list)
{
    std::set<std::string> out;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty())
            out.insert(item);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: pecheck <file.dll> <name> <exports> <allowed imports>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    image.assign(std::istreambuf_iterator<char>(in), {});
    // The DOS header keeps the PE header's offset at 0x3c. An unreadable file leaves image empty,
    // which the size test below rejects.
    size_t pe = u32(0x3c);
    if (image.size() < 64 || u32(pe) != 0x4550) {
        std::fprintf(stderr, "%s is not a PE file\n", argv[1]);
        return 1;
    }
    uint16_t count = u16(pe + 6);
    uint16_t optsize = u16(pe + 20);
    size_t opt = pe + 24;
    // The directory offsets 96 and 104 used below hold for this 32-bit layout only.
    if (u16(opt) != 0x10b) {
        std::fprintf(stderr, "%s is not a 32-bit PE file\n", argv[1]);
        return 1;
    }
    // Section headers are 40 bytes each and start where the optional header ends. The larger of
    // virtual and raw size is kept, as either may exceed the other.
    for (size_t i = 0, at = opt + optsize; i < count; i++, at += 40)
        sections.push_back({u32(at + 12), std::max(u32(at + 8), u32(at + 16)), u32(at + 20)});

    // Mismatches from here on only set this, so one run reports them all.
    int failed = 0;
    uint32_t exportdir = u32(opt + 96);
    size_t ex = offset(exportdir);
    std::string name = ex ? text(u32(ex + 12)) : "";
    if (name != argv[2]) {
        std::fprintf(stderr, "export table name is \"%s\", expected \"%s\"\n", name.c_str(), argv[2]);
        failed = 1;
    }
    std::set<std::string> exports;
    // The directory holds the name count at 24 and, at 32, the address of an array of 4-byte name
    // addresses.
    for (uint32_t i = 0, n = ex ? u32(ex + 24) : 0; i < n; i++)
        exports.insert(text(u32(offset(u32(ex + 32)) + 4 * i)));
    std::set<std::string> wanted = split(argv[3]);
    for (const std::string& e : exports)
        if (!wanted.count(e)) {
            std::fprintf(stderr, "unexpected export \"%s\"\n", e.c_str());
            failed = 1;
        }
    for (const std::string& w : wanted)
        if (!exports.count(w)) {
            std::fprintf(stderr, "missing export \"%s\"\n", w.c_str());
            failed = 1;
        }

    std::set<std::string> allowed;
    // DLL names are compared without case, export names exactly.
    for (const std::string& a : split(argv[4]))
        allowed.insert(lower(a));
    size_t im = offset(u32(opt + 104));
    // Import descriptors are 20 bytes each, and one with a zero name address ends the table;
    // without an import table the loop never starts.
    for (size_t at = im; at && u32(at + 12); at += 20) {
        std::string dll = text(u32(at + 12));
        std::printf("imports %s\n", dll.c_str());
        if (!allowed.count(lower(dll))) {
            std::fprintf(stderr, "imports \"%s\", which is not an allowed system DLL\n", dll.c_str());
            failed = 1;
        }
    }
    std::printf("%s: export table \"%s\", %zu exports\n", argv[1], name.c_str(), exports.size());
    return failed;
}
