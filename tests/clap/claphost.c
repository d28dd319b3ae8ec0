/* A small CLAP host, for what the plug-ins must do in any CLAP host:
     claphost list PLUGIN                     the descriptor and every parameter with its list
     claphost render PLUGIN IN OUT PARAMS [BLOCK]
                                              IN through the plug-in, set as PARAMS says (lines
                                              symbol=value, as makesettings --params prints)
     claphost state PLUGIN IN PARAMS          saves through short writes, restores through
                                              short reads into a new instance: same values,
                                              same sound
     claphost hostile PLUGIN IN PARAMS        blocks beyond the maximum, no activation,
                                              rates not served, non-finite values,
                                              unknown parameter ids
   A parameter's symbol is its CLAP module (DPF's symbol). Exit 0 when all is well, 1 on a
   finding, 2 on a usage or file error. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "clap/entry.h"
#include "clap/plugin-factory.h"
#include "clap/process.h"
#include "clap/ext/params.h"
#include "clap/ext/state.h"
#include "clap/ext/latency.h"
#include "tests/clap/wav.h"

#define maxparams 64

static int findings = 0;

static void finding(const char* what, const char* detail)
{
    printf("FAIL: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
    ++findings;
}

/* The host side: no extensions of its own, as the plainest host. */
static const void* host_extension(const clap_host_t* h, const char* id)
{
    (void)h, (void)id;
    return NULL;
}
static void host_nothing(const clap_host_t* h) { (void)h; }
static const clap_host_t host = {CLAP_VERSION_INIT, NULL,         "claphost",   "velplugins", "", "1",
                                 host_extension,    host_nothing, host_nothing, host_nothing};

static const clap_plugin_entry_t* entry;
static const clap_plugin_factory_t* factory;
static const clap_plugin_descriptor_t* descriptor;

static int load(const char* path)
{
#ifdef _WIN32
    HMODULE m = LoadLibraryA(path);
    void* e = m ? (void*)GetProcAddress(m, "clap_entry") : NULL;
#else
    void* m = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    void* e = m ? dlsym(m, "clap_entry") : NULL;
#endif
    if (e == NULL) {
        fprintf(stderr, "claphost: %s has no clap_entry\n", path);
        return 0;
    }
    entry = e;
    if (!entry->init(path)) {
        fprintf(stderr, "claphost: %s refused init\n", path);
        return 0;
    }
    factory = entry->get_factory(CLAP_PLUGIN_FACTORY_ID);
    if (factory == NULL || factory->get_plugin_count(factory) != 1) {
        fprintf(stderr, "claphost: %s offers no single plug-in\n", path);
        return 0;
    }
    descriptor = factory->get_plugin_descriptor(factory, 0);
    return descriptor != NULL;
}

static const clap_plugin_t* create(void)
{
    const clap_plugin_t* p = factory->create_plugin(factory, &host, descriptor->id);
    if (p == NULL || !p->init(p)) {
        fprintf(stderr, "claphost: no instance of %s\n", descriptor->id);
        exit(2);
    }
    return p;
}

static const clap_plugin_params_t* params(const clap_plugin_t* p)
{
    const clap_plugin_params_t* e = p->get_extension(p, CLAP_EXT_PARAMS);
    if (e == NULL) {
        fprintf(stderr, "claphost: no parameters extension\n");
        exit(2);
    }
    return e;
}

/* Parameter events, in the host's order. */
typedef struct {
    clap_event_param_value_t events[maxparams * 2];
    uint32_t count;
} eventlist;

static uint32_t events_size(const clap_input_events_t* l) { return ((const eventlist*)l->ctx)->count; }
static const clap_event_header_t* events_get(const clap_input_events_t* l, uint32_t i)
{
    return &((const eventlist*)l->ctx)->events[i].header;
}
static bool events_push(const clap_output_events_t* l, const clap_event_header_t* e)
{
    (void)l, (void)e;
    return true;
}

static void addevent(eventlist* l, clap_id id, double value)
{
    clap_event_param_value_t* e = &l->events[l->count++];
    memset(e, 0, sizeof *e);
    e->header.size = sizeof *e;
    e->header.type = CLAP_EVENT_PARAM_VALUE;
    e->header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    e->param_id = id;
    e->note_id = -1, e->port_index = -1, e->channel = -1, e->key = -1;
    e->value = value;
}

/* The settings of a PARAMS file as events, by symbol. */
static int readparams(const clap_plugin_t* p, const char* path, eventlist* l)
{
    const clap_plugin_params_t* ps = params(p);
    FILE* f = fopen(path, "r");
    if (f == NULL) {
        fprintf(stderr, "claphost: cannot open %s\n", path);
        return 0;
    }
    char line[256];
    l->count = 0;
    while (fgets(line, sizeof line, f) != NULL) {
        char* eq = strchr(line, '=');
        if (eq == NULL)
            continue;
        *eq = '\0';
        uint32_t i, n = ps->count(p);
        clap_param_info_t info;
        for (i = 0; i < n; ++i)
            if (ps->get_info(p, i, &info) && strcmp(info.module, line) == 0)
                break;
        if (i == n || l->count == maxparams) {
            fprintf(stderr, "claphost: no parameter %s\n", line);
            fclose(f);
            return 0;
        }
        addevent(l, info.id, strtod(eq + 1, NULL));
    }
    fclose(f);
    return 1;
}

/* Runs frames of in (interleaved) through p into out, in blocks of block frames, the events
   given at the first block's start, with a transport that stands (as lv2render's does: a
   plug-in started by a rolling transport takes the host to have fed it ahead by its latency,
   as Ardour does, which a host of this size does not). */
static void run(const clap_plugin_t* p, const eventlist* first, const float* in, float* out, size_t frames,
                uint32_t block, int64_t* time)
{
    float* buf[4];
    for (int c = 0; c < 4; ++c)
        buf[c] = malloc(block * sizeof(float));
    eventlist none = {.count = 0};
    clap_input_events_t inevents = {NULL, events_size, events_get};
    clap_output_events_t outevents = {NULL, events_push};
    clap_event_transport_t transport;
    memset(&transport, 0, sizeof transport);
    transport.header.size = sizeof transport;
    transport.header.type = CLAP_EVENT_TRANSPORT;
    transport.flags = 0;
    for (size_t at = 0; at < frames; at += block) {
        uint32_t n = frames - at < block ? (uint32_t)(frames - at) : block;
        for (uint32_t i = 0; i < n; ++i)
            buf[0][i] = in[2 * (at + i)], buf[1][i] = in[2 * (at + i) + 1];
        clap_audio_buffer_t ain = {.data32 = buf, .channel_count = 2};
        clap_audio_buffer_t aout = {.data32 = buf + 2, .channel_count = 2};
        inevents.ctx = (void*)(at == 0 && first ? first : &none);
        clap_process_t pr = {*time, n, &transport, &ain, &aout, 1, 1, &inevents, &outevents};
        if (p->process(p, &pr) != CLAP_PROCESS_CONTINUE)
            finding("process", "did not continue");
        for (uint32_t i = 0; i < n; ++i)
            out[2 * (at + i)] = buf[2][i], out[2 * (at + i) + 1] = buf[3][i];
        *time += n;
    }
    for (int c = 0; c < 4; ++c)
        free(buf[c]);
}

/* A new active instance set as the events say, whose output is rendered. */
static float* render(const eventlist* l, const float* in, size_t frames, uint32_t block, uint32_t maxblock,
                     const clap_plugin_t** kept)
{
    const clap_plugin_t* p = create();
    if (!p->activate(p, 44100.0, 1, maxblock) || !p->start_processing(p))
        finding("activate", descriptor->id);
    float* out = malloc(frames * 2 * sizeof(float) + 1);
    int64_t time = 0;
    run(p, l, in, out, frames, block, &time);
    if (kept != NULL) {
        *kept = p;
    } else {
        p->stop_processing(p);
        p->deactivate(p);
        p->destroy(p);
    }
    return out;
}

static int same(const float* a, const float* b, size_t count) { return memcmp(a, b, count * sizeof(float)) == 0; }

static int allfinite(const float* a, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!isfinite(a[i]))
            return 0;
    return 1;
}

static int list(void)
{
    printf("id\t%s\nname\t%s\nvendor\t%s\nversion\t%s\nfeatures", descriptor->id, descriptor->name, descriptor->vendor,
           descriptor->version);
    for (const char* const* f = descriptor->features; *f != NULL; ++f)
        printf("\t%s", *f);
    printf("\n");
    const clap_plugin_t* p = create();
    const clap_plugin_params_t* ps = params(p);
    const clap_plugin_latency_t* latency = p->get_extension(p, CLAP_EXT_LATENCY);
    p->activate(p, 44100.0, 1, 512);
    printf("latency\t%u\n", latency ? latency->get(p) : 0);
    p->deactivate(p);
    for (uint32_t i = 0, n = ps->count(p); i < n; ++i) {
        clap_param_info_t info;
        if (!ps->get_info(p, i, &info) || info.id != i) {
            finding("get_info", NULL);
            continue;
        }
        /* symbol, name, range, default, stepped, then each step's text for a short list */
        printf("param\t%s\t%s\t%g\t%g\t%g\t%d\t", info.module, info.name, info.min_value, info.max_value,
               info.default_value, (info.flags & CLAP_PARAM_IS_STEPPED) != 0);
        if ((info.flags & CLAP_PARAM_IS_STEPPED) && info.max_value - info.min_value < 32) {
            for (double v = info.min_value; v <= info.max_value; v += 1) {
                char text[256];
                double back = -1;
                if (!ps->value_to_text(p, info.id, v, text, sizeof text))
                    text[0] = '\0';
                else if (!ps->text_to_value(p, info.id, text, &back) || back != v)
                    finding("text_to_value does not give value_to_text's value back", text);
                printf("%s%s", v > info.min_value ? "," : "", text);
            }
        }
        printf("\n");
    }
    p->destroy(p);
    return findings ? 1 : 0;
}

/* An output stream of the host's that takes at most `most` bytes a call. */
typedef struct {
    char* bytes;
    size_t size, capacity, most;
} memstream;

static int64_t mem_write(const clap_ostream_t* s, const void* buffer, uint64_t size)
{
    memstream* m = s->ctx;
    if (size > m->most)
        size = m->most;
    if (m->size + size > m->capacity) {
        m->capacity = 2 * (m->size + size);
        m->bytes = realloc(m->bytes, m->capacity);
    }
    memcpy(m->bytes + m->size, buffer, size);
    m->size += size;
    return (int64_t)size;
}

static int64_t mem_read(const clap_istream_t* s, void* buffer, uint64_t size)
{
    memstream* m = s->ctx;
    size_t left = m->capacity - m->size;
    if (size > m->most)
        size = m->most;
    if (size > left)
        size = left;
    memcpy(buffer, m->bytes + m->size, size);
    m->size += size;
    return (int64_t)size;
}

static int state(const float* in, size_t frames, const eventlist* l)
{
    /* The setting's sound, then that instance saved in chunks of 1, 7 and 4096 bytes. */
    const clap_plugin_t* saved;
    const size_t most[] = {1, 7, 4096};
    float* reference = render(l, in, frames, 512, 512, &saved);
    const clap_plugin_params_t* ps = params(saved);
    const clap_plugin_state_t* st = saved->get_extension(saved, CLAP_EXT_STATE);
    if (st == NULL) {
        finding("no state extension", NULL);
        return 1;
    }
    for (int w = 0; w < 3; ++w) {
        memstream m = {NULL, 0, 0, most[w]};
        clap_ostream_t out = {&m, mem_write};
        if (!st->save(saved, &out)) {
            finding("save", NULL);
            continue;
        }
        for (int r = 0; r < 3; ++r) {
            /* A new instance, restored before it is activated, as a host opens a session. */
            memstream back = {m.bytes, 0, m.size, most[r]};
            clap_istream_t is = {&back, mem_read};
            const clap_plugin_t* p = create();
            char what[64];
            snprintf(what, sizeof what, "writes of %zu, reads of %zu bytes", most[w], most[r]);
            if (!st->load(p, &is))
                finding("load", what);
            for (uint32_t i = 0, n = ps->count(saved); i < n; ++i) {
                double a = 0, b = 1;
                ps->get_value(saved, i, &a);
                ps->get_value(p, i, &b);
                if (a != b) {
                    char detail[160];
                    snprintf(detail, sizeof detail, "%s: parameter %u %.17g restored as %.17g", what, i, a, b);
                    finding("state", detail);
                }
            }
            float* restored = malloc(frames * 2 * sizeof(float) + 1);
            int64_t time = 0;
            if (!p->activate(p, 44100.0, 1, 512) || !p->start_processing(p))
                finding("activate", what);
            run(p, NULL, in, restored, frames, 512, &time);
            if (!same(reference, restored, frames * 2))
                finding("the restored instance sounds other than the saved one", what);
            free(restored);
            p->stop_processing(p);
            p->deactivate(p);
            p->destroy(p);
        }
        free(m.bytes);
    }
    free(reference);
    saved->stop_processing(saved);
    saved->deactivate(saved);
    saved->destroy(saved);
    if (findings == 0)
        printf("state: 9 round trips, every value and the sound kept\n");
    return findings ? 1 : 0;
}

static int hostile(const float* in, size_t frames, const eventlist* l)
{
    size_t n = frames * 2;
    float* reference = render(l, in, frames, 64, 64, NULL);

    /* Blocks of 4096 frames where the host announced at most 64: the same sound as 64s. */
    float* big = render(l, in, frames, 4096, 64, NULL);
    if (!same(reference, big, n))
        finding("blocks beyond the maximum", "the sound differs from the same host's blocks within it");
    free(big);

    /* Processed without activate and start_processing: it must neither crash nor make
       anything but finite sound. */
    const clap_plugin_t* p = create();
    float* out = malloc(n * sizeof(float) + 1);
    int64_t time = 0;
    run(p, l, in, out, frames, 256, &time);
    if (!allfinite(out, n))
        finding("process without activation", "output not finite");
    p->destroy(p);

    /* Rates the plug-in does not serve, or none, are refused at activation; the limits are
       served. */
    const struct {
        double rate;
        bool served;
    } rates[] = {{0.0, false},    {-44100.0, false}, {NAN, false},   {INFINITY, false},
                 {7999.0, false}, {384001.0, false}, {8000.0, true}, {384000.0, true}};
    for (size_t r = 0; r < sizeof rates / sizeof rates[0]; ++r) {
        const clap_plugin_t* a = create();
        const bool taken = a->activate(a, rates[r].rate, 1, 512);
        if (taken != rates[r].served) {
            char rate[64];
            snprintf(rate, sizeof rate, "%g", rates[r].rate);
            finding(taken ? "a rate not served was taken" : "a served rate was refused", rate);
        }
        if (taken)
            a->deactivate(a);
        a->destroy(a);
    }

    /* Non-finite values and ids it does not have, the setting's events after them: the
       setting's sound, every value finite. */
    const double bad[] = {NAN, INFINITY, -INFINITY, 1e300, -1e300};
    const clap_plugin_t* q = create();
    const clap_plugin_params_t* ps = params(q);
    uint32_t count = ps->count(q);
    q->destroy(q);
    for (int b = 0; b < 5; ++b) {
        eventlist hostile = {.count = 0};
        for (uint32_t i = 0; i < count && hostile.count < maxparams; ++i)
            addevent(&hostile, i, bad[b]);
        addevent(&hostile, count, 1.0);
        addevent(&hostile, 0xffffffffu, 1.0);
        float* raw = render(&hostile, in, frames, 64, 64, &p);
        if (!allfinite(raw, n)) {
            char detail[64];
            snprintf(detail, sizeof detail, "%g in every parameter", bad[b]);
            finding("non-finite values make non-finite sound", detail);
        }
        for (uint32_t i = 0; i < count; ++i) {
            double v = 0;
            clap_param_info_t info;
            ps->get_info(p, i, &info);
            if (!ps->get_value(p, i, &v) || !isfinite(v) || v < info.min_value || v > info.max_value) {
                char detail[CLAP_PATH_SIZE + 64];
                snprintf(detail, sizeof detail, "%s holds %g after %g", info.module, v, bad[b]);
                finding("a value outside its range", detail);
            }
        }
        free(raw);
        p->stop_processing(p);
        p->deactivate(p);
        p->destroy(p);
        for (uint32_t i = 0; i < l->count && hostile.count < maxparams * 2; ++i)
            hostile.events[hostile.count++] = l->events[i];
        float* after = render(&hostile, in, frames, 64, 64, NULL);
        if (!same(reference, after, n))
            finding("hostile values before the setting change its sound", NULL);
        free(after);
    }
    free(out);
    free(reference);
    if (findings == 0)
        printf("hostile: all cases passed\n");
    return findings ? 1 : 0;
}

int main(int argc, char** argv)
{
    if (argc < 3 || !load(argv[2])) {
        fprintf(stderr, "usage: claphost list|render|state|hostile PLUGIN [IN OUT PARAMS [BLOCK]]\n");
        return 2;
    }
    if (strcmp(argv[1], "list") == 0)
        return list();
    int rendering = strcmp(argv[1], "render") == 0;
    if (argc < (rendering ? 6 : 5))
        return 2;
    size_t frames = 0;
    float* in = wavread(argv[3], &frames);
    const clap_plugin_t* p = create();
    eventlist l;
    if (in == NULL || !readparams(p, argv[rendering ? 5 : 4], &l))
        return 2;
    p->destroy(p);
    int result = 2;
    if (rendering) {
        uint32_t block = argc > 6 ? (uint32_t)atoi(argv[6]) : 512;
        float* out = render(&l, in, frames, block, block, NULL);
        result = wavwrite(argv[4], out, frames) ? (findings ? 1 : 0) : 2;
        free(out);
    } else if (strcmp(argv[1], "state") == 0) {
        result = state(in, frames, &l);
    } else if (strcmp(argv[1], "hostile") == 0) {
        result = hostile(in, frames, &l);
    }
    free(in);
    entry->deinit();
    return result;
}
