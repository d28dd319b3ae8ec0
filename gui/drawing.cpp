// PLACEHOLDER for the drawing part of the toolkit: just enough of gui/hooks.h for the rest
// to link and run. No pixel image is ever made here, so there is none to paint or free.
#include "gui/drawing.h"

void drawingstartup() {}

void paintcontrolimage(int, HDC) {}

void freecontrolimage(int slot) { guireg.controls[slot].image = nullptr; }

HBITMAP guiloadbmpdib(const std::string& file)
{
    if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        return nullptr;
    HANDLE bitmap = LoadImageA(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0,
                               LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE);
    if (!bitmap)
        guinotice("erreur loadbmp :" + file, "guiloadbmpdib");
    return static_cast<HBITMAP>(bitmap);
}
