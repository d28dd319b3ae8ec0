// The sample rates the plug-ins serve, in Hz: a host's rate outside them (or one that is no
// number) is refused when an instance is made, never taken to the nearest.
#pragma once

namespace rates {
constexpr double lowest = 8000;
constexpr double highest = 384000;

constexpr bool served(double rate) { return rate >= lowest && rate <= highest; }
} // namespace rates
