/*
 * Reads and writes stereo WAV files as interleaved floats, building each number byte by byte so
 * that the result doesn't depend on the machine's byte order. The reader walks the RIFF chunks,
 * remembers the format from "fmt " and returns at the first "data" chunk, so the format has to
 * come first. The writer puts out a fixed 44-byte header for 44100 Hz float, then the samples.
 */
#include "tests/clap/wav.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static uint32_t le32(const unsigned char* p)
{
    return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static uint16_t le16(const unsigned char* p) { return (uint16_t)(p[0] | p[1] << 8); }

float* wavread(const char* path, size_t* frames)
{
    FILE* f = fopen(path, "rb");
    if (f == NULL) {
        fprintf(stderr, "cannot open %s\n", path);
        return NULL;
    }
    unsigned char head[12], chunk[8], fmt[16];
    int format = 0, bits = 0, channels = 0;
    float* out = NULL;
    if (fread(head, 1, 12, f) != 12 || memcmp(head, "RIFF", 4) != 0 || memcmp(head + 8, "WAVE", 4) != 0)
        goto bad;
    while (fread(chunk, 1, 8, f) == 8) {
        uint32_t size = le32(chunk + 4);
        if (memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            /* Skips what follows the 16 bytes used, plus the pad byte that keeps chunks at even
               offsets: a size of 18 skips 2 more, and 17 skips 1 + 1. */
            if (fread(fmt, 1, 16, f) != 16 || fseek(f, (long)size - 16 + (long)(size & 1), SEEK_CUR) != 0)
                goto bad;
            format = le16(fmt);
            channels = le16(fmt + 2);
            bits = le16(fmt + 14);
        } else if (memcmp(chunk, "data", 4) == 0) {
            /* channels is still 0 if no "fmt " chunk came before, so that case is refused here
               too. */
            if (channels != 2 || !((format == 1 && bits == 16) || (format == 3 && bits == 32)))
                goto bad;
            size_t bytes = bits / 8, count = size / bytes;
            unsigned char* raw = malloc(size ? size : 1);
            out = malloc((count ? count : 1) * sizeof(float));
            if (raw == NULL || out == NULL || fread(raw, 1, size, f) != size) {
                free(raw);
                goto bad;
            }
            for (size_t i = 0; i < count; ++i) {
                if (format == 1) {
                    /* The cast to int16_t restores the sign: 0x8000 becomes -1.0 and 0x4000
                       becomes 0.5. */
                    out[i] = (int16_t)le16(raw + 2 * i) / 32768.0f;
                } else {
                    uint32_t u = le32(raw + 4 * i);
                    memcpy(&out[i], &u, 4);
                }
            }
            free(raw);
            fclose(f);
            *frames = count / 2;
            return out;
        } else if (fseek(f, (long)size + (long)(size & 1), SEEK_CUR) != 0) {
            goto bad;
        }
    }
/* Shared by every failure after the open; out is null or owned here, and *frames is left unset. */
bad:
    free(out);
    fclose(f);
    fprintf(stderr, "%s: not a stereo 16-bit or 32-bit float WAV file\n", path);
    return NULL;
}

static void put32(unsigned char* p, uint32_t v)
{
    p[0] = (unsigned char)v, p[1] = (unsigned char)(v >> 8), p[2] = (unsigned char)(v >> 16),
    p[3] = (unsigned char)(v >> 24);
}

int wavwrite(const char* path, const float* samples, size_t frames)
{
    uint32_t data = (uint32_t)(frames * 2 * 4);
    unsigned char h[44];
    /* The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 plus the data. */
    memcpy(h, "RIFF", 4), put32(h + 4, 36 + data), memcpy(h + 8, "WAVEfmt ", 8), put32(h + 16, 16);
    /* Two 16-bit fields in one little-endian word: format 3 (float), then 2 channels. The word at
       32 likewise holds 8 bytes a frame and 32 bits. */
    put32(h + 20, 3 | 2u << 16), put32(h + 24, 44100), put32(h + 28, 44100 * 8);
    put32(h + 32, 8 | 32u << 16), memcpy(h + 36, "data", 4), put32(h + 40, data);
    FILE* f = fopen(path, "wb");
    if (f == NULL)
        return 0;
    int ok = fwrite(h, 1, 44, f) == 44;
    for (size_t i = 0; ok && i < frames * 2; ++i) {
        uint32_t u;
        unsigned char b[4];
        memcpy(&u, &samples[i], 4);
        put32(b, u);
        ok = fwrite(b, 1, 4, f) == 4;
    }
    /* fclose comes first so that the file is closed even after a failed write, and its result
       counts because buffered bytes may only fail there. */
    return fclose(f) == 0 && ok;
}
