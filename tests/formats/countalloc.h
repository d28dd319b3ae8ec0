// The allocator of a test host that counts: while counting is set, every call of malloc, calloc,
// realloc, the aligned allocators and free (of a pointer) adds one to calls. The host's own
// definitions take the place of the C library's for the plug-in it loads too; the library's
// own functions do the work. Included by one source file of a program.
#pragma once
#include <cstddef>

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

