// The native build's writer lock, for the portable core's tests.
#include "common/writerlock.h"

#include <mutex>

namespace {
std::mutex writers;
}

void lockwriters() { writers.lock(); }
void unlockwriters() { writers.unlock(); }
