#pragma once

#include <optional>
#include <string>

#include "output/durable_files.h"

namespace polycover {

// A lock file held for as long as its owner lives. The kernel drops an
// flock(2) lock however its holder ends (kill -9 included), so another
// process can tell a live owner from one that is gone, whatever became of
// its process id and on whichever machine it ran. Releasing the lock
// removes the file.
class OwnerLock {
public:
    OwnerLock() = default;
    OwnerLock(OwnerLock&& other) noexcept;
    OwnerLock& operator=(OwnerLock&& other) noexcept;
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;
    ~OwnerLock();

    // Creates the lock file at `path`, already locked when its name appears,
    // so that no other process ever finds it free while its owner lives.
    // Nullopt, told to `report`, when it cannot be created.
    static std::optional<OwnerLock> create(const std::string& path, const FileProblemSink& report);

    // The lock at `path` once its owner is gone, now held by the caller (a
    // missing file also means the owner is gone: it removes the file only at
    // its end); nullopt while the owner lives.
    static std::optional<OwnerLock> take_abandoned(const std::string& path);

private:
    OwnerLock(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    void release();

    std::string path_;
    int fd_ = -1;
};

}  // namespace polycover
