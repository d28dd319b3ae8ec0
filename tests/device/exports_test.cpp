// plug-tesh.dll through its real exports. Each case runs in a process of its own (CTest
// passes --only=case), since a failed PLUG_ISANY leaves its text behind for the process.
//
//   exports_test <plug-tesh.dll> [--only=case]
#include "tests/device/plugtesh.h"

#include <mmsystem.h>

using plugtesh::dll;
using plugtesh::record;

namespace {

// Offsets in the device record.
constexpr int offered_name = 40, opened_name = 104, frame_bytes = 168, buffer_frames = 172, buffer_count = 176,
              buffer_bytes = 180, sample_rate = 192, sample_bits = 196, channel_count = 200, format_flag = 204;

// PLUG_INIT writes "vsti" and its NUL, the sizes and counts, and the format; nothing else.
const std::vector<std::pair<int, int>> initwrites = {{104, 109}, {168, 184}, {192, 208}};
const std::vector<std::pair<int, int>> isanywrites = {{40, 45}};

} // namespace

TEST_CASE(init_grants_one_format_and_bounded_buffers)
{
    for (const buffercase& c : buffercases) {
        record r;
        r.setfield(sample_rate, 8000);
        r.setfield(sample_bits, 8);
        r.setfield(channel_count, 1);
        r.setfield(buffer_count, c.count);
        r.setfield(buffer_frames, c.frames);
        std::string asked = "buffer_count " + std::to_string(c.count) + ", buffer_frames " + std::to_string(c.frames);
        EXPECT_EQ(dll.init(r.bytes), 1) << asked;
        EXPECT_EQ(r.field(sample_rate), 44100) << asked;
        EXPECT_EQ(r.field(sample_bits), 16) << asked;
        EXPECT_EQ(r.field(channel_count), 2) << asked;
        EXPECT_EQ(r.field(format_flag), 1) << asked;
        EXPECT_EQ(r.field(frame_bytes), 4) << asked;
        EXPECT_EQ(r.text(opened_name), std::string("vsti")) << asked;
        EXPECT_EQ(r.field(buffer_count), c.grantedcount) << asked;
        EXPECT_EQ(r.field(buffer_frames), c.grantedframes) << asked;
        EXPECT_EQ(r.field(buffer_bytes), c.bytes) << asked;
        r.expectuntouched(initwrites, ("PLUG_INIT with " + asked).c_str());
    }
}

TEST_CASE(isany_writes_only_the_offered_name)
{
    record r;
    int32_t result = dll.isany(r.bytes);
    EXPECT_TRUE(result == 0 || result == 1) << "PLUG_ISANY returned " << result;
    EXPECT_EQ(r.text(offered_name), std::string("vsti"));
    r.expectuntouched(isanywrites, "PLUG_ISANY");
}

TEST_CASE(start_stop_exit_always_succeed)
{
    auto all = [](const char* when) {
        for (int twice = 0; twice < 2; twice++) {
            EXPECT_EQ(dll.start(), 1) << "PLUG_START " << when;
            EXPECT_EQ(dll.stop(), 1) << "PLUG_STOP " << when;
            EXPECT_EQ(dll.exit(), 1) << "PLUG_EXIT " << when;
        }
    };
    all("before PLUG_INIT");
    record r;
    dll.init(r.bytes);
    all("after PLUG_INIT");
    EXPECT_EQ(dll.exit(), 1) << "PLUG_EXIT twice in a row";
    EXPECT_EQ(dll.start(), 1) << "PLUG_START after PLUG_EXIT";
}

// Run with a HOME whose ALSA configuration offers nothing: Wine then has no wave output
// device unless the machine has a sound card of its own.
TEST_CASE(no_device)
{
    UINT devices = waveOutGetNumDevs();
    if (devices > 0)
        check::skip("this machine has " + std::to_string(devices)
                    + " wave output device(s), so the no-device path cannot be shown here");
    EXPECT_EQ(plugtesh::takeerror(), std::string()) << "PLUG_ERROR before any failure";
    record r;
    EXPECT_EQ(dll.isany(r.bytes), 0) << "PLUG_ISANY without a wave output device";
    EXPECT_EQ(r.text(offered_name), std::string("vsti")) << "the name is offered all the same";
    r.expectuntouched(isanywrites, "a failed PLUG_ISANY");
    EXPECT_EQ(plugtesh::takeerror(), std::string("mm:error no devices!"));
    EXPECT_EQ(plugtesh::takeerror(), std::string("mm:error no devices!")) << "a second PLUG_ERROR";
}

// Run with a HOME whose ALSA default device is the null plug-in, which Wine offers as a wave
// output device.
TEST_CASE(one_device)
{
    if (waveOutGetNumDevs() == 0)
        check::skip("Wine reports no wave output device even with ALSA's null device as the default");
    record r;
    EXPECT_EQ(dll.isany(r.bytes), 1) << "PLUG_ISANY with a wave output device";
    EXPECT_EQ(r.text(offered_name), std::string("vsti"));
    EXPECT_EQ(plugtesh::takeerror(), std::string()) << "PLUG_ERROR after a success and no failure";
}

int main(int argc, char** argv)
{
    if (!plugtesh::load(argc, argv))
        return 1;
    return check::runall(argc, argv);
}
