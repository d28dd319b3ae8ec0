// lv2bench: times one LV2 plug-in the way a block host runs it, in memory.
//
// The benchmarks' signal (bench/signal.h) goes through the plug-in in blocks of 1024 frames.
// Each run is timed whole and given in ns per channel sample (time / (frames x 2)); the median
// of several runs is printed beside the host's own bypass cost, a run that copies the input to
// the output in the same blocks, so that the plug-in's own cost is the run less the bypass.
// Bypass and plug-in runs alternate, so that both meet the same state of the machine.
//
// lilv's own lv2apply offers a plug-in no host features and calls it one frame at a time; this
// host offers what plug-ins commonly require (features.h), atom sequences on atom ports, and
// dummy buffers elsewhere.
//
//   options.h   the command line
//   ports.h     the plug-in's ports, the controls set and swept
//   features.h  the host features
//   runs.h      the timed runs
//   report.h    what is printed
#include <lilv/lilv.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "bench/lv2bench/features.h"
#include "bench/lv2bench/options.h"
#include "bench/lv2bench/ports.h"
#include "bench/lv2bench/report.h"
#include "bench/lv2bench/runs.h"

namespace {

bool isdir(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isfile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A bundle given by its folder is loaded alone; a folder of bundles goes in front of LV2_PATH.
void addpath(LilvWorld* world, const std::string& dir)
{
    if (!isdir(dir))
        fail(1, "--lv2-path %s: no such folder", dir.c_str());
    // lilv takes absolute folders only.
    char* real = realpath(dir.c_str(), nullptr);
    std::string path = real;
    std::free(real);
    if (isfile(path + "/manifest.ttl")) {
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, (path + "/").c_str());
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        return;
    }
    const char* old = std::getenv("LV2_PATH");
    const std::string rest = old && *old ? old : "~/.lv2:/usr/local/lib/lv2:/usr/lib/lv2";
    path += ":" + rest;
    setenv("LV2_PATH", path.c_str(), 1);
}

// "symbol=value ... sweep SYMBOL=A:B", as the report names the settings.
std::string settingstext(const options& o)
{
    std::string settings;
    for (const std::string& a : o.assignments)
        settings += (settings.empty() ? "" : " ") + a;
    if (!o.sweep.empty())
        settings += (settings.empty() ? "" : " ") + std::string("sweep ") + o.sweep;
    return settings;
}

} // namespace

int main(int argc, char** argv)
{
    const options o = readoptions(argc, argv);

    LilvWorld* world = lilv_world_new();
    for (auto it = o.paths.rbegin(); it != o.paths.rend(); ++it)
        addpath(world, *it);
    lilv_world_load_all(world);
    LilvNode* urinode = lilv_new_uri(world, o.uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), urinode);
    if (!plugin)
        fail(3, "%s: no such plug-in in LV2_PATH", o.uri.c_str());
    LilvNode* pluginname = lilv_plugin_get_name(plugin);
    const std::string name = pluginname ? lilv_node_as_string(pluginname) : o.uri;
    lilv_node_free(pluginname);

    portlist ports = readports(world, plugin);
    if (o.list) {
        listports(plugin, o.uri, name, ports);
        return 0;
    }
    // The command line's values, set over the default state once that is loaded.
    const auto chosen = chosenvalues(ports, o.assignments, o.uri);
    const sweep moved = readsweep(ports, o.sweep);

    hostfeatures host(o.block, ports.atomsize, o.rate);
    host.checkrequired(plugin, o.uri);
    LilvInstance* instance = lilv_plugin_instantiate(plugin, o.rate, host.list.data());
    if (!instance)
        fail(3, "%s: instantiate failed", o.uri.c_str());
    host.attach(instance);
    host.loaddefaultstate(world, plugin, urinode, instance, ports);
    for (auto [index, v] : chosen)
        ports.values[index] = v;

    blockrunner runner(o, ports, instance, host.work, host.urids, moved);
    lilv_instance_activate(instance);
    const timings t = runner.time();
    const outputcheck made = checkoutput(runner);
    report(o, name, settingstext(o), runner, t, made);
    if (o.showoutputs)
        reportoutputs(ports);

    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
    lilv_node_free(urinode);
    lilv_world_free(world);

    if (!made.finite)
        fail(3, "the output is not finite");
    if (!made.sound && !o.allowsilence)
        fail(3, "the output is all zero (--allow-silence if that is expected)");
    return 0;
}
