// plughost plot's two pictures, each from the measured responses and the settings file they
// were made with (read here only for the caption and the marks: every curve comes from the
// DLL). settings: whether the DLL read the file.
#pragma once
#include <string>

#include "host/plot.h"

// Each channel's magnitude response over 20 Hz to 20 kHz, the crossovers and the mid
// frequency marked (ploteq.cpp).
std::string eqplot(const std::string& title, const impulseresponses& r, bool settings, const std::string& bytes);

// The level of each output channel over time after an impulse on the left, each tap's first
// echo labelled (plotecho.cpp).
std::string echoplot(const std::string& title, const impulseresponses& r, bool settings, const std::string& bytes);
