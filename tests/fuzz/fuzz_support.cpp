/*
 * Gives a fuzz process its own folder on disk, moves bytes between memory and files, and ends the
 * process when a check fails. The constructor creates the folder, clear() empties it between
 * inputs, and the destructor removes the whole root. A failed check aborts, which skips
 * destructors, so the folder and its last input then stay on disk.
 */
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tessavel::fuzz {
namespace fs = std::filesystem;

namespace {

fs::path _scratch_root() {
    std::error_code ec;
    // Every input is written to disk; a RAM disk keeps that from dominating the run.
    if (fs::is_directory("/dev/shm", ec)) return "/dev/shm";
    return fs::temp_directory_path();
}

}  // namespace

ScratchFolder::ScratchFolder(std::string_view leaf) {
    // The process id and the leaf keep parallel runs and different targets apart.
    root_ = _scratch_root() / ("tessavel-fuzz-" + std::to_string(::getpid()) + "-" + std::string(leaf));
    path_ = root_ / "folder";
    fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void ScratchFolder::clear() const {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path_, ec)) fs::remove_all(entry.path(), ec);
}

void write_file(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    require(static_cast<bool>(out), "cannot write the input file");
}

// A file that cannot be opened gives an empty string, not an error, so a missing file shows up in
// the caller's comparison.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void require(bool ok, std::string_view what) {
    if (ok) return;
    // The precision bounds the print, because a string_view need not end in a null character.
    std::fprintf(stderr, "broken promise: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace tessavel::fuzz
