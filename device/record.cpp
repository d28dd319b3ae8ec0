/*
 * Fills the sound library's record in place and builds the texts handed back to it, keeping no
 * state between calls. Opening overwrites the requested format, brings the buffer figures within
 * their limits and only then derives the byte sizes, which depend on both.
 */
#include "device/record.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

void copytext(char* field, size_t size, const char* text)
{
    if (size == 0)
        return;
    size_t n = 0;
    while (n < size - 1 && text[n])
        n++;
    std::memcpy(field, text, n);
    field[n] = '\0';
}

void offerdevice(device_record& record, const char* device_name)
{
    copytext(record.offered_name, sizeof record.offered_name, device_name);
}

void opendevice(device_record& record, const char* device_name)
{
    record.sample_rate = grantedrate;
    record.sample_bits = grantedbits;
    record.channel_count = grantedchannels;
    record.format_flag = 1;
    record.buffer_count = std::clamp(record.buffer_count, fewestbuffers, mostbuffers);
    record.buffer_frames = std::clamp(record.buffer_frames, fewestframes, mostframes);
    copytext(record.opened_name, sizeof record.opened_name, device_name);
    // Must follow the clamp: 16 / 8 * 2 gives 4 bytes a frame, so even 536870911 frames make
    // 2147483644 bytes, which an int32_t still holds.
    record.frame_bytes = record.sample_bits / 8 * record.channel_count;
    record.buffer_bytes = record.frame_bytes * record.buffer_frames;
}

textdescriptor newtext(const char* text)
{
    uint32_t length = static_cast<uint32_t>(std::strlen(text));
    if (length == 0)
        return {nullptr, temporarytext, 0};
    char* characters = static_cast<char*>(std::malloc(length + 1));
    if (!characters)
        return {nullptr, temporarytext, 0};
    std::memcpy(characters, text, length + 1);
    return {characters, length | temporarytext, length + 1};
}
