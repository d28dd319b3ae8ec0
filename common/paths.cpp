#include "common/paths.h"

std::string plugindir;
std::string inipath;

void setpaths(const std::string& modulepath, const char* settingsname)
{
    auto slash = modulepath.rfind('\\');
    plugindir = slash == std::string::npos ? std::string() : modulepath.substr(0, slash);
    inipath = plugindir + "/" + settingsname;
}
