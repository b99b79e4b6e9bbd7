#pragma once
// samples/generator/layout_pages run as a program (its path LAYOUT_PAGES_EXE, which the test's
// target defines) and the truth it writes beside the pages.

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "common/utf8_path.h"
#include "tests/support/program_run.h"

namespace tessavel::testing {

/// Draws `count` pages of each kind from page `first` of `split` into `out`; throws
/// std::runtime_error with the program's own words when it fails.
inline void draw_layout_pages(const std::string& split, int first, int count, const std::filesystem::path& out) {
    const ProgramOutcome r = run_program({LAYOUT_PAGES_EXE, "--split", split, "--out", path_to_utf8(out), "--first",
                                          std::to_string(first), "--count", std::to_string(count)});
    if (r.exit_code != 0) throw std::runtime_error("layout_pages failed: " + r.err);
}

/// The truth.json layout_pages wrote into `folder`.
inline nlohmann::json layout_truth(const std::filesystem::path& folder) {
    std::ifstream in(folder / "truth.json");
    return nlohmann::json::parse(in);
}

}  // namespace tessavel::testing
