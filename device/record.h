// The device plug-in's portable core: the sound library's device record, what PLUG_ISANY and
// PLUG_INIT write into it, and the dynamic texts that PLUG_ERROR hands out. No Win32 here;
// plugin.cpp wraps it in the exports.
#pragma once
#include <cstddef>
#include <cstdint>

// The sound library allocates and owns this record; the plug-in only ever sees its address.
// The two regions marked "library" belong to the sound library and are never read or written.
struct device_record {
    unsigned char library[36];
    uint32_t fill_function; // the sound library's own, never called
    char offered_name[64];
    char opened_name[64];
    int32_t frame_bytes;
    int32_t buffer_frames;
    int32_t buffer_count;
    int32_t buffer_bytes;
    unsigned char library2[8];
    int32_t sample_rate;
    int32_t sample_bits;
    int32_t channel_count;
    int32_t format_flag;
};

static_assert(offsetof(device_record, fill_function) == 36 && offsetof(device_record, offered_name) == 40
                  && offsetof(device_record, opened_name) == 104 && offsetof(device_record, frame_bytes) == 168
                  && offsetof(device_record, buffer_bytes) == 180 && offsetof(device_record, sample_rate) == 192
                  && offsetof(device_record, format_flag) == 204 && sizeof(device_record) == 208,
              "the device record's layout is the sound library's, byte for byte");

// The one format granted, whatever was asked for.
constexpr int32_t grantedrate = 44100;
constexpr int32_t grantedbits = 16;
constexpr int32_t grantedchannels = 2;

constexpr int32_t fewestbuffers = 3;
constexpr int32_t mostbuffers = 512;
constexpr int32_t fewestframes = 64;
// The most frames whose byte count (4 per frame) still fits a signed 32-bit buffer_bytes.
// Beyond it the product would wrap, and the sound library would allocate a buffer far
// smaller than the one it then fills.
constexpr int32_t mostframes = 536870911;

// Copies text into a field of size bytes: at most size - 1 characters and one NUL. The bytes
// behind the NUL keep what they held.
void copytext(char* field, size_t size, const char* text);

// PLUG_ISANY's write: the offered device's name, and nothing else.
void offerdevice(device_record& record, const char* device_name);

// PLUG_INIT's whole effect on the record: the fixed format, the buffer count and length
// brought within their limits, the opened device's name and the byte sizes that follow.
void opendevice(device_record& record, const char* device_name);

// A text in the form of the sound library's run-time: the characters (from malloc, NUL-
// terminated), the length with temporarytext set, and the size of the allocated block. The
// receiver takes the characters over and frees them.
struct textdescriptor {
    char* characters;
    uint32_t length;
    uint32_t size;
};

static_assert(sizeof(void*) != 4 || sizeof(textdescriptor) == 12, "three 32-bit words in the DLL");

constexpr uint32_t temporarytext = 0x80000000u;

// A new text holding a copy of text. An empty text, or one whose characters cannot be
// allocated, has no characters: address 0, length 0 (with temporarytext) and size 0.
textdescriptor newtext(const char* text);
