// What lv2bench prints of the runs: the figures (median, fastest and slowest of the runs, the
// bypass, the plug-in's own cost as the runs less the median bypass), every run's figure for
// scripts that gather several, and what the last run made: its level, a checksum, and whether
// it is only the input again.
#pragma once
#include <string>

#include "bench/lv2bench/ports.h"
#include "bench/lv2bench/runs.h"

// What the last run's output was.
struct outputcheck {
    bool finite = true, sound = false, same = false;
    double rms = 0;
    unsigned long long checksum = 0;
};

outputcheck checkoutput(const blockrunner& runner);

void report(const options& o, const std::string& name, const std::string& settings, const blockrunner& runner,
            const timings& t, const outputcheck& made);

// "controls: symbol=value ..." of the control outputs.
void reportoutputs(const portlist& ports);
