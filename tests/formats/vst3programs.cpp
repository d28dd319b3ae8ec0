// The VST3 class and its programs: the class id is the one sessions know the plug-in by, in
// every version, with its name, vendor and categories; the program list parameter names the factory presets as the preset files are
// named, and choosing one through the edit controller (as a host's program menu does) gives
// every parameter the preset's value. Built once per effect, with its table of presets (the
// header the LV2 presets come from too) and its parameter table.
//   vst3programs SHAREDOBJECT CLASSID SUBCATEGORIES
//   (the class id in 32 hexadecimal digits, as hosts write it; the categories as "Fx|EQ")
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/formats/vst3host.h"

#if VELBRIN
#include "equalizer/description.h"
#include "formats/velbrin/presets.h"
#define presets velbrinpresets
#define presetcount velbrinpresetcount
const std::vector<parameter>& table = eqparameters();
#else
#include "echo/description.h"
#include "formats/velmora/presets.h"
#define presets velmorapresets
#define presetcount velmorapresetcount
const std::vector<parameter>& table = echopluginparameters();
#endif

namespace {

std::string text(const int16_t* s)
{
    std::string out;
    for (; *s != 0; ++s)
        out += static_cast<char>(*s);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: vst3programs SHAREDOBJECT CLASSID SUBCATEGORIES VERSION\n");
        return 2;
    }
    v3_plugin_factory** factory = vst3host::factory(argv[1], "vst3programs");
    v3_class_info info;
    if (factory == nullptr || v3_cpp_obj(factory)->get_class_info(factory, 0, &info) != V3_OK) {
        std::fprintf(stderr, "vst3programs: no class in %s\n", argv[1]);
        return 1;
    }
    const vst3host::instance plugin = vst3host::make(factory, info);
    v3_edit_controller** controller = plugin.controller;
    if (!plugin.made()) {
        std::fprintf(stderr, "vst3programs: could not make the component\n");
        return 1;
    }

    char classid[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(classid + 2 * i, 3, "%02X", static_cast<unsigned char>(info.class_id[i]));
    if (std::strcmp(classid, argv[2]) != 0) {
        std::fprintf(stderr, "vst3programs: class id %s, sessions know %s\n", classid, argv[2]);
        return 1;
    }

    v3_plugin_factory_2** factory2 = nullptr;
    v3_class_info_2 info2{};
    if (v3_cpp_obj_query_interface(factory, v3_plugin_factory_2_iid, &factory2) != V3_OK
        || v3_cpp_obj(factory2)->get_class_info_2(factory2, 0, &info2) != V3_OK) {
        std::fprintf(stderr, "vst3programs: no class information\n");
        return 1;
    }
    // The class is named as its bundle's shared object is: velmora.so holds "velmora".
    std::string name = std::strrchr(argv[1], '/') ? std::strrchr(argv[1], '/') + 1 : argv[1];
    name = name.substr(0, name.rfind(".so"));
    if (std::strcmp(info2.sub_categories, argv[3]) != 0 || std::strcmp(info2.vendor, "velplugins") != 0
        || name != info2.name || std::strcmp(info2.version, argv[4]) != 0) {
        std::fprintf(stderr,
                     "vst3programs: class \"%s\" %s of \"%s\" in \"%s\", expected %s %s of velplugins in \"%s\"\n",
                     info2.name, info2.version, info2.vendor, info2.sub_categories, name.c_str(), argv[4], argv[3]);
        return 1;
    }

    // The program list parameter, the bypass the host's own switch drives, and the plug-in's
    // own parameters in the table's order.
    v3_param_info program{};
    bool found = false;
    int bypasses = 0;
    double bypassdefault = 0.0, bypassfresh = 0.0;
    std::vector<v3_param_id> ids;
    for (int32_t i = 0, n = v3_cpp_obj(controller)->get_parameter_count(controller); i < n; ++i) {
        v3_param_info p;
        if (v3_cpp_obj(controller)->get_parameter_info(controller, i, &p) != V3_OK)
            continue;
        if (p.flags & V3_PARAM_PROGRAM_CHANGE) {
            program = p;
            found = true;
        } else if (p.flags & V3_PARAM_IS_BYPASS) {
            bypasses += p.step_count == 1 && (p.flags & V3_PARAM_CAN_AUTOMATE) ? 1 : 100;
            bypassdefault = p.default_normalised_value;
            bypassfresh = v3_cpp_obj(controller)->get_parameter_normalised(controller, p.param_id);
        } else if ((p.flags & (V3_PARAM_IS_HIDDEN | V3_PARAM_READ_ONLY)) == 0) {
            ids.push_back(p.param_id);
        }
    }
    int failures = 0;
    if (!found || program.step_count + 1 != static_cast<int32_t>(presetcount) || ids.size() != table.size()) {
        std::fprintf(stderr,
                     "vst3programs: %s programs, %d of them, %zu parameters (expected %u programs, %zu parameters)\n",
                     found ? "a list of" : "no", program.step_count + 1, ids.size(), presetcount, table.size());
        return 1;
    }
    if (bypasses != 1) {
        std::fprintf(stderr, "vst3programs: %s, expected one automatable on-off bypass parameter\n",
                     bypasses == 0 ? "no bypass parameter" : "a bypass parameter of the wrong kind or more than one");
        return 1;
    }
    // A host sets its switch to the default it is told and sends only a change from there: a
    // default other than the fresh instance's "off" would leave the host's first bypass unheard.
    if (bypassdefault != 0.0 || bypassfresh != 0.0) {
        std::fprintf(
            stderr,
            "vst3programs: the bypass parameter's default is %g and a fresh instance's value %g, expected 0 (off)\n",
            bypassdefault, bypassfresh);
        ++failures;
    }
    for (uint32_t k = 0; k < presetcount; ++k) {
        const double normalised = presetcount > 1 ? static_cast<double>(k) / (presetcount - 1) : 0.0;
        int16_t name[128] = {};
        v3_cpp_obj(controller)->get_parameter_string_for_value(controller, program.param_id, normalised, name);
        if (text(name) != presets[k].name) {
            std::fprintf(stderr, "vst3programs: program %u is \"%s\", the preset file \"%s\"\n", k, text(name).c_str(),
                         presets[k].name);
            ++failures;
        }
        // Every parameter away from the preset's value first; one the preset does not name (the
        // plug-in's own, beside the DLL's) goes back to its default.
        for (v3_param_id id : ids)
            v3_cpp_obj(controller)->set_parameter_normalised(controller, id, 0.5);
        v3_cpp_obj(controller)->set_parameter_normalised(controller, program.param_id, normalised);
        for (size_t i = 0; i < table.size(); ++i) {
            bool named = false;
            for (uint32_t v = 0; v < presets[k].count; ++v)
                named = named || presets[k].values[v].symbol == std::string(table[i].symbol);
            const double plain
                = v3_cpp_obj(controller)
                      ->normalised_parameter_to_plain(
                          controller, ids[i], v3_cpp_obj(controller)->get_parameter_normalised(controller, ids[i]));
            if (!named && std::fabs(plain - table[i].filedefault) > 1e-6) {
                std::fprintf(stderr, "vst3programs: %s: %s is %g, not its default %g\n", presets[k].name,
                             table[i].symbol, plain, table[i].filedefault);
                ++failures;
            }
        }
        for (uint32_t v = 0; v < presets[k].count; ++v) {
            size_t i = 0;
            while (i < table.size() && presets[k].values[v].symbol != std::string(table[i].symbol))
                ++i;
            if (i == table.size())
                continue;
            const double plain
                = v3_cpp_obj(controller)
                      ->normalised_parameter_to_plain(
                          controller, ids[i], v3_cpp_obj(controller)->get_parameter_normalised(controller, ids[i]));
            if (std::fabs(plain - presets[k].values[v].value) > 1e-6) {
                std::fprintf(stderr, "vst3programs: %s: %s is %g, the preset says %g\n", presets[k].name,
                             table[i].symbol, plain, static_cast<double>(presets[k].values[v].value));
                ++failures;
            }
        }
    }
    if (failures == 0)
        std::printf("vst3programs: %s: %u programs named and set as the presets\n", info.name, presetcount);
    return failures == 0 ? 0 : 1;
}
