#pragma once

#include <csignal>
#include <sys/resource.h>

// Caps the size of any file this process writes for its lifetime, so that writes past the cap
// fail as on a full disk (EFBIG; SIGXFSZ is ignored meanwhile). Safe where /dev/full is not:
// an atomic save would rename its temporary over the device node.
class FileSizeCap
{
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit cap = m_previous;
        cap.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &cap) == 0;
    }
    ~FileSizeCap()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

    bool active() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_active = false;
};
