/*
 * Starts a program and follows it to its end in a Child record: Spawn starts it, Poll collects its
 * exit without blocking, Wait polls up to a time limit, and Kill ends it at once. Once the process
 * is reaped, finished is set and later calls leave the pid alone, since the system may give it to
 * another process.
 */
#pragma once
// Starts the real runtime as a child process, its output in a file, and waits
// for it with a generous bound (a hang is a failure, never a timing assertion).
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tb::test {

struct Child {
    pid_t pid = -1;
    int status = -1;  // exit status, or 128 + signal
    bool finished = false;
};

inline Child Spawn(const std::vector<std::string>& args, const std::filesystem::path& output) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Comes after the open of 1, so that both streams go to the one file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    Child c;
    if (posix_spawnp(&c.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return c;
}

inline bool Poll(Child& c) {
    // A failed Spawn (pid -1) counts as ended, so Wait returns -1 at once instead of looping.
    if (c.finished || c.pid < 0) return true;
    int st = 0;
    if (::waitpid(c.pid, &st, WNOHANG) == c.pid) {
        c.finished = true;
        // A child killed by signal 9 gets 128 + 9 = 137.
        c.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    return c.finished;
}

inline int Wait(Child& c, int seconds = 120) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!Poll(c)) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(c.pid, SIGKILL);
            ::waitpid(c.pid, nullptr, 0);
            c.finished = true;
            // Distinct from -1, the status of a child that never started.
            c.status = -2;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return c.status;
}

inline void Kill(Child& c) {
    if (c.finished || c.pid < 0) return;
    ::kill(c.pid, SIGKILL);
    int st = 0;
    ::waitpid(c.pid, &st, 0);
    c.finished = true;
    c.status = 128 + SIGKILL;
}

} // namespace tb::test
