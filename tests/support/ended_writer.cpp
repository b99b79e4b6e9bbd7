/*
 * Makes a leftover temporary file by taking a name for this process and swapping in the id of a
 * child that has already ended.
 */
#include "tests/support/ended_writer.h"

#ifndef _WIN32

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/safe_write.h"
#include "tests/support/test_pdfs.h"

namespace tessavel::testing {

std::filesystem::path left_by_an_ended_process(const std::filesystem::path& final_path) {
    const std::filesystem::path temp = temp_path_beside(final_path);
    const pid_t child = fork();
    if (child == 0) _exit(0);
    // Until it is reaped, the child's id still belongs to a zombie process.
    waitpid(child, nullptr, 0);
    // The same name with the ended child's process id in place of ours.
    std::string leaf = temp.filename().string();
    // The id stands between the first two hyphens, in hex: 4660 is written as 1234.
    const std::size_t first = leaf.find('-');
    const std::size_t second = leaf.find('-', first + 1);
    char pid[16];
    std::snprintf(pid, sizeof pid, "%x", static_cast<unsigned>(child));
    leaf.replace(first + 1, second - first - 1, pid);
    write_bytes(temp.parent_path() / leaf, std::string(4096, 'x'));
    return temp.parent_path() / leaf;
}

}  // namespace tessavel::testing

#endif
