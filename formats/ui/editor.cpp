/*
 * Lays the parameters out as cells, draws them, and turns mouse, wheel and keyboard input into
 * parameter changes. Input ends in set, which stores the value and tells the host; a value from
 * the host comes through parameterChanged and is stored without being sent back. Both mark the
 * editor dirty, and the next uiIdle measures the graph once for however many changes came before
 * it. The same numbers are held as floats and as doubles, so both vectors are written together.
 */
#include "formats/ui/editor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "formats/describe.h"

START_NAMESPACE_DISTRHO

namespace {

const Color background(30, 32, 36), panel(46, 49, 56), edge(80, 86, 98), accent(96, 170, 230), textcolor(225, 228, 232),
    dimtext(150, 156, 166), typingcolor(240, 200, 90);

constexpr uint doubleclickms = 400;

// Indices in rows must lie below count, as they address named directly. With count 5 and rows {0,
// 1} and {3}, a last row {2, 4} is added.
std::vector<std::vector<int>> withunnamed(std::vector<std::vector<int>> rows, size_t count)
{
    std::vector<bool> named(count, false);
    for (const auto& row : rows)
        for (int i : row)
            named[static_cast<size_t>(i)] = true;
    std::vector<int> rest;
    for (size_t i = 0; i < count; ++i)
        if (!named[i])
            rest.push_back(static_cast<int>(i));
    if (!rest.empty())
        rows.push_back(rest);
    return rows;
}

// Starting from 1 keeps the window one cell wide even when there are no rows.
size_t widest(const std::vector<std::vector<int>>& rows)
{
    size_t w = 1;
    for (const auto& row : rows)
        w = std::max(w, row.size());
    return w;
}

} // namespace

// The base class needs the window's size before any member exists, so the layout is computed from
// the arguments here and again in the body; the two must agree. Four columns give 8 + 4 * 158 =
// 640 units. The table is kept by reference and must outlive the editor.
effecteditor::effecteditor(const std::vector<parameter>& table, std::vector<std::vector<int>> rows,
                           std::vector<editorpreset> presets, float graphheight)
    : UI(static_cast<uint>(pad + widest(withunnamed(rows, table.size())) * (cellw + pad)),
         static_cast<uint>(top + withunnamed(rows, table.size()).size() * (cellh + pad) + graphheight + pad), true)
    , table(table)
    , presets(std::move(presets))
    , values(table.size())
    , doubles(table.size())
{
    rows = withunnamed(rows, table.size());
    basew = pad + widest(rows) * (cellw + pad);
    baseh = top + rows.size() * (cellh + pad) + graphheight + pad;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            cells.push_back({rows[r][c], pad + c * (cellw + pad), top + r * (cellh + pad), cellw, cellh});
    graphy = top + rows.size() * (cellh + pad);
    for (size_t i = 0; i < table.size(); ++i) {
        values[i] = static_cast<float>(table[i].filedefault);
        doubles[i] = values[i];
    }
    // Loads DPF's built-in font, which the fontFace calls name when drawing.
    loadSharedResources();
}

float effecteditor::graphpanel(float x, float y, float w, float h)
{
    const float captionh = 18;
    beginPath();
    rect(x, y, w, h - captionh);
    fillColor(Color(18, 20, 24));
    fill();
    return h - captionh;
}

// A choice's value is rounded to an index, so 1.9999 shows item 2; an index outside the list shows
// as a bare number.
std::string effecteditor::valuestring(int index, double v) const
{
    const parameter& p = table[static_cast<size_t>(index)];
    if (p.kind == paramkind::toggle)
        return v >= 0.5 ? "on" : "off";
    if (p.kind == paramkind::choice) {
        const long i = std::lround(v);
        return i >= 0 && i < static_cast<long>(p.items.size()) ? p.items[static_cast<size_t>(i)] : valuetext(v);
    }
    const std::string unit = unittext(p.unit);
    return unit.empty() ? valuetext(v) : valuetext(v) + " " + unit;
}

// A value already held stops here, so a host repeating what set has just sent neither clears the
// preset's name nor causes a new measurement.
void effecteditor::parameterChanged(uint32_t index, float value)
{
    if (index >= values.size() || values[index] == value)
        return;
    values[index] = value;
    doubles[index] = value;
    dirty = true;
    presetshown = -1;
    repaint();
}

void effecteditor::programLoaded(uint32_t index)
{
    presetshown = static_cast<int>(index);
    repaint();
}

// The flag starts true, so the first call measures the defaults. It is cleared before remeasure,
// so that a change made during the measurement is kept for the next call.
void effecteditor::uiIdle()
{
    if (!dirty)
        return;
    dirty = false;
    remeasure();
    repaint();
}

int effecteditor::cellat(float x, float y) const
{
    for (const cell& c : cells)
        if (x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h)
            return c.index;
    return -1;
}

// A value as the parameter takes it: within its range, on its steps from the minimum (a typed
// value keeps its own whole number).
float effecteditor::snapped(int index, double v) const
{
    const parameter& p = table[static_cast<size_t>(index)];
    // The clamp comes before the rounding, so the result stays in range as long as min and max are
    // whole.
    v = std::min(std::max(v, p.min), p.max);
    // In the default rounding mode a half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return static_cast<float>(std::nearbyint(v));
}

// Call it only between the two editParameter calls of a gesture, as change and a drag do. An
// unchanged value returns early, so a drag resting on one step sends nothing.
void effecteditor::set(int index, float v)
{
    if (values[static_cast<size_t>(index)] == v)
        return;
    values[static_cast<size_t>(index)] = v;
    doubles[static_cast<size_t>(index)] = v;
    setParameterValue(static_cast<uint32_t>(index), v);
    dirty = true;
    presetshown = -1;
    repaint();
}

void effecteditor::change(int index, float v)
{
    editParameter(static_cast<uint32_t>(index), true);
    set(index, v);
    editParameter(static_cast<uint32_t>(index), false);
}

void effecteditor::choosepreset(size_t n)
{
    if (n >= presets.size())
        return;
    for (const auto& [index, v] : presets[n].values)
        change(index, v);
    // Set after the loop, because each value that changes resets it to -1 in set. Parameters the
    // preset does not name keep their values.
    presetshown = static_cast<int>(n);
    repaint();
}

// A press 50 units below the list's top gives 50 / 22, item 2 counted from 0. A press outside only
// closes the list, and it too counts as handled, so that it does not reach the cell beneath.
bool effecteditor::dropclick(float x, float y)
{
    const float itemh = 22;
    const float y0 = drop.y;
    if (x >= drop.x && x < drop.x + drop.w && y >= y0 && y < y0 + itemh * drop.items.size()) {
        const size_t n = static_cast<size_t>((y - y0) / itemh);
        if (drop.index == -1)
            choosepreset(n);
        else
            change(drop.index, static_cast<float>(n));
    }
    drop.index = -2;
    repaint();
    return true;
}

bool effecteditor::onMouse(const MouseEvent& ev)
{
    const float x = static_cast<float>(ev.pos.getX()), y = static_cast<float>(ev.pos.getY());
    if (!ev.press) {
        // Closes the gesture that the press opened; without this the host would go on treating the
        // parameter as being edited.
        if (dragging >= 0)
            editParameter(static_cast<uint32_t>(dragging), false);
        dragging = -1;
        return true;
    }
    if (ev.button != 1)
        return false;
    // The open list lies over the cells, so it takes the press before they are looked up.
    if (drop.index != -2)
        return dropclick(x, y);
    // The presets' list, at the top right.
    if (y < top - 6 && x >= basew - pad - 2 * cellw && !presets.empty()) {
        drop.index = -1;
        drop.x = basew - pad - 2 * cellw;
        drop.y = top - 6;
        drop.w = 2 * cellw;
        drop.items.clear();
        for (const editorpreset& p : presets)
            drop.items.push_back(p.name);
        repaint();
        return true;
    }
    const int index = cellat(x, y);
    // Moving to another cell or to empty ground drops a half-typed number; pressing the same cell
    // again keeps it.
    if (index != typing) {
        typing = -1;
        typed.clear();
    }
    if (index < 0)
        return false;
    const parameter& p = table[static_cast<size_t>(index)];
    const bool twice = index == lastpress && ev.time - lastpresstime < doubleclickms;
    lastpress = index;
    lastpresstime = ev.time;
    typing = index;
    if (twice) {
        change(index, static_cast<float>(p.filedefault));
        // Forgetting the press makes a quick third one count as a first press, not as another
        // double click.
        lastpress = -1;
        return true;
    }
    if (p.kind == paramkind::toggle) {
        change(index, values[static_cast<size_t>(index)] >= 0.5f ? 0.0f : 1.0f);
        return true;
    }
    if (p.kind == paramkind::choice) {
        for (const cell& c : cells)
            if (c.index == index) {
                drop.index = index;
                drop.x = c.x;
                drop.y = c.y + c.h;
                drop.w = c.w;
                drop.items = p.items;
            }
        repaint();
        return true;
    }
    // The drag keeps its starting height and value, and onMotion computes from these each time, so
    // rounding does not build up over many small moves. The gesture stays open until the release.
    dragging = index;
    dragfrom = y;
    dragvalue = values[static_cast<size_t>(index)];
    editParameter(static_cast<uint32_t>(index), true);
    repaint();
    return true;
}

// A drag up raises the value: the whole range in 300 units, by the table's steps from the
// value the drag started at; with shift by whole numbers, ten times finer.
bool effecteditor::onMotion(const MotionEvent& ev)
{
    if (dragging < 0)
        return false;
    const parameter& p = table[static_cast<size_t>(dragging)];
    const float y = static_cast<float>(ev.pos.getY());
    const bool fine = (ev.mod & kModifierShift) != 0;
    // Upwards y falls, hence dragfrom - y. For a range of -12 to 12, 50 units up give 50 * 24 /
    // 300 = 4, or 0.4 with shift.
    double moved = (dragfrom - y) * (p.max - p.min) / (fine ? 3000.0 : 300.0);
    if (!fine)
        moved = std::nearbyint(moved / p.step) * p.step;
    set(dragging, snapped(dragging, dragvalue + moved));
    return true;
}

bool effecteditor::onScroll(const ScrollEvent& ev)
{
    const int index = cellat(static_cast<float>(ev.pos.getX()), static_cast<float>(ev.pos.getY()));
    if (index < 0 || ev.delta.getY() == 0)
        return false;
    const parameter& p = table[static_cast<size_t>(index)];
    const double step = (ev.mod & kModifierShift) != 0 ? 1.0 : p.step;
    // Only the direction of the wheel counts, not the size of the delta, and each event is a
    // gesture of its own.
    change(index, snapped(index, values[static_cast<size_t>(index)] + (ev.delta.getY() > 0 ? step : -step)));
    return true;
}

// Typing into the control last pressed: digits, a sign and a point; Enter takes the number
// (within the range), Escape or a press elsewhere drops it.
bool effecteditor::onKeyboard(const KeyboardEvent& ev)
{
    if (!ev.press || typing < 0)
        return false;
    const uint k = ev.key;
    if ((k >= '0' && k <= '9') || k == '-' || k == '.') {
        if (typed.size() < 12)
            typed += static_cast<char>(k);
    } else if (k == kKeyBackspace) {
        if (!typed.empty())
            typed.pop_back();
    } else if (k == '\r' || k == '\n') {
        char* end = nullptr;
        const double v = std::strtod(typed.c_str(), &end);
        // The whole text must be a number: "1-2" or a lone "-" leaves end short of the terminator
        // and changes nothing. The text is cleared either way.
        if (!typed.empty() && end != nullptr && *end == '\0' && std::isfinite(v))
            change(typing, snapped(typing, v));
        typed.clear();
    } else if (k == kKeyEscape) {
        typed.clear();
    } else {
        return false;
    }
    repaint();
    return true;
}

void effecteditor::drawcell(const cell& c)
{
    const parameter& p = table[static_cast<size_t>(c.index)];
    const float v = values[static_cast<size_t>(c.index)];
    beginPath();
    roundedRect(c.x, c.y, c.w, c.h, 4);
    fillColor(panel);
    fill();
    // How far along its range the value lies.
    if (p.kind == paramkind::stepped && p.max > p.min) {
        // Clamped for drawing, since parameterChanged stores the host's value as it comes. In a
        // range of -12 to 12, 6 lies 18 / 24 = 0.75 along.
        const float along = static_cast<float>((std::min(std::max<double>(v, p.min), p.max) - p.min) / (p.max - p.min));
        beginPath();
        rect(c.x + 4, c.y + c.h - 8, (c.w - 8) * along, 4);
        fillColor(accent);
        fill();
    } else if (p.kind == paramkind::toggle) {
        beginPath();
        circle(c.x + c.w - 16, c.y + 24, 6);
        fillColor(v >= 0.5f ? accent : edge);
        fill();
    }
    beginPath();
    roundedRect(c.x + 0.5f, c.y + 0.5f, c.w - 1, c.h - 1, 4);
    strokeColor(c.index == typing ? accent : edge);
    strokeWidth(1);
    stroke();
    fontFace(NANOVG_DEJAVU_SANS_TTF);
    fontSize(12);
    fillColor(dimtext);
    textAlign(ALIGN_LEFT | ALIGN_TOP);
    text(c.x + 6, c.y + 4, p.name, nullptr);
    fontSize(15);
    // The accent outline marks the selected control at once; its value gives way to the typed text
    // only after the first character.
    const bool entering = c.index == typing && !typed.empty();
    fillColor(entering ? typingcolor : textcolor);
    const std::string shown
        = entering ? typed + "_" : valuestring(c.index, v) + (p.kind == paramkind::choice ? "  \xe2\x96\xbe" : "");
    text(c.x + 6, c.y + 19, shown.c_str(), nullptr);
}

void effecteditor::drawdrop()
{
    if (drop.index == -2)
        return;
    // Must equal the item height in dropclick, or a press would choose another item than the one
    // drawn under it.
    const float itemh = 22;
    beginPath();
    rect(drop.x, drop.y, drop.w, itemh * drop.items.size());
    fillColor(Color(20, 22, 26));
    fill();
    strokeColor(accent);
    stroke();
    fontSize(14);
    textAlign(ALIGN_LEFT | ALIGN_MIDDLE);
    for (size_t i = 0; i < drop.items.size(); ++i) {
        // For a choice the current item follows from the value; for the presets it is presetshown,
        // where -1 matches none.
        const bool current = drop.index >= 0
            ? std::lround(values[static_cast<size_t>(drop.index)]) == static_cast<long>(i)
            : presetshown == static_cast<int>(i);
        fillColor(current ? accent : textcolor);
        text(drop.x + 8, drop.y + itemh * (i + 0.5f), drop.items[i].c_str(), nullptr);
    }
}

void effecteditor::onNanoDisplay()
{
    beginPath();
    rect(0, 0, getWidth(), getHeight()); // more than the window, in base units
    fillColor(background);
    fill();
    save();
    fontFace(NANOVG_DEJAVU_SANS_TTF);
    fontSize(17);
    fillColor(textcolor);
    textAlign(ALIGN_LEFT | ALIGN_MIDDLE);
    text(pad, top / 2 - 2, DISTRHO_PLUGIN_NAME, nullptr);
    if (!presets.empty()) {
        // The same left edge and width as the press test in onMouse, so the two change together.
        const float px = basew - pad - 2 * cellw;
        beginPath();
        roundedRect(px, 5, 2 * cellw, top - 12, 4);
        fillColor(panel);
        fill();
        fontSize(13);
        fillColor(dimtext);
        const std::string name = presetshown >= 0 ? presets[static_cast<size_t>(presetshown)].name : "(changed)";
        text(px + 6, top / 2 - 2, ("preset: " + name + "  \xe2\x96\xbe").c_str(), nullptr);
    }
    for (const cell& c : cells)
        drawcell(c);
    // The height left between graphy and the bottom margin is the graphheight given to the
    // constructor.
    drawgraph(pad, graphy, basew - 2 * pad, baseh - graphy - pad);
    // Drawn last, so that the open list covers the cells and the graph.
    drawdrop();
    restore();
}

END_NAMESPACE_DISTRHO
