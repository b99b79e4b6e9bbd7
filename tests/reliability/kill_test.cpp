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
#include "tests/support/temp_folder.h"
#include "tests/support/mixed_folder.h"
#include "tests/support/program_run.h"
#include "tests/reliability/work_folder_checks.h"

namespace fs = std::filesystem;
namespace tt = tessavel::testing;
using Clock = std::chrono::steady_clock;

using tt::WORK;

namespace {

struct KillCase {
    tt::Command command;
    int kills;
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.command.name; }

class KilledRun : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledRun, LeavesOnlyCompleteFilesAndTheNextRunFinishesTheWork) {
    const tt::Command& command = GetParam().command;
    tt::TempFolder reference;
    command.fill(reference.path());
    const auto started = Clock::now();
    const tt::ProgramOutcome full = tt::run_program(command.argv(reference.path()));
    const auto duration = Clock::now() - started;
    ASSERT_EQ(full.exit_code, 0) << full.err;
    const auto expected = tt::final_files(reference.path() / WORK);
    ASSERT_GE(expected.size(), 4u);

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> moment(0, std::chrono::duration_cast<std::chrono::microseconds>(duration).count());
    for (int round = 0; round < GetParam().kills; ++round) {
        tt::TempFolder chosen;
        command.fill(chosen.path());
        const auto input = tt::snapshot(chosen.path());
        const long at = moment(random);
        {
            tt::Program program(command.argv(chosen.path()));
            std::this_thread::sleep_for(std::chrono::microseconds(at));
            program.kill_now();
            program.wait();
        }
        const std::string when = "seed " + std::to_string(seed) + ", killed after " + std::to_string(at) + " µs";
        for (const auto& [rel, bytes] : tt::final_files(chosen.path() / WORK)) {
            const auto want = expected.find(rel);
            ASSERT_NE(want, expected.end()) << rel << " should not exist; " << when;
            EXPECT_TRUE(bytes == want->second) << rel << " is incomplete or wrong (" << bytes.size() << " of " << want->second.size() << " bytes); " << when;
        }
        const tt::ProgramOutcome again = tt::run_program(command.argv(chosen.path()));
        EXPECT_EQ(again.exit_code, 0) << again.err << when;
        EXPECT_TRUE(tt::final_files(chosen.path() / WORK) == expected) << "the second run did not finish the work; " << when;
        auto after = tt::snapshot(chosen.path(), tessavel::path_to_utf8(WORK));
        after.erase("selftest.log");
        EXPECT_TRUE(after == input) << "the chosen folder changed; " << when;
    }
}

// The self-test renders and copies; the batch run also recognises, copies into the unknown
// folder and writes the workbook.
INSTANTIATE_TEST_SUITE_P(Programs, KilledRun,
                         ::testing::Values(KillCase{{"selftest", tt::selftest_argv, tt::fill_mixed_folder}, 6},
                                           KillCase{{"batch", tt::batch_argv, tt::fill_recognition_folder}, 4}),
                         [](const auto& info) { return std::string(info.param.command.name); });

}  // namespace
