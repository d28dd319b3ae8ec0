/* Stereo WAV files for the test hosts: 16-bit PCM or 32-bit float in (16-bit samples / 32768,
   as plughost reads them), 32-bit float out. */
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The file's frames as interleaved floats (malloc'd), or NULL with a message on stderr. */
float* wavread(const char* path, size_t* frames);
/* 1 when the whole file was written. */
int wavwrite(const char* path, const float* samples, size_t frames);

#ifdef __cplusplus
}
#endif
