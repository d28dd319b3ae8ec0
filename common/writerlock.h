// The threads that change an effect's parameters (the host's control thread in plugininit,
// the editor thread) take turns through this lock. The audio thread never takes it: it sees
// the parameters only through the update that the engine publishes while the lock is held.
#pragma once

void lockwriters();
void unlockwriters();

struct writeguard {
    writeguard() { lockwriters(); }
    ~writeguard() { unlockwriters(); }
    writeguard(const writeguard&) = delete;
    writeguard& operator=(const writeguard&) = delete;
};
