// The editor exports. The editor windows are not built yet: these open nothing and return 0.
#include "exports.h"

extern "C" {
int pluginmain() { return 0; }
int pluginclose() { return 0; }
int startpluginmain() { return 0; }
int closepluginmain() { return 0; }
}
