// The frame both of plughost plot's pictures share: 800 units wide, the plot area below a
// header of title, legend and marks, the axis labels and the caption below it; the style,
// the numbers' texts, the decibel axis, the legend and the caption.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "common/description.h"
#include "host/svg.h"

namespace plotframe {

constexpr int width = 800;
constexpr double left = 60, right = 780, top = 66, bottom = 300;
constexpr double captiontop = 358, captionstep = 18;

extern const char* const style;

// v by a printf pattern; "%g"; "+6 dB", "0 dB".
std::string format(const char* pattern, double v);
std::string plain(double v);
std::string decibels(double v);

struct axis {
    double low, high, step;
};

// A step of 1, 2, 2.5 or 5 times a power of ten (or 3, 6 and 12 for decibels) that cuts span
// into at most most pieces.
double nicestep(double span, int most, const std::vector<double>& steps);

// Where a level in dB lies on the axis, an infinite one at its end.
double ypos(const axis& a, double db);
// The decibel lines and their labels.
void yaxis(svgdoc& svg, const axis& a);

// The two channels' samples, drawn as their curves or stems are, in the header.
void legend(svgdoc& svg, const char* leftclass, const char* lefttext, const char* rightclass, const char* righttext);

// Lines of at most maxchars, broken at blanks: about what fits the picture's width at the
// caption's size in the usual sans-serif faces.
std::vector<std::string> wrap(const std::vector<std::string>& lines, size_t maxchars = 118);

// One parameter in the caption, in its table's words and unit: "low +4 dB", "midfreq 800 Hz",
// "order 3", "type equal", "echo1 on", "echo1 volume 70 %". A choice's value that is none of
// its list reads "type -1 (none of the list)".
std::string parametertext(const parameter& p, double value);

// A note across the plot area, where there is nothing to draw.
void note(svgdoc& svg, const std::string& text);
// The plot area's frame, the legend (as legend() draws it) and the caption: the picture done.
std::string finish(svgdoc& svg, const char* leftclass, const char* lefttext, const char* rightclass,
                   const char* righttext, const std::vector<std::string>& lines);

// The picture's height for a caption of that many lines.
int pictureheight(size_t captionlines);
void caption(svgdoc& svg, const std::vector<std::string>& lines);

} // namespace plotframe
