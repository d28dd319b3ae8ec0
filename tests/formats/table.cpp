// Prints an effect's parameter table as a host should list it, one parameter a line:
// symbol, name, minimum, maximum, default, unit, list texts and "log" for a logarithmic control,
// separated by tabs.
//   formats_table velmora|velbrin
#include <cstdio>
#include <cstring>
#include <string>

#include "common/description.h"
#include "echo/description.h"
#include "equalizer/description.h"

int main(int argc, char** argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "velmora") != 0 && std::strcmp(argv[1], "velbrin") != 0)) {
        std::fprintf(stderr, "usage: formats_table velmora|velbrin\n");
        return 2;
    }
    const effectdescription& e = std::strcmp(argv[1], "velmora") == 0 ? echodescription() : eqdescription();
    for (const parameter& p : e.parameters) {
        std::string items;
        for (const std::string& item : p.items)
            items += (items.empty() ? "" : ",") + item;
        std::printf("%s\t%s\t%g\t%g\t%g\t%s\t%s\t%s\n", p.symbol, p.name, p.min, p.max, p.filedefault,
                    unittext(p.unit), items.c_str(), p.logarithmic ? "log" : "");
    }
    return 0;
}
