// Closing the window during a run ends the process at once: nothing waits for the worker, and
// nothing of the end of the run happens.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sys/wait.h>

#include "common/utf8_path.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"

namespace {

namespace fs = std::filesystem;
using tessavel::path_from_utf8;

TEST(WindowClose, DuringARunEndsTheProcessAtOnce) {
    tessavel::testing::TempFolder folder;
    tessavel::testing::TempFolder logs;
    constexpr int PAGES = 40;  // far more than the engine reads before the window closes
    const fs::path sample = path_from_utf8(std::string(TESSAVEL_SAMPLES_DIR) + "/invoices/非税收入票据.png");
    for (int i = 1; i <= PAGES; ++i) fs::copy_file(sample, folder.path() / ("page_" + std::to_string(i) + ".png"));
    const fs::path out = logs.path() / "out.txt";
    const fs::path settings = logs.path() / "settings";
    const std::string command = "QT_QPA_PLATFORM=offscreen '" + std::string(TESSAVEL_PROBE_EXE) + "' '" +
                                folder.path().string() + "' 1500 '" + settings.string() + "' >'" + out.string() +
                                "' 2>/dev/null";

    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string said = tessavel::testing::read_bytes(out);
    EXPECT_EQ(said.rfind("closing, running=1 rows=", 0), 0u) << said;
    // The engine's reading of 40 pages alone takes far longer than this.
    EXPECT_LT(seconds, 10.0);
    EXPECT_FALSE(fs::exists(folder.path() / "Tessavel.xlsx"));
    EXPECT_FALSE(fs::exists(folder.path() / path_from_utf8("未识别")));
    for (int i = 1; i <= PAGES; ++i) EXPECT_TRUE(fs::exists(folder.path() / ("page_" + std::to_string(i) + ".png")));
    // The window kept its size for the next run before the process ended.
    EXPECT_TRUE(fs::is_regular_file(settings / "Tessavel" / "Tessavel.ini"));
}

}  // namespace
