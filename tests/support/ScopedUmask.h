#pragma once

#include <sys/stat.h>

// Sets the process's umask for one test and puts the old one back, so that a test shows what
// permissions the program itself gives, not what the shell that ran it allows.
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_old); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_old;
};
