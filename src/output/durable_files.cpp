#include "output/durable_files.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace polycover {

namespace {

constexpr const char* kTemporaryMark = ".tmp-";

void report_errno(const FileProblemSink& report, const std::string& action, const std::string& path, int error) {
    report("cannot " + action + " " + path + ": " + std::strerror(error));
}

bool ensure_parent_directory(const std::string& path, const FileProblemSink& report) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) return true;
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    if (error) {
        report("cannot create directory " + parent.string() + ": " + error.message());
        return false;
    }
    return true;
}

// Writes all of `text`, retrying after partial writes; false with errno set
// on failure.
bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::string host_name() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "host";
    std::string host(name);
    // The name becomes part of a file name.
    for (char& c : host) {
        if (c == '/' || c == '-') c = '_';
    }
    return host;
}

// The rename is only durable once the directory holding the name is on disk.
void sync_directory_of(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const int fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Renames `from` to `to` unless `to` exists; false with errno EEXIST then.
bool rename_no_replace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link also refuses an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// The last byte of the open file, or '\n' for an empty one.
char last_byte(int fd) {
    struct stat info {};
    char last = '\n';
    if (::fstat(fd, &info) == 0 && info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) != 1) last = '\n';
    return last;
}

// A temporary file of a process of this machine that has ended.
bool is_stale_temporary(const std::string& name) {
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos) return false;
    const std::string owner = name.substr(mark + std::strlen(kTemporaryMark));
    const std::size_t thread_dash = owner.rfind('-');
    if (thread_dash == std::string::npos || thread_dash == 0) return false;
    const std::size_t pid_dash = owner.rfind('-', thread_dash - 1);
    if (pid_dash == std::string::npos || owner.substr(0, pid_dash) != host_name()) return false;
    const std::string pid_text = owner.substr(pid_dash + 1, thread_dash - pid_dash - 1);
    if (pid_text.empty() || pid_text.find_first_not_of("0123456789") != std::string::npos) return false;
    const long pid = std::stol(pid_text);
    return pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string temporary_name(const std::string& path) {
    return path + kTemporaryMark + host_name() + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

namespace {

// Writes `text` to a fresh temporary beside `path` and flushes it to disk;
// its name, or empty (the failure told, nothing left) when that fails.
std::string write_temporary(const std::string& path, const std::string& text, const FileProblemSink& report) {
    if (!ensure_parent_directory(path, report)) return "";
    const std::string temporary = temporary_name(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
        report_errno(report, "create", temporary, errno);
        return "";
    }
    const bool written = write_all(fd, text) && ::fsync(fd) == 0;
    const int write_error = errno;
    const bool closed = ::close(fd) == 0;
    const int close_error = errno;
    if (written && closed) return temporary;
    report_errno(report, "write", temporary, written ? close_error : write_error);
    ::unlink(temporary.c_str());
    return "";
}

// A file of the set on its way: its new content already on disk under
// `temporary`, its old one (if any) kept under `kept` to take back.
struct StagedFile {
    std::string path;
    std::string temporary;
    std::string kept;
};

// Links the old content of `file`, if it has one, under a temporary name.
bool keep_old(StagedFile& file, const FileProblemSink& report) {
    const std::string kept = temporary_name(file.path + ".old");
    if (::link(file.path.c_str(), kept.c_str()) == 0) {
        file.kept = kept;
        return true;
    }
    if (errno == ENOENT) return true;
    report_errno(report, "keep the old content of", file.path, errno);
    return false;
}

// Undoes the renames of `done` files of `staged` and removes what the
// others left.
void take_back(const std::vector<StagedFile>& staged, std::size_t done) {
    for (std::size_t k = 0; k < staged.size(); ++k) {
        const StagedFile& file = staged[k];
        if (k < done) {
            if (file.kept.empty()) {
                ::unlink(file.path.c_str());
            } else {
                std::rename(file.kept.c_str(), file.path.c_str());
            }
        } else {
            ::unlink(file.temporary.c_str());
            if (!file.kept.empty()) ::unlink(file.kept.c_str());
        }
    }
}

}  // namespace

bool replace_files(const std::vector<FileText>& files, const FileProblemSink& report) {
    std::vector<StagedFile> staged;
    for (const FileText& file : files) {
        const std::string temporary = write_temporary(file.path, file.text, report);
        if (temporary.empty()) {
            take_back(staged, 0);
            return false;
        }
        staged.push_back({file.path, temporary, ""});
    }
    // The old contents stay reachable until every name holds its new one
    // (one file's rename is all or nothing by itself).
    for (StagedFile& file : staged) {
        if (staged.size() > 1 && !keep_old(file, report)) {
            take_back(staged, 0);
            return false;
        }
    }
    for (std::size_t k = 0; k < staged.size(); ++k) {
        if (std::rename(staged[k].temporary.c_str(), staged[k].path.c_str()) != 0) {
            report_errno(report, "replace", staged[k].path, errno);
            take_back(staged, k);
            return false;
        }
    }
    for (const StagedFile& file : staged) {
        if (!file.kept.empty()) ::unlink(file.kept.c_str());
        sync_directory_of(file.path);
    }
    return true;
}

bool replace_file(const std::string& path, const std::string& text, const FileProblemSink& report) {
    return replace_files({{path, text}}, report);
}

std::string rename_to_free_name(const std::string& from, const std::string& to, const FileProblemSink& report) {
    for (int number = 0;; ++number) {
        const std::string target = number == 0 ? to : numbered_path(to, number);
        if (rename_no_replace(from, target)) {
            sync_directory_of(target);
            return target;
        }
        if (errno != EEXIST) {
            report_errno(report, "rename " + from + " to", target, errno);
            return "";
        }
    }
}

bool append_line(const std::string& path, const std::string& line, const FileProblemSink& report) {
    if (!ensure_parent_directory(path, report)) return false;
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT, 0666);
    if (fd < 0) {
        report_errno(report, "open", path, errno);
        return false;
    }
    const std::string text = last_byte(fd) == '\n' ? line : "\n" + line;
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0;
    const ssize_t written = ::write(fd, text.data(), text.size());
    const int write_error = errno;
    bool ok = false;
    if (written < 0) {
        report_errno(report, "append to", path, write_error);
    } else if (static_cast<std::size_t>(written) != text.size()) {
        report("cannot append to " + path + ": only " + std::to_string(written) + " of " + std::to_string(text.size()) +
               " bytes were written");
        struct stat after {};
        if (sized && ::fstat(fd, &after) == 0 && after.st_size == before.st_size + written) {
            if (::ftruncate(fd, before.st_size) != 0) report_errno(report, "take back the cut line of", path, errno);
        }
    } else {
        ok = true;
    }
    if (::close(fd) != 0) {
        report_errno(report, "close", path, errno);
        ok = false;
    }
    return ok;
}

void check_can_create_files_in(const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        throw std::runtime_error("cannot create results directory " + directory + ": " + error.message());
    }
    const std::string probe = temporary_name(directory + "/.write-check");
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
        throw std::runtime_error("cannot write in results directory " + directory + ": " + std::strerror(errno));
    }
    ::close(fd);
    ::unlink(probe.c_str());
}

void remove_stale_temporaries(const std::string& directory) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (is_stale_temporary(entry.path().filename().string())) ::unlink(entry.path().c_str());
    }
}

std::string numbered_path(const std::string& path, int number) {
    const std::string stem = path.ends_with(".txt") ? path.substr(0, path.size() - 4) : path;
    return stem + "-" + std::to_string(number) + ".txt";
}

}  // namespace polycover
