// The DLLs' writer lock. An SRW lock needs no start-up call, so it is usable from module
// start-up (under the loader lock) onwards.
#include "common/writerlock.h"

#include <windows.h>

namespace {
SRWLOCK writers = SRWLOCK_INIT;
}

void lockwriters() { AcquireSRWLockExclusive(&writers); }
void unlockwriters() { ReleaseSRWLockExclusive(&writers); }
