// The filter bank: each sample split into low, mid and high bands by two cascades of one to
// five one-pole low-pass sections, weighted, added and scaled by the output gain. Two
// channel records serve the two channels of an interleaved stereo stream in turn. Any number
// of banks may run in one process, each with its own records and hand-over.
// No Win32 here: the shell wraps one, and the tests drive many.
#pragma once
#include <cstdint>

#include "common/handover.h"

constexpr double eqoffset = 0.00001; // added in the first section of each cascade

// What the audio side reads, as one design (or an output gain change) left it.
struct eqfilter {
    float lowcoef;
    float highcoef;
    float gainlow;
    float gainmid;
    float gainhigh;
    float outgain;
    int32_t order;
    int32_t type;
    uint32_t design; // counts the designs; a new count restarts the filter memory
};

// One channel's filter memory and what the design gave it. Arrays run from 1; element 0 is
// never read. Only the bank and the tests that look at it (equalizer/channels.h) see a bank's
// records.
struct eqchannel {
    float lowcoef;
    float lowstate[6];
    float highcoef;
    float highstate[6];
    float delay[5]; // this channel's last inputs, delay[1] the most recent
    float gainlow;
    float gainmid;
    float gainhigh;
};

class filterbank {
public:
    filterbank() = default; // nothing designed: every filtered sample is 0.0
    filterbank(const filterbank&) = delete;
    filterbank& operator=(const filterbank&) = delete;

    // Writer side (one writer at a time; the caller serialises): hands a whole filter to the
    // audio side, which takes it at its next sample; a new f.design restarts the memory.
    void publish(const eqfilter& f);

    // Audio side. One sample of the interleaved stream (the channel records alternate).
    float process(float sample);
    // n frames of separate buffers: what 2n calls of process give, left first. A filter
    // published meanwhile is taken at the start of the next block. In place allowed.
    void process(const float* left, const float* right, float* outleft, float* outright,
                 uint32_t frames);

private:
    friend struct filterbankview;
    void takefilter();
    float filtered(float x, int channel);
    float sample(float x);

    handover<eqfilter> updates;
    // The filter in use, as the audio side last took it. Order 0 makes every filtered sample
    // 0.0 until the first design.
    eqfilter now = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0, 2, 0};
    eqchannel chan[2] = {};
    int32_t chantoggle = 0; // the record of the last filtered sample; never reset
};
