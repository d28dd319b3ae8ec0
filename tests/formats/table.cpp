// Prints an effect's parameter table as a host should list it, one parameter a line:
// symbol, name, minimum, maximum, default, unit, list texts and "log" for a logarithmic control,
// separated by tabs. velmora's are the plug-ins' table, whose defaults are the starter setting
// of the Windows package.
//   formats_table velmora|velbrin
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/description.h"
#include "echo/description.h"
#include "equalizer/description.h"
#include "formats/velbrin/table.h"
#include "formats/velmora/table.h"

int main(int argc, char** argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "velmora") != 0 && std::strcmp(argv[1], "velbrin") != 0)) {
        std::fprintf(stderr, "usage: formats_table velmora|velbrin\n");
        return 2;
    }
    const bool echo = std::strcmp(argv[1], "velmora") == 0;
    const std::vector<parameter>& table = echo ? velmoratable() : velbrintable();
    for (const parameter& p : table) {
        std::string items;
        for (const std::string& item : p.items)
            items += (items.empty() ? "" : ",") + item;
        std::printf("%s\t%s\t%g\t%g\t%g\t%s\t%s\t%s\n", p.symbol, p.name, p.min, p.max, p.filedefault, unittext(p.unit),
                    items.c_str(), p.logarithmic ? "log" : "");
    }
    return 0;
}
