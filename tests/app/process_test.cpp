/*
 * Starts the built program as a real child process to check what only a process can show: its exit
 * code, the bytes on its standard output, and whether it stays running. `start` connects the
 * child's output to a pipe, `read_all` drains that pipe to its end, and `wait_exit_code` reaps the
 * child. Output is read before waiting, because a child blocked on a full pipe would never exit.
 * The window cases expect no end at all, so they poll, then terminate the child themselves.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "common/utf8_path.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"

extern char** environ;

namespace fs = std::filesystem;
namespace tt = tessavel::testing;

namespace {

// The program started with `args`; its standard output is a pipe whose read end is returned
// (or closed at once when `close_reader` is set, so that every write to it fails).
struct Child {
    // Stays -1 if nothing was started. Tests must check it first, since `waitpid` and `kill` take
    // -1 to mean more than one process.
    pid_t pid = -1;
    int out = -1;
};

Child start(const std::vector<std::string>& args, bool close_reader = false) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // A read end left open in the child would keep its writes from failing after the parent closes
    // its own.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> all{TESSAVEL_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, so it must be complete before this loop and
    // unchanged until the spawn.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    Child child;
    if (posix_spawn(&child.pid, TESSAVEL_EXE, &actions, nullptr, argv.data(), environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent's write end is closed by now; left open, it would keep `read_all` from ever
    // seeing the end.
    if (close_reader) {
        ::close(fds[0]);
    } else {
        child.out = fds[0];
    }
    return child;
}

std::string read_all(int fd) {
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

int wait_exit_code(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by a signal maps above 128, so SIGPIPE (13) gives 141 and cannot pass for the
    // program's own 0 or 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(Program, SelfTestIgnoresFurtherArgumentsAndPrintsItsReport) {
    tt::TempFolder folder("收据");
    tt::write_pdf(folder.path() / "a.pdf", tt::a4_pages(1));
    const std::string dir = tessavel::path_to_utf8(folder.path());

    Child child = start({"--selftest", dir, "--selftest", "其他"});
    ASSERT_GT(child.pid, 0);
    const std::string out = read_all(child.out);
    EXPECT_EQ(wait_exit_code(child.pid), 0);
    const std::string expected = "准备目录：处理后\n转换 PDF：a.pdf\nwork_dir=" + dir +
                                 "/处理后\npdf_count=1 rendered=1 reused=0 copied_images=0 images=1\nRESULT=OK\n";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(tt::read_bytes(folder.path() / "selftest.log"), expected);
}

TEST(Program, ExitCodeStandsWhenNobodyReadsTheOutput) {
    tt::TempFolder folder;
    Child child = start({"--selftest", tessavel::path_to_utf8(folder.path())}, true);
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(wait_exit_code(child.pid), 1);  // empty folder: no image, and not killed by SIGPIPE
    EXPECT_TRUE(fs::exists(folder.path() / "selftest.log"));
}

struct WindowCase {
    const char* name;
    std::vector<std::string> args;
};

class WindowMode : public ::testing::TestWithParam<WindowCase> {};

// Anything but the exact switch with a folder opens the window, which stays until closed.
TEST_P(WindowMode, OpensTheWindowAndRunsUntilClosed) {
    tt::TempFolder folder;
    std::vector<std::string> args = GetParam().args;
    for (std::string& a : args) {
        // The temporary folder exists only while the test runs, so the parameter table holds a
        // placeholder that is replaced in this copy.
        if (a == "FOLDER") a = tessavel::path_to_utf8(folder.path());
    }
    Child child = start(args);
    ASSERT_GT(child.pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    int status = 0;
    // With WNOHANG, 0 means the child is still running; a child that has ended would give its pid.
    EXPECT_EQ(::waitpid(child.pid, &status, WNOHANG), 0) << "the program ended instead of showing its window";
    ::kill(child.pid, SIGTERM);
    ::waitpid(child.pid, &status, 0);
    EXPECT_EQ(read_all(child.out), "");
    EXPECT_FALSE(fs::exists(folder.path() / "selftest.log"));
}

// `name` becomes the end of the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Arguments, WindowMode,
                         ::testing::Values(WindowCase{"none", {}}, WindowCase{"switch_alone", {"--selftest"}},
                                           WindowCase{"switch_in_other_case", {"--SELFTEST", "FOLDER"}},
                                           WindowCase{"folder_first", {"FOLDER", "--selftest"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
