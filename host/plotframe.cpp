/*
 * Turns numbers into caption and tick texts, and draws the parts that the equalizer's and the
 * echo's pictures have in common. A picture starts with pictureheight, which needs the caption
 * already broken by wrap, then draws its axes and levels through nicestep, yaxis and ypos. It ends
 * with finish, which adds frame, legend and caption and returns the document's text. No state is
 * kept here between calls; what is drawn gathers in the svgdoc handed along.
 */
#include "host/plotframe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plotframe {

// The class names must match those the drawing code passes as strings. The right curve is thinner
// and dashed, so that the left one, drawn first, still shows where the two coincide.
const char* const style = ".background{fill:#ffffff}"
                          "text{font-family:'DejaVu Sans',Arial,Helvetica,sans-serif;font-size:12px;fill:#222222}"
                          ".title{font-size:16px;font-weight:bold}"
                          ".note{font-size:15px;fill:#a01010}"
                          ".frame{fill:none;stroke:#444444;stroke-width:1.2}"
                          ".grid{stroke:#dddddd;stroke-width:1}"
                          ".minor{stroke:#f0f0f0;stroke-width:1}"
                          ".left{fill:none;stroke:#1f5fbf;stroke-width:2.4;stroke-linejoin:round}"
                          ".right{fill:none;stroke:#e07b00;stroke-width:1.6;stroke-linejoin:round;stroke-dasharray:7 4}"
                          ".leftstem{fill:none;stroke:#1f5fbf;stroke-width:1.5}"
                          ".rightstem{fill:none;stroke:#e07b00;stroke-width:1.5}"
                          ".cross{stroke:#777777;stroke-width:1.2;stroke-dasharray:4 3}"
                          ".mid{stroke:#2a9d4a;stroke-width:1.4;stroke-dasharray:4 3}"
                          ".midlabel{fill:#1f7a38}"
                          ".crosslabel{fill:#555555}"
                          ".taplabel{font-size:11px;fill:#444444;paint-order:stroke;stroke:#ffffff;stroke-width:3px}";

// The pattern must consume exactly one double; a text longer than 63 characters is cut off.
std::string format(const char* pattern, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, v);
    return buf;
}

std::string plain(double v) { return format("%g", v); }

std::string decibels(double v)
{
    // The pattern below would print a sign before zero.
    if (v == 0)
        return "0 dB";
    return format("%+g", v) + " dB";
}

// A step of 1, 2, 2.5 or 5 times a power of ten (or 3, 6 and 12 for decibels) that cuts span
// into at most most pieces.
double nicestep(double span, int most, const std::vector<double>& steps)
{
    // The steps must be in ascending order and not empty, as the first that fits wins: a span of
    // 14 in at most 8 pieces passes over 1 and takes 2, for 7 pieces. If none fits, the last is
    // used and there are more pieces than asked for.
    for (double s : steps)
        if (span / s <= most)
            return s;
    return steps.back();
}

double ypos(const axis& a, double db)
{
    // NaN fails the comparison with 0 and lands at the low end, like minus infinity.
    double v = std::isfinite(db) ? db : (db > 0 ? a.high : a.low);
    v = std::clamp(v, a.low, a.high);
    // SVG's y grows downward, hence the subtraction: on an axis from -6 to 6, 0 dB lies at 183,
    // halfway between 300 and 66. high must exceed low.
    return bottom - (v - a.low) / (a.high - a.low) * (bottom - top);
}

void yaxis(svgdoc& svg, const axis& a)
{
    // The thousandth of a step keeps the top line from being lost to rounding errors in the
    // repeated additions.
    for (double v = a.low; v <= a.high + a.step / 1000; v += a.step) {
        double y = ypos(a, v);
        svg.line(left, y, right, y, "grid");
        svg.text(left - 6, y + 4, std::abs(v) < 1e-9 ? "0" : plain(v), "tick", anchor::end);
    }
    svg.text(left - 6, top - 10, "dB", "tick", anchor::end);
}

// The two channels' samples, drawn as their curves or stems are, in the header.
void legend(svgdoc& svg, const char* leftclass, const char* lefttext, const char* rightclass, const char* righttext)
{
    svg.line(left + 2, 42, left + 30, 42, leftclass);
    svg.text(left + 36, 46, lefttext, "legend");
    svg.line(left + 2, 58, left + 30, 58, rightclass);
    svg.text(left + 36, 62, righttext, "legend");
}

// Lines of at most maxchars, broken at blanks: about what fits the picture's width at the
// caption's size in the usual sans-serif faces.
std::vector<std::string> wrap(const std::vector<std::string>& lines, size_t maxchars)
{
    std::vector<std::string> out;
    for (std::string rest : lines) {
        while (rest.size() > maxchars) {
            // The search includes index maxchars itself, so a piece may be exactly maxchars long:
            // at 10, "alpha beta gamma" gives "alpha beta" and "gamma".
            size_t cut = rest.rfind(' ', maxchars);
            // Without a usable blank the word is cut hard. maxchars must be at least 1, or the
            // loop could stop shortening the rest.
            if (cut == std::string::npos || cut == 0)
                cut = maxchars;
            out.push_back(rest.substr(0, cut));
            rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
        }
        out.push_back(rest);
    }
    return out;
}

std::string parametertext(const parameter& p, double value)
{
    const std::string name = p.name;
    switch (p.kind) {
    case paramkind::toggle: return name + (value == 1 ? " on" : " off");
    case paramkind::choice:
        // Range and wholeness are checked before the value becomes an index, since a settings file
        // may hold a number outside the list.
        if (value >= 0 && value < static_cast<double>(p.items.size()) && value == std::floor(value))
            return name + " " + p.items[static_cast<size_t>(value)];
        return name + " " + plain(value) + " (none of the list)";
    case paramkind::stepped: break;
    }
    if (p.unit == paramunit::db)
        return name + " " + decibels(value);
    const std::string unit = unittext(p.unit);
    return name + " " + plain(value) + (unit.empty() ? "" : " " + unit);
}

int pictureheight(size_t captionlines)
{
    // Room for at least three lines, so short captions give equal heights: up to three lines make
    // 404, five make 440. Taking the maximum first also keeps the unsigned subtraction from
    // wrapping at zero lines.
    return static_cast<int>(captiontop + captionstep * (std::max<size_t>(captionlines, 3) - 1) + 10);
}

void caption(svgdoc& svg, const std::vector<std::string>& lines)
{
    svg.begingroup("caption");
    for (size_t i = 0; i < lines.size(); i++)
        svg.text(left - 40, captiontop + captionstep * i, lines[i], "caption");
    svg.endgroup();
}

void note(svgdoc& svg, const std::string& text)
{
    svg.text((left + right) / 2, (top + bottom) / 2, text, "note", anchor::middle);
}

std::string finish(svgdoc& svg, const char* leftclass, const char* lefttext, const char* rightclass,
                   const char* righttext, const std::vector<std::string>& lines)
{
    // Drawn after the curves or stems, so the frame lies over their ends.
    svg.rect(left, top, right - left, bottom - top, "frame");
    legend(svg, leftclass, lefttext, rightclass, righttext);
    caption(svg, lines);
    return svg.finish();
}

} // namespace plotframe
