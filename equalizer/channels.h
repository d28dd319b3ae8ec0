// The audio thread's own filter memory. Only the filter bank and the tests that look at it
// while no sample runs see this header; the editor and the settings files never do.
#pragma once
#include <cstdint>

// One channel's filter memory and what the design gave it. Arrays run from 1; element 0 is
// never read.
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

extern eqchannel eqchan[2];
extern int32_t chantoggle; // the record of the last filtered sample; 0 at load, never reset
