// The gallery's menus, graphic box and OpenGL view. The menu bar goes on the gallery window
// "win"; the graphic box has a window of its own, "graphics", and the OpenGL view another,
// "opengl": Wine shows OpenGL pixels on the screen for top-level windows only, and OpenGL on a
// window would cover any control in it.
#include <windows.h>

#include <GL/gl.h>

#include <cstdio>
#include <string>

#include "gui/drawing.h"
#include "gui/framebuffer.h"
#include "gui/gallery/gallery.h"
#include "gui/gui.h"
#include "gui/menus.h"
#include "gui/opengl.h"

namespace {

constexpr int boxw = 220, boxh = 140;

void say(const std::string& line)
{
    gallerylog.push_back(line);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    settext("win.status", line);
}

std::string called(const char* proc)
{
    return std::string(proc) + " " + guicontrolname() + " guinotify=" + std::to_string(guiinput.notify);
}

// A picture drawn with the graphics layer: bands of colour, a frame of squares, a diagonal.
void drawpicture(pixelimage& image, int shift)
{
    const pixelcolor bands[] = {0xFFE04040, 0xFFE0A030, 0xFFE0E040, 0xFF40C060, 0xFF4080E0, 0xFF8050C0};
    int bandh = image.h / 6 + 1;
    for (int i = 0; i < 6; i++)
        fillrect(image, 0, i * bandh, image.w, bandh, bands[(i + shift) % 6]);
    for (int x = -8; x < image.w; x += 24)
        fillrect(image, x, 8, 16, 16, 0xFF202020);
    for (int i = 0; i < image.h; i++)
        fillrect(image, i * image.w / image.h - 2, i, 5, 1, 0xFFFFFFFF);
}

int picture = 0;

void repaintbox()
{
    if (pixelimage* image = graphicboximage("graphics.box")) {
        drawpicture(*image, picture);
        redraw("graphics");
    }
}

void drawopengl()
{
    if (!guigl.context)
        return;
    RECT client;
    GetClientRect(guigl.hwnd, &client);
    glViewport(0, 0, client.right, client.bottom);
    glClearColor(0.10f, 0.16f, 0.30f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, client.right, 0, client.bottom, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_TRIANGLES);
    glColor3f(0.9f, 0.3f, 0.2f);
    glVertex2f(20, 20);
    glColor3f(0.2f, 0.8f, 0.3f);
    glVertex2f(120, 20);
    glColor3f(0.2f, 0.4f, 0.9f);
    glVertex2f(70, 100);
    glEnd();
    glColor3f(1, 1, 1);
    glTranslatef(140, 50, 0);
    glScalef(28, 28, 1);
    guigltext("gui_tarvo");
    guiswapbuffers();
}

void noticeproc()
{
    guinotice("The menus, the graphic box and the OpenGL view of the toolkit.", "notice");
    say(called("menunoticeproc") + " closed");
}

void quitproc()
{
    galleryquit = true;
    say(called("menuquitproc"));
}

bool marked = false;
void markproc()
{
    marked = !marked;
    if (marked)
        checkmenuitem("win.view", 1);
    else
        uncheckmenuitem("win.view", 1);
    say(called("markproc") + " checked=" + std::to_string(marked));
}

void nextpictureproc()
{
    picture++;
    repaintbox();
    setmenutext("win.view", 2, "&Next picture (" + std::to_string(picture % 6 + 1) + " of 6)");
    say(called("nextpictureproc") + " picture=" + std::to_string(picture % 6 + 1));
}

void openglproc()
{
    drawopengl();
    say(called("openglproc"));
}

void greyproc() { say(called("greyproc")); }

} // namespace

void gallerygraphics()
{
    addmenu("win.file", "&File", MF_POPUP);
    addmenuitem("win.file.notice", "&Notice", noticeproc, MF_STRING);
    addmenuitem("win.file.quit", "&Quit", quitproc, MF_STRING);
    addmenu("win.view", "&View", MF_POPUP);
    addmenuitem("win.view.mark", "&Checked item", markproc, MF_STRING);
    addmenuitem("win.view.next", "&Next picture (1 of 6)", nextpictureproc, MF_STRING);
    addmenuitem("win.view.opengl", "&Draw the OpenGL view", openglproc, MF_STRING);
    addmenuitem("win.view.grey", "&Greyed item", greyproc, MF_STRING);
    greymenuitem("win.view", 4);

    // The bar takes its height from the client area: the window grows by as much.
    int x = 0, y = 0, w = 0, h = 0;
    guigetpos("win", x, y, w, h);
    guimove("win", x, y, w, h + GetSystemMetrics(SM_CYMENU));
    if (openframebuffer()) {
        graphicbox("graphics.box", 10, 10, boxw, boxh, "gfx", 0);
        statictext("graphics.label", "View, Next picture: another", 10, boxh + 16, boxw, 16, 0);
        openwindow("graphics", "gui_tarvo graphic box", x + w + 8, y, boxw + 28, boxh + 70, WS_OVERLAPPEDWINDOW, 0);
        repaintbox();
    }
    openwindow("opengl", "gui_tarvo OpenGL view", x + w + 8, y + boxh + 78, boxw + 108, 160, WS_OVERLAPPEDWINDOW, 0);
    guistartopenGL("opengl");
    drawopengl();
}
