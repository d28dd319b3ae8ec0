// A small SVG writer for plughost's pictures: lines, paths, polylines, rectangles and text,
// styled by the classes of one style sheet, in a document that scales (a view box in user
// units, so text stays as sharp and as large relative to the picture at any size).
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class anchor { start, middle, end };

class svgdoc {
public:
    // width and height in user units (and the default size in pixels); style is CSS.
    svgdoc(int width, int height, std::string_view style);

    void line(double x1, double y1, double x2, double y2, std::string_view cls);
    void rect(double x, double y, double width, double height, std::string_view cls);
    void path(std::string_view d, std::string_view cls);
    void polyline(const std::vector<std::pair<double, double>>& points, std::string_view cls);
    void text(double x, double y, std::string_view content, std::string_view cls, anchor where = anchor::start);
    // A group's opening and end, with an optional tooltip-like title of its own.
    void begingroup(std::string_view cls, std::string_view title = {});
    void endgroup();

    // The whole document; the writer is done with after this.
    std::string finish();

private:
    std::string out;
    int open = 0; // groups not yet ended
};

// Text made safe as XML character data or an attribute value: the five special characters
// as entities, and what XML cannot carry (control characters, bytes that are not UTF-8) as "?".
std::string xmltext(std::string_view text);

// A coordinate as SVG wants it: up to two decimals, no exponent, no "-0".
std::string coordinate(double v);
