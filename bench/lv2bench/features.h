// The host features lv2bench offers, which plug-ins commonly require and lilv's own lv2apply
// does not offer: urid:map and unmap, options (the block lengths, the sample rate, the
// sequence size) with buf-size's bounded and fixed block lengths, a worker that does its work
// at once and answers after run(), log, and the plug-in's default state.
#pragma once
#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/lv2bench/ports.h"

// urid:map and unmap over one table; ids start at 1, as 0 means "none".
struct uridtable {
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;

    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID id) const;
};

// The worker does the work inside schedule_work, on the audio thread; the responses wait until
// run() returns, as the worker's contract has them delivered after the run that asked.
struct worker {
    const LV2_Worker_Interface* iface = nullptr;
    LV2_Handle plugin = nullptr;
    std::vector<uint8_t> responses = std::vector<uint8_t>(1 << 20); // each: its size, its bytes
    size_t used = 0;

    void deliver();
};

// Everything the features point to, in one place that does not move: made once, before the
// instance, and kept until it is freed.
struct hostfeatures {
    uridtable urids;
    LV2_URID_Map map;
    LV2_URID_Unmap unmap;
    LV2_Log_Log logfeature;
    worker work;
    LV2_Worker_Schedule schedule;
    int32_t blocklength, sequencesize;
    float samplerate;
    std::vector<LV2_Options_Option> optionlist;
    std::vector<LV2_Feature> offered;
    std::vector<const LV2_Feature*> list; // null-terminated, for instantiate and state restore

    hostfeatures(uint32_t block, uint32_t atomsize, double rate);
    hostfeatures(const hostfeatures&) = delete;
    hostfeatures& operator=(const hostfeatures&) = delete;

    // The end of the program when the plug-in requires a feature this host does not offer.
    void checkrequired(const LilvPlugin* plugin, const std::string& uri) const;
    // Once instantiated: the plug-in's worker interface, if any.
    void attach(LilvInstance* instance);
    // The plug-in's default state, if it asks for it, into the port values.
    void loaddefaultstate(LilvWorld* world, const LilvPlugin* plugin, const LilvNode* uri, LilvInstance* instance,
                          portlist& ports);
};
