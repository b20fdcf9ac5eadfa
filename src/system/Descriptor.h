/*
 * Owns one POSIX descriptor, with -1 meaning none: reset closes the held one before taking
 * another, release gives it up unclosed, and copying is deleted.
 */
#pragma once
// One file descriptor, closed with its owner.
#include <unistd.h>

#include <utility>

namespace kv {

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_;
};

}  // namespace kv
