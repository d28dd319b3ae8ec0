/*
 * Builds the set of LV2 features handed to a plug-in and the callbacks behind them. The
 * constructor fills the option and feature arrays; checkrequired() then compares them with what
 * the plug-in requires, and after instantiation attach() connects the worker and
 * loaddefaultstate() fills the control values. One uridtable serves the map, the log, the options
 * and the state restore, so an id means the same URI in each. Worker requests run at once through
 * schedulework(), respond() queues the answers, and deliver() hands them back.
 */
#include "bench/lv2bench/features.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/parameters/parameters.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "bench/lv2bench/options.h"

// The id is the table's size after the append, so the first URI gets 1 and sits at uris[0]. A URI
// seen before gets its old id back, and entries are not removed, so ids stay valid for the table's
// life.
LV2_URID uridtable::map(const char* uri)
{
    auto found = ids.find(uri);
    if (found != ids.end())
        return found->second;
    uris.push_back(uri);
    const LV2_URID id = static_cast<LV2_URID>(uris.size());
    ids.emplace(uri, id);
    return id;
}

const char* uridtable::unmap(LV2_URID id) const
{
    // Id 0 and ids not yet handed out give null; id 3 reads uris[2].
    return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr;
}

void worker::deliver()
{
    if (!iface)
        return;
    size_t at = 0;
    // The bound is read again on each pass, so a response queued from inside work_response() is
    // delivered in this same call.
    while (at < used) {
        uint32_t size;
        // Records are packed without padding, so a size may lie unaligned: after a 5-byte response
        // the next one starts at offset 9. Hence the copy instead of a cast.
        std::memcpy(&size, responses.data() + at, sizeof size);
        at += sizeof size;
        iface->work_response(plugin, size, responses.data() + at);
        at += size;
    }
    used = 0;
    // This callback is optional in the worker interface, and it is called even when no responses
    // were waiting.
    if (iface->end_run)
        iface->end_run(plugin);
}

namespace {

LV2_URID mapuri(LV2_URID_Map_Handle handle, const char* uri) { return static_cast<uridtable*>(handle)->map(uri); }

const char* unmapuri(LV2_URID_Unmap_Handle handle, LV2_URID id) { return static_cast<uridtable*>(handle)->unmap(id); }

int logvprintf(LV2_Log_Handle handle, LV2_URID type, const char* format, va_list args)
{
    // Trace messages are dropped and count as zero characters written; other types go to stderr.
    if (type == static_cast<uridtable*>(handle)->map(LV2_LOG__Trace))
        return 0;
    std::fputs("plug-in: ", stderr);
    return std::vfprintf(stderr, format, args);
}

int logprintf(LV2_Log_Handle handle, LV2_URID type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = logvprintf(handle, type, format, args);
    va_end(args);
    return written;
}

LV2_Worker_Status respond(LV2_Worker_Respond_Handle handle, uint32_t size, const void* data)
{
    auto* work = static_cast<worker*>(handle);
    // A response is queued whole or not at all. With its 4-byte size, a 12-byte response moves
    // `used` from 0 to 16. The buffer isn't grown here, so a full one is reported to the plug-in.
    if (work->used + sizeof size + size > work->responses.size())
        return LV2_WORKER_ERR_NO_SPACE;
    std::memcpy(work->responses.data() + work->used, &size, sizeof size);
    std::memcpy(work->responses.data() + work->used + sizeof size, data, size);
    work->used += sizeof size + size;
    return LV2_WORKER_SUCCESS;
}

LV2_Worker_Status schedulework(LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data)
{
    auto* work = static_cast<worker*>(handle);
    // The interface is null until attach(), so work requested during instantiation is refused, as
    // it is for a plug-in without a worker interface.
    if (!work->iface)
        return LV2_WORKER_ERR_UNKNOWN;
    return work->iface->work(work->plugin, respond, work, size, data);
}

// The default state's port values, as lilv hands them over.
struct setter {
    portlist* ports;
    uridtable* urids;
};

// lilv calls this once per port value in the state. Only control inputs with a matching symbol are
// written; a value of another type or size leaves the port as it was. An Int of 3 becomes 3.0f.
void setportvalue(const char* symbol, void* data, const void* value, uint32_t size, uint32_t type)
{
    auto* set = static_cast<setter*>(data);
    std::vector<port>& ports = set->ports->ports;
    for (size_t i = 0; i < ports.size(); i++) {
        if (ports[i].symbol != symbol || ports[i].type != kind::controlin)
            continue;
        float& target = set->ports->values[i];
        if (type == set->urids->map(LV2_ATOM__Float) && size == sizeof(float)) {
            std::memcpy(&target, value, sizeof(float));
        } else if (type == set->urids->map(LV2_ATOM__Double) && size == sizeof(double)) {
            double v;
            std::memcpy(&v, value, sizeof v);
            target = static_cast<float>(v);
        } else if (type == set->urids->map(LV2_ATOM__Int) && size == sizeof(int32_t)) {
            int32_t v;
            std::memcpy(&v, value, sizeof v);
            target = static_cast<float>(v);
        }
    }
}

// Features that need no data from a host: run() is called with separate output buffers.
const char* understood[] = {LV2_CORE__isLive, LV2_CORE__inPlaceBroken, LV2_CORE__hardRTCapable};

} // namespace

// The feature structs keep pointers to this object's own members, which is why it can't be copied
// and must outlive the instance.
hostfeatures::hostfeatures(uint32_t block, uint32_t atomsize, double rate)
    : map{&urids, mapuri}
    , unmap{&urids, unmapuri}
    , logfeature{&urids, logprintf, logvprintf}
    , schedule{&work, schedulework}
    , blocklength(static_cast<int32_t>(block))
    , sequencesize(static_cast<int32_t>(atomsize))
    , samplerate(static_cast<float>(rate))
{
    const LV2_URID intid = urids.map(LV2_ATOM__Int), floatid = urids.map(LV2_ATOM__Float);
    auto option = [&](const char* key, uint32_t size, LV2_URID type, const void* value) {
        optionlist.push_back({LV2_OPTIONS_INSTANCE, 0, urids.map(key), size, type, value});
    };
    // All three lengths point to one field, as minimum, maximum and nominal are equal here.
    option(LV2_BUF_SIZE__minBlockLength, sizeof(int32_t), intid, &blocklength);
    option(LV2_BUF_SIZE__maxBlockLength, sizeof(int32_t), intid, &blocklength);
    option(LV2_BUF_SIZE__nominalBlockLength, sizeof(int32_t), intid, &blocklength);
    option(LV2_BUF_SIZE__sequenceSize, sizeof(int32_t), intid, &sequencesize);
    option(LV2_PARAMETERS__sampleRate, sizeof(float), floatid, &samplerate);
    // An entry with key 0 and a null value ends the options array.
    optionlist.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});

    // Every run() gets exactly `block` frames, which makes the block length fixed.
    offered = {
        {LV2_URID__map, &map},
        {LV2_URID__unmap, &unmap},
        {LV2_OPTIONS__options, optionlist.data()},
        {LV2_BUF_SIZE__boundedBlockLength, nullptr},
        {LV2_BUF_SIZE__fixedBlockLength, nullptr},
        {LV2_WORKER__schedule, &schedule},
        {LV2_LOG__log, &logfeature},
        {LV2_STATE__loadDefaultState, nullptr},
    };
    // A power of two shares no bits with its predecessor: 1024 & 1023 is 0, while 1000 & 999 is
    // 992.
    if ((block & (block - 1)) == 0)
        offered.push_back({LV2_BUF_SIZE__powerOf2BlockLength, nullptr});
    // The pointers go into `offered`, so this must follow its last push_back, which could move the
    // elements.
    for (const LV2_Feature& f : offered)
        list.push_back(&f);
    list.push_back(nullptr);
}

void hostfeatures::checkrequired(const LilvPlugin* plugin, const std::string& uri) const
{
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    LILV_FOREACH(nodes, it, required)
    {
        const std::string feature = lilv_node_as_uri(lilv_nodes_get(required, it));
        // A requirement is met either by an offered feature or by one in `understood`, which is
        // accepted though it isn't passed to the plug-in.
        const bool known
            = std::any_of(offered.begin(), offered.end(), [&](const LV2_Feature& f) { return feature == f.URI; })
            || std::any_of(std::begin(understood), std::end(understood), [&](const char* f) { return feature == f; });
        if (!known)
            fail(3, "%s requires %s, which this host does not offer", uri.c_str(), feature.c_str());
    }
    lilv_nodes_free(required);
}

void hostfeatures::attach(LilvInstance* instance)
{
    work.plugin = lilv_instance_get_handle(instance);
    work.iface
        = static_cast<const LV2_Worker_Interface*>(lilv_instance_get_extension_data(instance, LV2_WORKER__interface));
}

void hostfeatures::loaddefaultstate(LilvWorld* world, const LilvPlugin* plugin, const LilvNode* uri,
                                    LilvInstance* instance, portlist& ports)
{
    LilvNode* loaddefault = lilv_new_uri(world, LV2_STATE__loadDefaultState);
    if (lilv_plugin_has_feature(plugin, loaddefault)) {
        // The result is null when the world holds no state for this URI; the port values then stay
        // as they were. Passing the host's own map makes the type ids in the state comparable with
        // those setportvalue() looks up.
        if (LilvState* state = lilv_state_new_from_world(world, &map, uri)) {
            setter set = {&ports, &urids};
            lilv_state_restore(state, instance, setportvalue, &set, 0, list.data());
            lilv_state_free(state);
        }
    }
    lilv_node_free(loaddefault);
}
