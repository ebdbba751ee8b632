/*
 * Ties a lock file's name to an open descriptor that carries the flock, so closing the descriptor
 * frees the lock. A move hands over path and descriptor and leaves -1 behind, on which release()
 * does nothing, so one object alone unlinks the name. The factories return an object that already
 * holds the lock, or an empty one where the file is missing.
 */
#include "output/owner_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/file.h>

namespace polycover {

OwnerLock::OwnerLock(OwnerLock&& other) noexcept
    : path_(std::exchange(other.path_, std::string())), fd_(std::exchange(other.fd_, -1)) {}

OwnerLock& OwnerLock::operator=(OwnerLock&& other) noexcept {
    if (this != &other) {
        release();
        path_ = std::exchange(other.path_, std::string());
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

OwnerLock::~OwnerLock() { release(); }

void OwnerLock::release() {
    if (fd_ < 0) return;
    // Removed before it is unlocked: whoever finds the name then finds it
    // held, or finds no name, which also means the owner is gone.
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

std::optional<OwnerLock> OwnerLock::create(const std::string& path, const FileProblemSink& report) {
    const std::string temporary = temporary_name(path);
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        report("cannot create " + temporary + ": " + std::strerror(errno));
        return std::nullopt;
    }
    // The lock is taken under the temporary name and stays with the open file through the rename,
    // so `path` does not show this file unlocked.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        report("cannot lock " + path + ": " + std::strerror(errno));
        ::unlink(temporary.c_str());
        ::close(fd);
        return std::nullopt;
    }
    return OwnerLock(path, fd);
}

std::optional<OwnerLock> OwnerLock::take_abandoned(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    // An empty lock stands for an owner whose file is already gone; any other open error is
    // treated like a live owner.
    if (fd < 0) return errno == ENOENT ? std::optional<OwnerLock>(OwnerLock()) : std::nullopt;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return OwnerLock(path, fd);
}

}  // namespace polycover
