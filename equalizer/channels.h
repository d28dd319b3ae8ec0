// A bank's own filter memory, for the tests that look at it while no sample runs; the
// editor and the settings files never see this header.
#pragma once
#include <cstdint>

#include "equalizer/filterbank.h"

using eqrecords = eqchannel[2];

struct filterbankview {
    // The two channel records.
    static const eqrecords& records(const filterbank& b) { return b.chan; }
    // The record of the last filtered sample; 0 when the bank is made.
    static int32_t chantoggle(const filterbank& b) { return b.chantoggle; }
};
