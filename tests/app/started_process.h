#pragma once

// The executable started in the background, for tests that signal it, time
// it or read its console through a pipe.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace polycover::app_test {

class StartedProcess {
public:
    // Starts the executable with `args` in `directory`; stdin from /dev/null,
    // stderr to `stderr_path`, stdout into a pipe the test reads from.
    StartedProcess(const std::vector<std::string>& args, const std::string& directory, const std::string& stderr_path) {
        int pipe_ends[2];
        if (::pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
        std::vector<std::string> argv_text{POLYCOVER_EXECUTABLE};
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : argv_text) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe_ends[1]);
        stdout_ = pipe_ends[0];
        if (error != 0) throw std::runtime_error("posix_spawn failed");
    }
    ~StartedProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        close_stdout();
    }
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;

    void signal(int number) const { ::kill(pid_, number); }

    // Reads stdout up to and including the first line break.
    std::string first_line() {
        std::string line;
        char c;
        while (line.find('\n') == std::string::npos && ::read(stdout_, &c, 1) == 1) line += c;
        return line;
    }
    // Reads stdout to its end.
    std::string rest_of_stdout() {
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = ::read(stdout_, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
        return text;
    }
    // What `head -1` does once it has its line.
    void close_stdout() {
        if (stdout_ >= 0) ::close(stdout_);
        stdout_ = -1;
    }

    // The raw wait status, or -1 when the process is still running after
    // `timeout`.
    int wait_for(std::chrono::milliseconds timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
};

}  // namespace polycover::app_test
