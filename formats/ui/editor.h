// What both plug-ins' editors share: a control for each parameter of the effect's one table,
// laid out in the rows the effect gives (a parameter no row names gets a row of its own at the
// end, so a parameter added to the table arrives in the editor as it is), the factory presets
// to choose from, and a graph below that each effect draws. Drawn with NanoVG in units of the
// editor's base size: DPF scales drawing and events to the window (the host's scale factor, a
// resize keeping the shape), so every size stays sharp.
#pragma once
#include <DistrhoUI.hpp>

#include <string>
#include <vector>

#include "common/description.h"
#include "formats/factorypreset.h"

START_NAMESPACE_DISTRHO

struct editorpreset {
    std::string name;
    std::vector<std::pair<int, float>> values; // table index, value
};

// The factory presets by the table's indices.
inline std::vector<editorpreset> editorpresets(const std::vector<parameter>& table, const factorypreset* presets,
                                               uint32_t count)
{
    std::vector<editorpreset> list;
    for (uint32_t n = 0; n < count; ++n) {
        editorpreset p{presets[n].name, {}};
        eachpresetvalue(presets[n], table, [&p](size_t i, float value) {
            p.values.push_back({static_cast<int>(i), value});
        });
        list.push_back(p);
    }
    return list;
}

class effecteditor : public DISTRHO::UI {
public:
    // rows of table indices; graphheight in base units below the controls.
    effecteditor(const std::vector<parameter>& table, std::vector<std::vector<int>> rows,
                 std::vector<editorpreset> presets, float graphheight);

protected:
    // Draws the graph in the rectangle (base units); the values are those shown.
    virtual void drawgraph(float x, float y, float w, float h) = 0;
    // The values changed: the graph's data is to be measured again (on the editor's thread).
    virtual void remeasure() = 0;

    // The graph's dark panel over the rectangle but for a caption's line below it; its height.
    float graphpanel(float x, float y, float w, float h);

    const std::vector<double>& current() const { return doubles; }
    std::string valuestring(int index, double v) const;

    void parameterChanged(uint32_t index, float value) override;
    void programLoaded(uint32_t index) override;
    void onNanoDisplay() override;
    bool onMouse(const MouseEvent& ev) override;
    bool onMotion(const MotionEvent& ev) override;
    bool onScroll(const ScrollEvent& ev) override;
    bool onKeyboard(const KeyboardEvent& ev) override;
    void uiIdle() override;

    static constexpr float cellw = 150, cellh = 44, pad = 8, top = 34;

private:
    struct cell {
        int index;
        float x, y, w, h;
    };
    // What a press on a dropped-down list chooses from: a choice's items, or the presets.
    struct droplist {
        int index = -2; // a parameter, -1 the presets, -2 none open
        float x = 0, y = 0, w = 0;
        std::vector<std::string> items;
    };

    int cellat(float x, float y) const;
    float snapped(int index, double v) const;
    void change(int index, float v); // one whole gesture
    void set(int index, float v); // inside a gesture
    void choosepreset(size_t n);
    void drawcell(const cell& c);
    void drawdrop();
    bool dropclick(float x, float y);

    const std::vector<parameter>& table;
    std::vector<cell> cells;
    std::vector<editorpreset> presets;
    std::vector<float> values;
    std::vector<double> doubles;
    float basew, baseh;
    float graphy;
    bool dirty = true;

    int dragging = -1;
    float dragfrom = 0, dragvalue = 0;
    int lastpress = -1;
    uint lastpresstime = 0;
    int typing = -1; // the control a typed value goes to
    std::string typed;
    droplist drop;
    int presetshown = -1;
};

END_NAMESPACE_DISTRHO
