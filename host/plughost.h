// Pieces of plughost shared by its modes.
#pragma once
#include <string>
#include <vector>

// One benchmark setting: a settings file written beside the copied plug-in before plugininit.
struct benchcase {
    std::string label;
    std::string ininame;
    std::string inibytes;
};

std::vector<benchcase> echobenchcases();
std::vector<benchcase> equalizerbenchcases();

// "plughost device ...": loads a device plug-in and prints what it negotiated.
int devicemode(int argc, char** argv);
