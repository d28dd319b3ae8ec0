// The gallery program: the toolkit's demonstration window; its procedures print to stdout.
//   gallery [x y]   opens the window at (x, y) and runs until quit or the close box.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/gallery/gallery.h"
#include "gui/gui.h"

namespace {

// The program's own folder, with its trailing "\\".
std::string programfolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path - 1);
    std::string folder = path;
    folder.resize(folder.rfind('\\') + 1);
    return folder;
}

} // namespace

int main(int argc, char** argv)
{
    guistartup(GetModuleHandleA(nullptr));
    // The icon and bitmap files lie beside the program.
    std::string folder = programfolder();
    int x = argc > 2 ? std::atoi(argv[1]) : 40;
    int y = argc > 2 ? std::atoi(argv[2]) : 40;
    buildgallery(folder, x, y);
    gallerygraphics();
    std::printf("ready\n");
    std::fflush(stdout);
    while (!galleryquit && !guiinput.quit) {
        guiscan();
        guisleep(20);
    }
    guiclose("nomsg");
    return 0;
}
