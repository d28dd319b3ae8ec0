/*
 * Builds an SVG picture as one growing string: the constructor writes the root element, the style
 * sheet and a background, the drawing calls append elements, and finish closes what is still open
 * and hands the string over. Text and class names pass through xmltext and numbers through
 * coordinate, which keeps the markup well formed. The order of the calls is the painting order,
 * since SVG draws later elements over earlier ones.
 */
#include "host/svg.h"

#include <cmath>
#include <cstdio>

namespace {

// The length of the UTF-8 sequence that starts text[i], 0 when it is not a whole valid one
// (overlong forms, surrogates and code points beyond U+10FFFF included).
size_t utf8length(std::string_view text, size_t i)
{
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n;
    unsigned long point;
    if (c < 0x80)
        return 1;
    // 0xc0 and 0xc1 could start only overlong forms of ASCII, so leads begin at 0xc2 and two-byte
    // sequences need no overlong test below.
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
        point = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        point = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        point = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused here, before the loop would read past
    // it.
    if (i + n > text.size())
        return 0;
    for (size_t k = 1; k < n; k++) {
        unsigned char d = static_cast<unsigned char>(text[i + k]);
        if ((d & 0xc0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: e2 82 ac goes from 2 to 0x82 to 0x20ac.
        point = point << 6 | (d & 0x3f);
    }
    bool overlong = (n == 3 && point < 0x800) || (n == 4 && point < 0x10000);
    bool surrogate = point >= 0xd800 && point <= 0xdfff;
    // U+FFFE and U+FFFF are not XML characters either.
    if (overlong || surrogate || point > 0x10ffff || point == 0xfffe || point == 0xffff)
        return 0;
    return n;
}

const char* anchorname(anchor where)
{
    switch (where) {
    case anchor::middle: return "middle";
    case anchor::end: return "end";
    default: return "start";
    }
}

} // namespace

std::string xmltext(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        size_t n = utf8length(text, i);
        if (n == 0 || (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')) {
            out += '?';
            i++;
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out.append(text.substr(i, n));
        }
        i += n;
    }
    return out;
}

std::string coordinate(double v)
{
    // NaN and infinity would print as words, which are not SVG numbers.
    if (!std::isfinite(v))
        v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    // Zeros are dropped only when there is a point, as in a whole number they count: 12.50 gives
    // 12.5 and 12.00 gives 12.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
    }
    // -0.001 prints as "-0.00", which has become "-0" by now.
    return s == "-0" ? "0" : s;
}

svgdoc::svgdoc(int width, int height, std::string_view style)
{
    std::string w = std::to_string(width), h = std::to_string(height);
    out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
        + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n<style>\n" + xmltext(style)
        + "\n</style>\n";
    rect(0, 0, width, height, "background");
}

void svgdoc::line(double x1, double y1, double x2, double y2, std::string_view cls)
{
    out += "<line class=\"" + xmltext(cls) + "\" x1=\"" + coordinate(x1) + "\" y1=\"" + coordinate(y1) + "\" x2=\""
        + coordinate(x2) + "\" y2=\"" + coordinate(y2) + "\"/>\n";
}

void svgdoc::rect(double x, double y, double width, double height, std::string_view cls)
{
    out += "<rect class=\"" + xmltext(cls) + "\" x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\" width=\""
        + coordinate(width) + "\" height=\"" + coordinate(height) + "\"/>\n";
}

void svgdoc::path(std::string_view d, std::string_view cls)
{
    if (d.empty())
        return;
    out += "<path class=\"" + xmltext(cls) + "\" d=\"" + xmltext(d) + "\"/>\n";
}

void svgdoc::polyline(const std::vector<std::pair<double, double>>& points, std::string_view cls)
{
    if (points.empty())
        return;
    out += "<polyline class=\"" + xmltext(cls) + "\" points=\"";
    for (size_t i = 0; i < points.size(); i++) {
        if (i)
            out += ' ';
        out += coordinate(points[i].first) + "," + coordinate(points[i].second);
    }
    out += "\"/>\n";
}

void svgdoc::text(double x, double y, std::string_view content, std::string_view cls, anchor where)
{
    out += "<text class=\"" + xmltext(cls) + "\" x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\" text-anchor=\""
        + anchorname(where) + "\">" + xmltext(content) + "</text>\n";
}

void svgdoc::begingroup(std::string_view cls, std::string_view title)
{
    out += "<g class=\"" + xmltext(cls) + "\">\n";
    if (!title.empty())
        out += "<title>" + xmltext(title) + "</title>\n";
    open++;
}

void svgdoc::endgroup()
{
    // A surplus call is ignored, as its end tag would match no group.
    if (open == 0)
        return;
    out += "</g>\n";
    open--;
}

std::string svgdoc::finish()
{
    while (open > 0)
        endgroup();
    out += "</svg>\n";
    // out is a member, so without the move the whole document would be copied.
    return std::move(out);
}
