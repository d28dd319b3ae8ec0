// The editor exports. Each forwards to the effect's editor; until an editor window exists
// they open nothing and return 0.
#include "shell/effect.h"
#include "shell/exports.h"

extern "C" {
int pluginmain() { return editormain(); }
int pluginclose() { return 0; }
int startpluginmain() { return 0; }
int closepluginmain() { return 0; }
}
