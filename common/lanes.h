// Two double lanes, one for each channel of a stereo frame, so that an engine's block path
// computes both channels with the same instructions. With SSE2 (x86_64, and i686 built with
// it) they are one register; elsewhere two doubles. Every operation rounds exactly as the
// scalar double operation does, and single() and the stores round as a cast to float does,
// so a lane gives the bits of the per-sample path. The scalar twin, lane, is one double with
// the same operations: a formula written once as a template over either type is the same
// formula in the per-sample and the block paths.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

struct lanes {
    __m128d v;
};

inline lanes operator+(lanes a, lanes b) { return {_mm_add_pd(a.v, b.v)}; }
inline lanes operator-(lanes a, lanes b) { return {_mm_sub_pd(a.v, b.v)}; }
inline lanes operator*(lanes a, lanes b) { return {_mm_mul_pd(a.v, b.v)}; }
inline lanes operator/(lanes a, lanes b) { return {_mm_div_pd(a.v, b.v)}; }
inline lanes both(double x) { return {_mm_set1_pd(x)}; }
inline lanes pairof(double left, double right) { return {_mm_set_pd(right, left)}; }

// Each lane rounded to single precision and widened again: what a float variable holds.
inline lanes single(lanes a) { return {_mm_cvtps_pd(_mm_cvtpd_ps(a.v))}; }

// Two floats side by side in memory (p[0] left, p[1] right), as doubles, and back.
inline lanes loadpair(const float* p)
{
    return {_mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))))};
}
inline void storepair(float* p, lanes a)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(_mm_cvtpd_ps(a.v)));
}

// A frame from, and to, two separate floats.
inline lanes frame(float left, float right)
{
    return {_mm_cvtps_pd(_mm_unpacklo_ps(_mm_set_ss(left), _mm_set_ss(right)))};
}
inline void unframe(lanes a, float& left, float& right)
{
    __m128 f = _mm_cvtpd_ps(a.v);
    left = _mm_cvtss_f32(f);
    right = _mm_cvtss_f32(_mm_shuffle_ps(f, f, 1));
}

#else

struct lanes {
    double l, r;
};

inline lanes operator+(lanes a, lanes b) { return {a.l + b.l, a.r + b.r}; }
inline lanes operator-(lanes a, lanes b) { return {a.l - b.l, a.r - b.r}; }
inline lanes operator*(lanes a, lanes b) { return {a.l * b.l, a.r * b.r}; }
inline lanes operator/(lanes a, lanes b) { return {a.l / b.l, a.r / b.r}; }
inline lanes both(double x) { return {x, x}; }
inline lanes pairof(double left, double right) { return {left, right}; }
inline lanes single(lanes a) { return {static_cast<float>(a.l), static_cast<float>(a.r)}; }
inline lanes loadpair(const float* p) { return {p[0], p[1]}; }
inline void storepair(float* p, lanes a)
{
    p[0] = static_cast<float>(a.l);
    p[1] = static_cast<float>(a.r);
}
inline lanes frame(float left, float right) { return {left, right}; }
inline void unframe(lanes a, float& left, float& right)
{
    left = static_cast<float>(a.l);
    right = static_cast<float>(a.r);
}

#endif

// One channel: the per-sample paths' twin of lanes. Its operations are inlined however large
// the formula around them: the per-sample paths are inlined into the DLLs' exports, and the
// compiler decides that by their size before it has inlined these.
struct lane {
    double v;
};

inline __attribute__((always_inline)) lane operator+(lane a, lane b) { return {a.v + b.v}; }
inline __attribute__((always_inline)) lane operator-(lane a, lane b) { return {a.v - b.v}; }
inline __attribute__((always_inline)) lane operator*(lane a, lane b) { return {a.v * b.v}; }
inline __attribute__((always_inline)) lane operator/(lane a, lane b) { return {a.v / b.v}; }
inline __attribute__((always_inline)) lane single(lane a) { return {static_cast<float>(a.v)}; }

// A constant in every lane of L, for the formulas written over both types.
template <class L> L every(double x);
template <> inline __attribute__((always_inline)) lanes every<lanes>(double x) { return both(x); }
template <> inline __attribute__((always_inline)) lane every<lane>(double x) { return {x}; }
