// The programs killed with SIGKILL at random moments of a run over a folder of PDFs and
// images: whatever stands under a final name in the work folder is complete, and the next run
// finishes the work without a duplicate. The moment of each kill is printed with its seed.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <thread>

#include "common/fixed_names.h"
#include "common/utf8_path.h"
#include "tests/pdf_convert/temp_folder.h"
#include "tests/pdf_convert/test_pdfs.h"
#include "tests/reliability/program_run.h"
#include "tests/reliability/work_folder_checks.h"

namespace fs = std::filesystem;
namespace tt = tessavel::testing;
using Clock = std::chrono::steady_clock;

namespace {

const fs::path WORK = tessavel::path_from_utf8(tessavel::WORK_DIR);
constexpr int KILLS = 6;

struct Command {
    const char* name;
    std::vector<std::string> (*argv)(const fs::path& folder);
};

void PrintTo(const Command& c, std::ostream* os) { *os << c.name; }

// A folder whose run renders scanned and vector pages and copies small and large images.
void _fill_input(const fs::path& folder) {
    std::vector<tt::TestPage> scanned;
    for (int i = 0; i < 3; ++i) scanned.push_back({595.28, 841.89, "Scan", tt::make_jpeg_bytes(1240, 1754), false});
    tt::write_pdf(folder / "扫描件.pdf", scanned);
    tt::write_pdf(folder / "vector.pdf", tt::a4_pages(5));
    tt::write_bytes(folder / "photo.jpg", tt::make_jpeg_bytes(2000, 1500));
    tt::write_bytes(folder / "small.jpg", tt::make_jpeg_bytes(64, 48));
    tt::write_bytes(folder / "large.jpg", tt::make_jpeg_bytes(4000, 3000) + std::string(8 << 20, 'x'));
}

// Files under final names below the work folder, by relative path; temporary names left out.
std::map<std::string, std::string> _final_files(const fs::path& work) {
    std::map<std::string, std::string> files;
    for (const auto& [rel, state] : tt::snapshot(work)) {
        const std::string leaf = tessavel::file_name_utf8(tessavel::path_from_utf8(rel));
        if (state.kind != "file" || (leaf.starts_with("_") && leaf.ends_with(".part"))) continue;
        files[rel] = state.bytes;
    }
    return files;
}

class KilledRun : public ::testing::TestWithParam<Command> {};

TEST_P(KilledRun, LeavesOnlyCompleteFilesAndTheNextRunFinishesTheWork) {
    tt::TempFolder reference;
    _fill_input(reference.path());
    const auto started = Clock::now();
    const tt::ProgramOutcome full = tt::run_program(GetParam().argv(reference.path()));
    const auto duration = Clock::now() - started;
    ASSERT_EQ(full.exit_code, 0) << full.err;
    const auto expected = _final_files(reference.path() / WORK);
    ASSERT_GE(expected.size(), 11u);

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> moment(0, std::chrono::duration_cast<std::chrono::microseconds>(duration).count());
    for (int round = 0; round < KILLS; ++round) {
        tt::TempFolder chosen;
        _fill_input(chosen.path());
        const auto input = tt::snapshot(chosen.path());
        const long at = moment(random);
        {
            tt::Program program(GetParam().argv(chosen.path()));
            std::this_thread::sleep_for(std::chrono::microseconds(at));
            program.kill_now();
            program.wait();
        }
        const std::string when = "seed " + std::to_string(seed) + ", killed after " + std::to_string(at) + " µs";
        for (const auto& [rel, bytes] : _final_files(chosen.path() / WORK)) {
            const auto want = expected.find(rel);
            ASSERT_NE(want, expected.end()) << rel << " should not exist; " << when;
            EXPECT_EQ(bytes, want->second) << rel << " is incomplete or wrong; " << when;
        }
        const tt::ProgramOutcome again = tt::run_program(GetParam().argv(chosen.path()));
        EXPECT_EQ(again.exit_code, 0) << again.err << when;
        EXPECT_EQ(_final_files(chosen.path() / WORK), expected) << "the second run did not finish the work; " << when;
        auto after = tt::snapshot(chosen.path(), tessavel::path_to_utf8(WORK));
        after.erase("selftest.log");
        EXPECT_EQ(after, input) << "the chosen folder changed; " << when;
    }
}

std::vector<std::string> _selftest_argv(const fs::path& folder) {
    return {TESSAVEL_EXE, "--selftest", tessavel::path_to_utf8(folder)};
}

INSTANTIATE_TEST_SUITE_P(Programs, KilledRun, ::testing::Values(Command{"selftest", _selftest_argv}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
