// plughost's modes that have no header of their own, each in a file of its own: processing
// (processmode.cpp) and the device mode (devicemode.cpp). The others: editmode.h, plot.h and
// the benchmarks' bench/dllmode.h.
#pragma once
#include <string>

// "plughost <plugin.dll> <in.wav> <out.wav>": the file through the effect, written as 32-bit
// float.
int processmode(const std::string& pluginpath, const std::string& inpath, const std::string& outpath);

// "plughost device ...": loads a device plug-in and prints what it negotiated.
int devicemode(int argc, char** argv);
