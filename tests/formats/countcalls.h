// What a test host counts of the C library's services that an audio thread must not use:
// while counting is set, every call of malloc, calloc, realloc, the aligned allocators and free
// (of a pointer), of a mutex lock, of reading, writing or opening a file and of sleeping adds
// one to calls. The host's own definitions take the place of the library's for the plug-in it
// loads too; the library's own functions do the work. Included by one source file of a program.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
bool counting = false;
long calls = 0;
} // namespace

extern "C" {
void* malloc(size_t n)
{
    calls += counting;
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size)
{
    calls += counting;
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n)
{
    calls += counting;
    return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n)
{
    calls += counting;
    return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n)
{
    calls += counting;
    return __libc_memalign(align, n);
}
int posix_memalign(void** p, size_t align, size_t n)
{
    calls += counting;
    *p = __libc_memalign(align, n);
    return *p ? 0 : 12;
}
void free(void* p)
{
    calls += counting && p != nullptr;
    __libc_free(p);
}
}

// The library's own functions behind the counted ones, found once before main.
namespace countcalls {
template <class f> f next(const char* name, f& cache)
{
    if (cache == nullptr)
        cache = reinterpret_cast<f>(dlsym(RTLD_NEXT, name));
    return cache;
}
inline int (*lock)(pthread_mutex_t*);
inline int (*trylock)(pthread_mutex_t*);
inline ssize_t (*writes)(int, const void*, size_t);
inline ssize_t (*reads)(int, void*, size_t);
inline int (*opens)(const char*, int, ...);
inline FILE* (*fopens)(const char*, const char*);
inline int (*sleeps)(const struct timespec*, struct timespec*);
inline int (*usleeps)(useconds_t);
__attribute__((constructor)) inline void resolve()
{
    next("pthread_mutex_lock", lock);
    next("pthread_mutex_trylock", trylock);
    next("write", writes);
    next("read", reads);
    next("open", opens);
    next("fopen", fopens);
    next("nanosleep", sleeps);
    next("usleep", usleeps);
}
} // namespace countcalls

extern "C" {
int pthread_mutex_lock(pthread_mutex_t* m)
{
    calls += counting;
    return countcalls::next("pthread_mutex_lock", countcalls::lock)(m);
}
int pthread_mutex_trylock(pthread_mutex_t* m)
{
    calls += counting;
    return countcalls::next("pthread_mutex_trylock", countcalls::trylock)(m);
}
ssize_t write(int fd, const void* data, size_t n)
{
    calls += counting;
    return countcalls::next("write", countcalls::writes)(fd, data, n);
}
ssize_t read(int fd, void* data, size_t n)
{
    calls += counting;
    return countcalls::next("read", countcalls::reads)(fd, data, n);
}
int open(const char* path, int flags, ...)
{
    calls += counting;
    va_list list;
    va_start(list, flags);
    const int mode = (flags & O_CREAT) != 0 ? va_arg(list, int) : 0;
    va_end(list);
    return countcalls::next("open", countcalls::opens)(path, flags, mode);
}
FILE* fopen(const char* path, const char* mode)
{
    calls += counting;
    return countcalls::next("fopen", countcalls::fopens)(path, mode);
}
int nanosleep(const struct timespec* t, struct timespec* left)
{
    calls += counting;
    return countcalls::next("nanosleep", countcalls::sleeps)(t, left);
}
int usleep(useconds_t t)
{
    calls += counting;
    return countcalls::next("usleep", countcalls::usleeps)(t);
}
}
