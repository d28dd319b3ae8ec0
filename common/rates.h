// The sample rates the plug-ins serve, in Hz: a host's rate outside them (or one that is no
// number) is refused when an instance is made, never taken to the nearest.
#pragma once
#include <cstdint>

namespace rates {
constexpr int32_t lowest = 8000;
constexpr int32_t highest = 384000;
// The DLLs' one rate (their hosts feed interleaved stereo at it), and an engine's when none is
// given.
constexpr int32_t standard = 44100;

constexpr bool served(double rate) { return rate >= lowest && rate <= highest; }
// A rate taken into the served range, for the engines, which serve any rate they are given.
constexpr int32_t bounded(int32_t rate) { return rate < lowest ? lowest : rate > highest ? highest : rate; }
} // namespace rates
