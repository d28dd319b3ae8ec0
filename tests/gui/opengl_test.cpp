// OpenGL surfaces for real: Wine's opengl32 over Mesa's software renderer on the test's own
// X screen. A clear colour and outline text are drawn, read back and checked.
#include <windows.h>

#include <GL/gl.h>

#include <string>
#include <vector>

#include "gui/drawing.h"
#include "gui/gui.h"
#include "gui/opengl.h"
#include "tests/gui/drawing_screen.h"
#include "tests/gui/fixture.h"

using fixture::box;
using fixture::notices;

namespace {

// Both sides of every picture here: the view is made this big and readback fills a buffer of 240 x
// 120 = 28800 pixels, so the pixel helpers take no size of their own.
constexpr int glw = 240, glh = 120;

// A window "win" with an OpenGL view "win.gl" of glw x glh at (10, 10) of its client area.
void openview()
{
    // The order matters: guiinit drops earlier registrations, and openwindow creates the controls
    // registered by then, so the view has to be named before its window opens.
    guiinit();
    graphicbox("win.gl", 10, 10, glw, glh, "", 0);
    openwindow("win", "opengl", 30, 30, glw + 60, glh + 80, WS_OVERLAPPEDWINDOW, 0);
    fixture::pump();
}

// Skips the case where this Wine has no OpenGL to offer (no Mesa for 32-bit programs).
void startorskip(const std::string& name)
{
    guistartopenGL(name);
    if (!guigl.context) {
        // Closed before the skip, so that a skipped case leaves no window open for the cases after
        // it.
        guiclose("nomsg");
        check::skip("no OpenGL rendering context: are the 32-bit Mesa packages installed?");
    }
}

// The channels are ints rather than bytes so that a failed comparison prints them as numbers; an
// unsigned char would go to the stream as a character.
struct rgb {
    int r, g, b;
    bool operator==(const rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& out, const rgb& c) { return out << c.r << "," << c.g << "," << c.b; }

// Reads the back buffer, so it has to be called before guiswapbuffers: after a swap the back
// buffer's contents are undefined. Row 0 of the result is the bottom row.
std::vector<unsigned char> readback()
{
    std::vector<unsigned char> pixels(std::size_t(glw) * glh * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, glw, glh, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Rows lie one after the other without padding, four bytes a pixel: (10, 50) starts at byte (50 *
// 240 + 10) * 4 = 48040. Alpha is left out, and x and y must lie inside the view, as nothing
// checks them.
rgb pixel(const std::vector<unsigned char>& pixels, int x, int y)
{
    const unsigned char* p = &pixels[(std::size_t(y) * glw + x) * 4];
    return {p[0], p[1], p[2]};
}

// Pixels of the colour in columns x0..x1 of the read-back image.
int count(const std::vector<unsigned char>& pixels, rgb colour, int x0 = 0, int x1 = glw)
{
    // Only exact matches count, and column x1 itself is excluded: 90 to glw looks at columns 90 to
    // 239.
    int n = 0;
    for (int y = 0; y < glh; y++)
        for (int x = x0; x < x1; x++)
            n += pixel(pixels, x, y) == colour;
    return n;
}

// Pixel units, origin at the bottom left, glyphs 40 pixels high from (x, 40).
void textspace(float x)
{
    glViewport(0, 0, glw, glh);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, glw, 0, glh, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Moved first, then scaled: glyph coordinates are multiplied by 40 and the shift stays in
    // pixels. With the two calls swapped, an x of 10 would land at 400, outside the view.
    glTranslatef(x, 40, 0);
    glScalef(40, 40, 1);
}

// OpenGL stores matrices by column, so element 12 is the x translation. After textspace(x), glyphs
// that advance by a units in all leave x + 40 * a here.
double translationx()
{
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    return m[12];
}

} // namespace

TEST_CASE(the_pixel_format_and_the_context_are_as_asked)
{
    openview();
    startorskip("win.gl");
    HWND view = guihandle("win.gl");
    EXPECT_TRUE(guigl.hwnd == view);
    EXPECT_TRUE(guigl.hdc != nullptr);
    EXPECT_TRUE(wglGetCurrentContext() == guigl.context) << "current on this thread";
    EXPECT_TRUE(wglGetCurrentDC() == guigl.hdc);
    PIXELFORMATDESCRIPTOR format = {};
    int chosen = GetPixelFormat(guigl.hdc);
    EXPECT_TRUE(chosen > 0);
    DescribePixelFormat(guigl.hdc, chosen, sizeof format, &format);
    // The flags are masked because a pixel format may carry others besides these three. Likewise
    // the colour and depth sizes below are minimums, since the system picks the nearest format it
    // has.
    DWORD wanted = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    EXPECT_EQ(format.dwFlags & wanted, wanted);
    EXPECT_EQ(static_cast<int>(format.iPixelType), PFD_TYPE_RGBA);
    EXPECT_TRUE(format.cColorBits >= 24) << static_cast<int>(format.cColorBits);
    EXPECT_TRUE(format.cDepthBits >= 16) << static_cast<int>(format.cDepthBits);
    guistopopenGL();
    guiclose("nomsg");
}

TEST_CASE(the_outline_font_is_256_display_lists_from_99000)
{
    openview();
    startorskip("win.gl");
    // A character's list is the base plus its code: 'A', 65, is list 99065 and code 255 is list
    // 99255. The lists just outside the range are checked too, so a shifted or longer range fails.
    EXPECT_EQ(guigl.fontbase, 99000u);
    EXPECT_TRUE(glIsList(99000) == GL_TRUE) << "character code 0";
    EXPECT_TRUE(glIsList(99000 + 'A') == GL_TRUE);
    EXPECT_TRUE(glIsList(99000 + 255) == GL_TRUE) << "character code 255";
    EXPECT_TRUE(glIsList(99000 + 256) == GL_FALSE) << "no 257th list";
    EXPECT_TRUE(glIsList(98999) == GL_FALSE);
    guistopopenGL();
    guiclose("nomsg");
}

TEST_CASE(a_clear_colour_and_a_text_are_drawn_and_read_back)
{
    openview();
    startorskip("win.gl");
    // Chosen to come out as whole bytes: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, so the exact
    // comparison doesn't hang on rounding.
    const rgb background = {51, 102, 153}, ink = {255, 255, 255};
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Read once before any text is drawn, so a clear that went wrong isn't mistaken for a fault of
    // the text.
    std::vector<unsigned char> cleared = readback();
    EXPECT_EQ(count(cleared, background), glw * glh) << "every pixel the clear colour";

    textspace(10);
    glColor3f(1, 1, 1);
    guigltext("HI");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::vector<unsigned char> drawn = readback();
    // "HI" at 40 pixels covers some hundreds of pixels, all within the first ~70 columns.
    int inked = count(drawn, ink);
    EXPECT_TRUE(inked > 300) << inked << " white pixels";
    EXPECT_EQ(count(drawn, ink, 90, glw), 0) << "nothing right of the text";
    // At most, not equal: pixels on a glyph's edge may be neither pure ink nor pure background.
    EXPECT_EQ(count(drawn, background) + inked <= glw * glh, true);
    EXPECT_EQ(pixel(drawn, glw - 1, glh - 1), background);
    // The H's left stem, a little above the baseline.
    int stem = 0;
    // Text starts at x 10 with its baseline at row 40, so this looks 10 pixels above the baseline.
    for (int x = 10; x < 20; x++)
        stem += pixel(drawn, x, 50) == ink;
    EXPECT_TRUE(stem >= 2) << stem << " stem pixels at row 50";

    guiswapbuffers();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    guistopopenGL();
    guiclose("nomsg");
}

TEST_CASE(the_swapped_picture_reaches_the_screen)
{
    if (!drawing::havegrab())
        check::skip("ImageMagick's import is not installed");
    // A window of its own: Wine shows the OpenGL pixels of top-level windows on the X screen,
    // those of child windows only to glReadPixels.
    guiinit();
    openwindow("view", "opengl view", 40, 40, 200, 150, WS_OVERLAPPEDWINDOW, 0);
    fixture::pump();
    startorskip("view");
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    guiswapbuffers();
    RECT client;
    GetClientRect(guigl.hwnd, &client);
    // A client rectangle starts at (0, 0), so right and bottom are its width and height. The
    // middle is then turned into screen coordinates, as the screenshot is of the screen.
    POINT middle = {client.right / 2, client.bottom / 2};
    ClientToScreen(guigl.hwnd, &middle);
    drawing::screenshot shot;
    bool shown = drawing::screenshows(
        [&](const drawing::screenshot& s) { return s.at(middle.x, middle.y) == RGB(255, 0, 255); }, shot);
    EXPECT_TRUE(shown) << "screen pixel " << std::hex << shot.at(middle.x, middle.y);
    guistopopenGL();
    guiclose("nomsg");
}

TEST_CASE(text_is_cut_to_255_characters)
{
    openview();
    startorskip("win.gl");
    // Each glyph moves the current position by its advance: the translation after the text
    // tells how many glyphs were called.
    auto advance = [](const std::string& text) {
        // Resets the matrix for every text, so advances don't add up from one call to the next and
        // the result is the text's own width.
        textspace(0);
        guigltext(text);
        return translationx();
    };
    double one = advance("W");
    EXPECT_TRUE(one > 1.0) << one;
    double full = advance(std::string(255, 'W'));
    // The bound of 200 leaves room below the 255 widths expected. The exact comparisons after it
    // show that 256 and 300 characters stop where 255 do, and the one with 254 that the cut
    // doesn't come earlier.
    EXPECT_TRUE(full > 200 * one) << full;
    EXPECT_EQ(advance(std::string(300, 'W')), full);
    EXPECT_EQ(advance(std::string(256, 'W')), full);
    EXPECT_TRUE(advance(std::string(254, 'W')) < full);
    EXPECT_EQ(advance(""), 0.0);
    guistopopenGL();
    guiclose("nomsg");
}

TEST_CASE(textures_are_deleted_one_at_a_time)
{
    openview();
    startorskip("win.gl");
    GLuint textures[2];
    glGenTextures(2, textures);
    for (GLuint t : textures) {
        // glGenTextures only reserves names; a texture exists for glIsTexture once its name has
        // been bound.
        glBindTexture(GL_TEXTURE_2D, t);
        unsigned char texel[4] = {1, 2, 3, 4};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_TRUE(glIsTexture(textures[0]) == GL_TRUE);
    guideletetexture(textures[0]);
    EXPECT_TRUE(glIsTexture(textures[0]) == GL_FALSE);
    EXPECT_TRUE(glIsTexture(textures[1]) == GL_TRUE) << "only the one named";
    // OpenGL ignores a deletion of texture 0, so no error may be left behind.
    guideletetexture(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    guistopopenGL();
    guiclose("nomsg");
}

TEST_CASE(stopping_releases_the_surface_and_a_second_start_replaces_the_first)
{
    openview();
    startorskip("win.gl");
    HGLRC first = guigl.context;
    HDC firstdc = guigl.hdc;
    // A second start on the window itself: the first surface is stopped, not left behind.
    guistartopenGL("win");
    EXPECT_TRUE(guigl.hwnd == guihandle("win"));
    EXPECT_TRUE(guigl.context != nullptr && guigl.context != first);
    EXPECT_TRUE(wglMakeCurrent(firstdc, first) == FALSE) << "the first context was deleted";
    // Makes the second context current again, whatever the failed call above did to the thread's
    // current one, before the stop is checked.
    wglMakeCurrent(guigl.hdc, guigl.context);
    guistopopenGL();
    EXPECT_TRUE(wglGetCurrentContext() == nullptr);
    EXPECT_TRUE(guigl.context == nullptr && guigl.hdc == nullptr && guigl.hwnd == nullptr);
    guistopopenGL(); // nothing to stop
    guiclose("nomsg");
}

TEST_CASE(an_unknown_name_gives_its_notice_and_sets_nothing_up)
{
    openview();
    std::vector<box> seen = notices([] { guistartopenGL("win.nothing"); });
    EXPECT_EQ(seen, (std::vector<box>{{"guistartopenGL", "win.nothing : not found !"}}));
    EXPECT_TRUE(guigl.context == nullptr && guigl.hdc == nullptr && guigl.hwnd == nullptr);
    EXPECT_TRUE(wglGetCurrentContext() == nullptr);
    guiclose("nomsg");
}

TEST_CASE(a_hundred_surfaces_leave_nothing_behind)
{
    openview();
    startorskip("win.gl");
    // One full round before counting: whatever the first start sets up once and keeps is then part
    // of the starting figures and isn't taken for a leak.
    guistopopenGL();
    guiclose("nomsg");
    unsigned slot = drawing::nextgdislot();
    int objects = drawing::livegdiobjects();
    int windows = screen::threadwindows();
    for (int i = 0; i < 100; i++) {
        openview();
        guistartopenGL("win.gl");
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        textspace(10);
        guigltext("leak?");
        guiswapbuffers();
        guistopopenGL();
        guiclose("nomsg");
    }
    EXPECT_EQ(drawing::livegdiobjects(), objects) << "GDI objects left behind";
    EXPECT_EQ(drawing::nextgdislot(), slot);
    EXPECT_EQ(screen::threadwindows(), windows);
}

int main(int argc, char** argv)
{
    guistartup(GetModuleHandleA(nullptr));
    return check::runall(argc, argv);
}
