// The signal every benchmark runs, generated in memory (no file is read while one times):
// stereo pink noise under a train of decaying notes, each channel its own, at about -22 dBFS
// RMS. Pink noise keeps every band of an equalizer busy; the envelope gives an echo's feedback
// something to carry. The same at any length: a shorter signal is the start of a longer one.
#pragma once
#include <cstddef>
#include <vector>

struct stereosignal {
    std::vector<float> left, right;
};

stereosignal benchsignal(size_t frames, double rate);

// L, R, L, R, as a DLL's host feeds its per-sample export.
std::vector<float> interleaved(const stereosignal& s);
