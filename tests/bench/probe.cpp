// A stereo gain that checks the host's side of the contract lv2bench offers: it will not
// instantiate without urid:map, the block-length options and a worker, it reads the empty event
// sequence it is given, and it asks the worker for a little work every block. When any of that
// goes wrong its output turns to NaN, which lv2bench reports as a failed run.
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// The host names ports by number, so the order here is the numbering: inleft is 0, events is 5.
// Reordering the names renumbers the ports.
enum { inleft, inright, outleft, outright, gainport, events, portcount };

// Buffers and the scheduler belong to the host; only the struct itself is allocated here.
struct probe {
    const float* in[2] = {};
    float* out[2] = {};
    const float* gain = nullptr;
    const LV2_Atom_Sequence* events = nullptr;
    LV2_Worker_Schedule* schedule = nullptr;
    LV2_URID sequence = 0;
    int32_t maxblock = 0;
    // Requests sent and answers received. The first block sends token 0 and makes asked 1; its
    // answer must carry 0 and makes answered 1, so the two are equal again before the next block.
    uint32_t asked = 0, answered = 0;
    // Never reset: one failure turns that block and every later one into NaN.
    bool broken = false;
};

LV2_Handle instantiate(const LV2_Descriptor*, double, const char*, const LV2_Feature* const* features)
{
    LV2_URID_Map* map = nullptr;
    const LV2_Options_Option* options = nullptr;
    LV2_Worker_Schedule* schedule = nullptr;
    for (int i = 0; features && features[i]; i++) {
        if (!std::strcmp(features[i]->URI, LV2_URID__map))
            map = static_cast<LV2_URID_Map*>(features[i]->data);
        else if (!std::strcmp(features[i]->URI, LV2_OPTIONS__options))
            options = static_cast<const LV2_Options_Option*>(features[i]->data);
        else if (!std::strcmp(features[i]->URI, LV2_WORKER__schedule))
            schedule = static_cast<LV2_Worker_Schedule*>(features[i]->data);
    }
    if (!map || !options || !schedule)
        return nullptr;
    // Memory exhaustion becomes a null handle, not an exception thrown through the host's C
    // interface.
    auto* self = new (std::nothrow) probe;
    if (!self)
        return nullptr;
    self->schedule = schedule;
    self->sequence = map->map(map->handle, LV2_ATOM__Sequence);
    LV2_URID maxblock = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
    LV2_URID intid = map->map(map->handle, LV2_ATOM__Int);
    // An entry with key 0 ends the list. The type is compared before the value is read as an
    // int32_t.
    for (const LV2_Options_Option* o = options; o->key; o++)
        if (o->key == maxblock && o->type == intid)
            self->maxblock = *static_cast<const int32_t*>(o->value);
    // Still 0 when the option is absent or not an Int. The host gets no handle then and so cannot
    // call cleanup, hence the delete here.
    if (self->maxblock <= 0) {
        delete self;
        return nullptr;
    }
    return self;
}

void connect(LV2_Handle handle, uint32_t port, void* data)
{
    auto* self = static_cast<probe*>(handle);
    switch (port) {
    case inleft: self->in[0] = static_cast<const float*>(data); break;
    case inright: self->in[1] = static_cast<const float*>(data); break;
    case outleft: self->out[0] = static_cast<float*>(data); break;
    case outright: self->out[1] = static_cast<float*>(data); break;
    case gainport: self->gain = static_cast<const float*>(data); break;
    // The case label is the enumerator; the member of the same name is reached only through self.
    case events: self->events = static_cast<const LV2_Atom_Sequence*>(data); break;
    }
}

void run(LV2_Handle handle, uint32_t frames)
{
    auto* self = static_cast<probe*>(handle);
    // Every request made in the previous block must have been answered by now.
    if (self->answered != self->asked || static_cast<int32_t>(frames) > self->maxblock || !self->events
        || self->events->atom.type != self->sequence)
        self->broken = true;
    uint32_t token = self->asked++;
    if (self->schedule->schedule_work(self->schedule->handle, sizeof token, &token) != LV2_WORKER_SUCCESS)
        self->broken = true;
    // Once broken, the gain port is not read, and NaN times any sample is NaN, so even silent
    // input shows the failure.
    float g = self->broken ? NAN : *self->gain;
    for (int c = 0; c < 2; c++)
        for (uint32_t i = 0; i < frames; i++)
            self->out[c][i] = self->in[c][i] * g;
}

// Sends the token back unchanged and touches no instance state, so it shares nothing with run.
LV2_Worker_Status work(LV2_Handle, LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle, uint32_t size,
                       const void* data)
{
    return respond(handle, size, data);
}

LV2_Worker_Status response(LV2_Handle handle, uint32_t size, const void* data)
{
    auto* self = static_cast<probe*>(handle);
    uint32_t token;
    // answered stays behind asked here, so the next run sets broken.
    if (size != sizeof token)
        return LV2_WORKER_ERR_UNKNOWN;
    // Copied bytewise, since data need not be aligned for a uint32_t.
    std::memcpy(&token, data, sizeof token);
    // Answers must come in the order of the requests: token 2 while answered is 1 means one was
    // lost or overtaken.
    if (token != self->answered)
        self->broken = true;
    self->answered++;
    return LV2_WORKER_SUCCESS;
}

const void* extension(const char* uri)
{
    // Static, because the host keeps using the returned pointer after the call.
    static const LV2_Worker_Interface worker = {work, response, nullptr};
    return std::strcmp(uri, LV2_WORKER__interface) ? nullptr : &worker;
}

void cleanup(LV2_Handle handle) { delete static_cast<probe*>(handle); }

// The two nulls are activate and deactivate: nothing needs resetting between runs.
const LV2_Descriptor descriptor
    = {"urn:velplugins:test:benchprobe", instantiate, connect, nullptr, run, nullptr, cleanup, extension};

} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) { return index == 0 ? &descriptor : nullptr; }
