#pragma once
// The chosen folder the fault tests run the programs on, and what they look at afterwards.

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace tessavel::testing {

/// Scanned and vector PDF pages to render, small and large images to copy.
void fill_mixed_folder(const std::filesystem::path& folder);

/// A folder quick to recognise: a sample e-invoice PDF, a sample receipt, a blank page and a
/// picture without text (the last two end in the unknown folder).
void fill_recognition_folder(const std::filesystem::path& folder);

/// The files under final names below `work`, by UTF-8 path relative to it, with their bytes
/// (for the workbook: its sheets and their last rows as read back, or why it cannot be read);
/// temporary names ("_…part") are left out. Empty when `work` does not exist.
std::map<std::string, std::string> final_files(const std::filesystem::path& work);

/// A program the fault tests run on a chosen folder: its name and its command line.
struct Command {
    const char* name;
    std::vector<std::string> (*argv)(const std::filesystem::path& folder);
    void (*fill)(const std::filesystem::path& folder);
};

inline void PrintTo(const Command& c, std::ostream* os) { *os << c.name; }

/// The command line that runs the self-test on `folder`.
std::vector<std::string> selftest_argv(const std::filesystem::path& folder);

/// The command line that runs the batch recognition on `folder`.
std::vector<std::string> batch_argv(const std::filesystem::path& folder);

}  // namespace tessavel::testing
