// plug-tesh.dll over the stand-in winmm.dll, whose device count the test sets: within one
// process a failed PLUG_ISANY's text outlives later successes, and each thread's PLUG_ERROR
// result stays its own.
//
//   changingdevices_test <plug-tesh.dll> [--only=case]
#include "tests/device/plugtesh.h"

using plugtesh::dll;
using plugtesh::record;

namespace {

void(__stdcall* setdevicecount)(unsigned int);

void expectisany(unsigned int devices, int32_t expected)
{
    setdevicecount(devices);
    record r;
    EXPECT_EQ(dll.isany(r.bytes), expected) << "PLUG_ISANY with " << devices << " wave output device(s)";
    EXPECT_EQ(r.text(40), std::string("vsti")) << "offered_name with " << devices << " device(s)";
}

// A thread that takes one PLUG_ERROR result and holds on to it until told to finish.
struct holder {
    const uint32_t* words = nullptr;
    uint32_t seen[3] = {};
    HANDLE called = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE finish = CreateEventA(nullptr, TRUE, FALSE, nullptr);
};

DWORD WINAPI holderthread(void* argument)
{
    holder& h = *static_cast<holder*>(argument);
    h.words = dll.error();
    std::memcpy(h.seen, h.words, sizeof h.seen);
    SetEvent(h.called);
    WaitForSingleObject(h.finish, INFINITE);
    return 0;
}

} // namespace

TEST_CASE(error_outlives_later_successes)
{
    expectisany(1, 1);
    EXPECT_EQ(plugtesh::takeerror(), std::string()) << "PLUG_ERROR before any failure";
    expectisany(0, 0);
    EXPECT_EQ(plugtesh::takeerror(), std::string("mm:error no devices!"));
    expectisany(1, 1);
    EXPECT_EQ(plugtesh::takeerror(), std::string("mm:error no devices!")) << "after a later success";
    expectisany(3, 1);
    EXPECT_EQ(plugtesh::takeerror(), std::string("mm:error no devices!")) << "after a success with 3 devices";
}

// One thread's result, not yet read by that thread's caller, survives another thread's call.
TEST_CASE(each_thread_keeps_its_own_result)
{
    expectisany(0, 0);
    holder h;
    HANDLE thread = CreateThread(nullptr, 0, holderthread, &h, 0, nullptr);
    WaitForSingleObject(h.called, INFINITE);

    const uint32_t* mine = dll.error();
    EXPECT_TRUE(mine != h.words) << "both threads were given the one descriptor";
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(h.words[i], h.seen[i]) << "word " << i << " of the other thread's result was overwritten";
    EXPECT_TRUE(mine[0] != 0 && h.seen[0] != 0 && mine[0] != h.seen[0])
        << "each call must hand out characters of its own";

    plugtesh::crt c = plugtesh::msvcrt();
    c.free(reinterpret_cast<void*>(static_cast<uintptr_t>(mine[0])));
    c.free(reinterpret_cast<void*>(static_cast<uintptr_t>(h.seen[0])));
    SetEvent(h.finish);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(h.called);
    CloseHandle(h.finish);
}

int main(int argc, char** argv)
{
    if (!plugtesh::load(argc, argv))
        return 1;
    HMODULE winmm = GetModuleHandleA("winmm.dll");
    if (winmm)
        setdevicecount = exported<void(__stdcall*)(unsigned int)>(winmm, "setdevicecount");
    if (!setdevicecount) {
        std::fprintf(stderr,
                     "plug-tesh.dll did not get the stand-in winmm.dll"
                     " (is WINEDLLOVERRIDES=winmm=n set?)\n");
        return 1;
    }
    return check::runall(argc, argv);
}
