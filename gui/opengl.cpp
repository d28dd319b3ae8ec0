// The OpenGL surface. The pixel format is asked for as given, and a failure to choose or set
// it is not reported: creating the context then fails, and the surface is not set up.
#include "gui/opengl.h"

#include <GL/gl.h>

#include <cstring>

#include "gui/gui.h"

guiglstate guigl;

void guistartopenGL(const std::string& name)
{
    HWND hwnd = guihandle(name);
    if (!hwnd) {
        guinotice(name + " : not found !", "guistartopenGL");
        return;
    }
    // Only one surface is kept: an earlier one would be left with no way to release it.
    guistopopenGL();
    HDC hdc = GetDC(hwnd);
    if (!hdc)
        return;
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 24;
    format.cDepthBits = 16;
    format.iLayerType = PFD_MAIN_PLANE;
    SetPixelFormat(hdc, ChoosePixelFormat(hdc, &format), &format);
    HGLRC context = wglCreateContext(hdc);
    if (!context || !wglMakeCurrent(hdc, context)) {
        if (context)
            wglDeleteContext(context);
        ReleaseDC(hwnd, hdc);
        return;
    }
    guigl.hwnd = hwnd;
    guigl.hdc = hdc;
    guigl.context = context;
    guiglfont();
}

void guiglfont()
{
    LOGFONTA description = {};
    description.lfHeight = -20;
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = ANSI_CHARSET;
    std::strcpy(description.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&description);
    HGDIOBJ before = SelectObject(guigl.hdc, font);
    guigl.fontbase = 99000;
    wglUseFontOutlinesA(guigl.hdc, 0, guiglfontlists, guigl.fontbase, 0.0f, 0.1f, WGL_FONT_POLYGONS, nullptr);
    // The font is deleted only once it is no longer selected into the device context.
    SelectObject(guigl.hdc, before);
    DeleteObject(font);
}

void guigltext(const std::string& text)
{
    char copy[256] = {};
    std::strncpy(copy, text.c_str(), 255);
    glListBase(guigl.fontbase);
    glCallLists(static_cast<GLsizei>(std::strlen(copy)), GL_UNSIGNED_BYTE, copy);
}

void guiswapbuffers()
{
    glFlush();
    SwapBuffers(guigl.hdc);
}

void guistopopenGL()
{
    if (!guigl.context && !guigl.hdc)
        return;
    wglMakeCurrent(nullptr, nullptr);
    if (guigl.context)
        wglDeleteContext(guigl.context);
    if (guigl.hdc)
        ReleaseDC(guigl.hwnd, guigl.hdc);
    guigl.hwnd = nullptr;
    guigl.hdc = nullptr;
    guigl.context = nullptr;
}

void guideletetexture(unsigned texture)
{
    if (texture != 0) {
        GLuint name = texture;
        glDeleteTextures(1, &name);
    }
}
