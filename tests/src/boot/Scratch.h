#pragma once
// Where tests that write and flush thousands of files work: a memory file system
// when the machine has one (flushes cost nothing there), else the temporary folder.
#include <filesystem>

#include <unistd.h>

namespace tb::test {

inline std::filesystem::path ScratchFolder() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

} // namespace tb::test
