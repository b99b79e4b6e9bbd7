// Exports that cannot be done: the caller gets an ExcelError naming the reason, and whatever
// stood at the target before is left exactly as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <system_error>

#include "common/error.h"
#include "common/system_error_text.h"
#include "workbook_fixture.h"

namespace tessavel::excel_out::testing {
namespace {

namespace fs = std::filesystem;
using parser::InvoiceRecord;

// Gives the standard library's own wording for a generic error code, so the expected text follows
// the platform instead of being spelled out here.
std::string reason_text(std::errc code) { return std::make_error_code(code).message(); }

struct TargetCase {
    const char* name;
    // Runs before the snapshot and may build things in dir, point target elsewhere, or both. It is
    // a plain function pointer, so the lambdas in the table cannot capture anything.
    void (*prepare)(const fs::path& dir, fs::path& target);
    std::errc reason;
    // A default error_code has the value 0 and tests false, which makes expected_reason fall back
    // to reason.
    std::error_code windows_reason = {};  ///< what Windows says instead, when it words it otherwise
};

// Picks the wording to look for in the exception. On Windows a case with its own windows_reason
// takes that text. Other cases, and other platforms, use the generic message for reason.
std::string expected_reason(const TargetCase& c) {
#ifdef _WIN32
    if (c.windows_reason) return system_error_text(c.windows_reason);
#endif
    return reason_text(c.reason);
}

constexpr int WIN32_ACCESS_DENIED = 5;

class UnwritableTargetTest : public WorkbookTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(UnwritableTargetTest, FailsNamingTheReasonAndLeavesNothingBehind) {
    const TargetCase& c = GetParam();
    fs::path target = out;
    c.prepare(dir, target);
    // Taken after prepare, so the obstacles it built belong to the state that must survive the
    // export.
    const auto before = snapshot(dir);

    try {
        // If this returns normally, FAIL leaves the test at once and the snapshot comparison below
        // is skipped. An exception of another type is not caught here and fails the test too.
        export_excel({make_record("a.jpg", {{"甲", "", 1}}, 1)}, {}, target);
        FAIL() << "export to " << target << " succeeded";
    } catch (const ExcelError& e) {
        // A substring search, so the message may carry more than the system's reason, such as a
        // path.
        EXPECT_NE(std::string(e.what()).find(expected_reason(c)), std::string::npos) << e.what();
    }
    EXPECT_EQ(snapshot(dir), before) << "something was changed or left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableTargetTest,
    ::testing::Values(
        TargetCase{"folder_in_the_way",
                   [](const fs::path&, fs::path& target) {
                       // The target itself becomes a folder. The file inside it makes a deleted or
                       // emptied folder show up in the second snapshot.
                       fs::create_directories(target);
                       write_text(target / "keep.txt", "kept");
                   },
                   std::errc::is_a_directory, std::error_code(WIN32_ACCESS_DENIED, std::system_category())},
        TargetCase{"missing_folder",
                   [](const fs::path& dir, fs::path& target) { target = dir / "missing" / "Tessavel.xlsx"; },
                   std::errc::no_such_file_or_directory},
        TargetCase{"under_a_regular_file",
                   [](const fs::path& dir, fs::path& target) {
                       // A path below a regular file cannot be resolved. The generic reason is
                       // not_a_directory, while the Windows reason of this case is
                       // no_such_file_or_directory.
                       write_text(dir / "plain", "not a folder");
                       target = dir / "plain" / "Tessavel.xlsx";
                   },
                   std::errc::not_a_directory, std::make_error_code(std::errc::no_such_file_or_directory)},
        // Snapshots compare contents: a replaced file would show the new workbook's bytes.
        TargetCase{"read_only_earlier_workbook",
                   [](const fs::path&, fs::path& target) {
                       // Write permission is taken from the file but not from its folder. On POSIX
                       // systems a rename over the file would still be allowed by the folder, so
                       // the export has to respect the target's own permissions for this case to
                       // pass.
                       write_text(target, "the earlier workbook");
                       fs::permissions(target, fs::perms::owner_write | fs::perms::group_write |
                                                   fs::perms::others_write,
                                       fs::perm_options::remove);
                   },
                   std::errc::permission_denied}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadRecordCase {
    const char* name;
    InvoiceRecord (*make)();
    const char* field;
};

class BadRecordTest : public WorkbookTest, public ::testing::WithParamInterface<BadRecordCase> {};

TEST_P(BadRecordTest, FailsNamingFileAndFieldAndKeepsTheEarlierWorkbook) {
    // A real export supplies the earlier workbook, whose bytes are then compared with what is
    // there after the failed one.
    export_excel({make_record("earlier.jpg", {{"甲", "", 1}}, 1)}, {}, out);
    const std::string earlier = slurp(out);
    const BadRecordCase& c = GetParam();
    const InvoiceRecord bad = c.make();
    try {
        // The good record comes first, so the message has to pick out the second record by its
        // file name and not merely name the first one.
        export_excel({make_record("fine.jpg", {}, 2), bad}, {}, out);
        FAIL() << "a record that an xlsx cannot hold was written";
    } catch (const ExcelError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("「bad.jpg」"), std::string::npos) << message;
        // The closing bracket makes the match exact: 「项目金额」 is not found inside 「项目金额合计」, so the
        // item column and its sum cannot be mistaken for each other.
        EXPECT_NE(message.find(std::string("「") + c.field + "」"), std::string::npos) << message;
    }
    EXPECT_EQ(slurp(out), earlier);
    EXPECT_EQ(stray_files(), std::vector<std::string>{});
}

constexpr double INF = std::numeric_limits<double>::infinity();

// The bad values are text that is not valid UTF-8, numbers that are not finite, and text that is
// too long. In the last case both amounts are finite, but 1e308 + 1e308 exceeds the largest double
// of about 1.8e308, so the fault lies in the computed sum and that column is the one named.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadRecordTest,
    ::testing::Values(
        BadRecordCase{"invalid_utf8_seller",
                      [] {
                          InvoiceRecord r = make_record("bad.jpg", {}, 1);
                          // E5 opens a three-byte UTF-8 sequence, but just one continuation byte
                          // follows before the text ends.
                          r.seller = "乙\xE5\x85";
                          return r;
                      },
                      "销售方"},
        BadRecordCase{"lone_surrogate_item", [] { return make_record("bad.jpg", {{"\xED\xB0\x80", "", 1}}, 1); },
                      "项目名称"},
        BadRecordCase{"infinite_item_amount", [] { return make_record("bad.jpg", {{"甲", "", INF}}, 1); },
                      "项目金额"},
        BadRecordCase{"nan_total", [] { return make_record("bad.jpg", {{"甲", "", 1}}, std::nan("")); },
                      "价税合计(票)"},
        BadRecordCase{"text_beyond_the_cell_limit",
                      [] {
                          InvoiceRecord r = make_record("bad.jpg", {}, 1);
                          // An Excel cell holds at most 32,767 characters. Plain ASCII keeps the
                          // byte count and the character count equal, so 40000 is over the limit
                          // by either measure.
                          r.buyer.assign(40000, 'x');
                          return r;
                      },
                      "购买方"},
        BadRecordCase{"item_sum_overflows", [] { return make_record("bad.jpg", {{"甲", "", 1e308}, {"乙", "", 1e308}}, 1); },
                      "项目金额合计"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessavel::excel_out::testing
