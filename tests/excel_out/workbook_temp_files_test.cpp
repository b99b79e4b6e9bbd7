// libxlsxwriter's own temporary files (one per part of the workbook, before they are zipped) go
// to the workbook's folder, never to the system's temporary folder: on Windows that may be the
// drive's root, where a standard user cannot write.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/utf8_path.h"
#include "excel_out/workbook_writer.h"
#include "tests/support/folder_watch.h"
#include "tests/support/temp_folder.h"
#include "excel_out/workbook_reader.h"

namespace tessavel::excel_out {
namespace {

using tessavel::testing::FolderWatch;
using tessavel::testing::TempFolder;

// The system's temporary folder, as libxlsxwriter's default would look it up, set to `folder`
// while the object lives.
class SystemTempFolder {
public:
    explicit SystemTempFolder(const std::filesystem::path& folder) {
        for (const char* name : NAMES) {
            const char* before = std::getenv(name);
            before_.push_back(before ? std::optional<std::string>(before) : std::nullopt);
            _set(name, folder.string().c_str());
        }
    }
    ~SystemTempFolder() {
        for (std::size_t i = 0; i < std::size(NAMES); ++i) _set(NAMES[i], before_[i] ? before_[i]->c_str() : nullptr);
    }
    SystemTempFolder(const SystemTempFolder&) = delete;
    SystemTempFolder& operator=(const SystemTempFolder&) = delete;

private:
#ifdef _WIN32
    static constexpr const char* NAMES[] = {"TMP", "TEMP"};
    static void _set(const char* name, const char* value) { _putenv_s(name, value ? value : ""); }
#else
    static constexpr const char* NAMES[] = {"TMPDIR"};
    static void _set(const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
#endif
    std::vector<std::optional<std::string>> before_;
};

bool any_temp_file_of_the_library(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name.rfind("tmp.", 0) == 0) return true;
    }
    return false;
}

struct TempFilesCase {
    std::string name;
    std::string folder;  ///< the work folder's last component
    bool constant_memory;
};

void PrintTo(const TempFilesCase& c, std::ostream* out) { *out << c.name; }

class WorkbookTempFiles : public ::testing::TestWithParam<TempFilesCase> {};

TEST_P(WorkbookTempFiles, GoToTheWorkbooksFolderAndLeaveNothingBehind) {
    TempFolder work(GetParam().folder);
    TempFolder system_temp("system_temp");
    const SystemTempFolder system_temp_set(system_temp.path());
    FolderWatch in_work(work.path());
    FolderWatch in_system_temp(system_temp.path());

    const std::filesystem::path target = work.path() / path_from_utf8("Tessavel.xlsx");
    {
        WorkbookWriter writer(target, GetParam().constant_memory);
        lxw_worksheet* sheet = writer.add_sheet("票据汇总");
        writer.write(sheet, 0, 0, std::string_view("发票号码"), CellStyle{}, {"a.jpg", "发票号码"});
        writer.write(sheet, 1, 0, 1130.0, CellStyle{}, {"a.jpg", "价税合计"});
        writer.commit();
    }

    const std::vector<std::string> made_in_work = in_work.names();
    EXPECT_TRUE(any_temp_file_of_the_library(made_in_work)) << ::testing::PrintToString(made_in_work);
    EXPECT_EQ(in_system_temp.names(), std::vector<std::string>{});
    // The workbook came under a temporary name of its own and was renamed; nothing else stays.
    EXPECT_EQ(tessavel::testing::names_in(work.path()), std::vector<std::string>{"Tessavel.xlsx"});
    EXPECT_EQ(tessavel::testing::names_in(system_temp.path()), std::vector<std::string>{});
    const WorkbookReader read(target);
    EXPECT_EQ(read.sheet_names(), std::vector<std::string>{"票据汇总"});
    EXPECT_EQ(read.sheet("票据汇总").cells.at("A1").value, "发票号码");
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkbookTempFiles,
                         ::testing::Values(TempFilesCase{"plain_folder", "work", false},
                                           TempFilesCase{"folder_named_in_chinese", "处理后", false},
                                           TempFilesCase{"rows_written_as_they_come", "处理后", true}),
                         [](const auto& info) { return info.param.name; });

// How a workbook of rows written as they come ends. The library keeps each sheet's rows in a
// file of its own until the save, and closes it only when the save copies that sheet.
enum class Ending {
    saved,                  ///< committed
    abandoned,              ///< dropped without commit (a bad record stopped the export)
    save_cannot_create_it,  ///< committed, but a folder stands at the workbook's temporary name
};

struct EndingCase {
    std::string name;
    Ending ending;
    bool second_sheet_has_rows;
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class WorkbookEndings : public ::testing::TestWithParam<EndingCase> {};

TEST_P(WorkbookEndings, LeaveNoTemporaryFileOfTheLibrary) {
    const EndingCase& c = GetParam();
    TempFolder work("处理后");
    TempFolder system_temp("system_temp");
    const SystemTempFolder system_temp_set(system_temp.path());
    const std::filesystem::path target = work.path() / path_from_utf8("Tessavel.xlsx");
    std::vector<std::string> expected;
    {
        FolderWatch watch(work.path());
        WorkbookWriter writer(target, true);
        const std::vector<std::string> made = watch.names();  // the writer's try of its temporary name
        ASSERT_EQ(made.size(), 1u) << ::testing::PrintToString(made);
        lxw_worksheet* first = writer.add_sheet("票据汇总");
        lxw_worksheet* second = writer.add_sheet("核对");
        writer.write(first, 0, 0, std::string_view("发票号码"), CellStyle{}, {"a.jpg", "发票号码"});
        writer.write(first, 1, 0, 1130.0, CellStyle{}, {"a.jpg", "价税合计"});
        if (c.second_sheet_has_rows) writer.write(second, 0, 0, std::string_view("文件"), CellStyle{}, {"a.jpg", "文件"});
        EXPECT_TRUE(any_temp_file_of_the_library(watch.names()));
        switch (c.ending) {
        case Ending::saved:
            writer.commit();
            expected = {"Tessavel.xlsx"};
            break;
        case Ending::abandoned: break;
        case Ending::save_cannot_create_it:
            std::filesystem::create_directory(work.path() / path_from_utf8(made.front()));
            EXPECT_THROW(writer.commit(), ExcelError);
            expected = made;
            break;
        }
    }
    EXPECT_EQ(tessavel::testing::names_in(work.path()), expected);
    EXPECT_EQ(tessavel::testing::names_in(system_temp.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkbookEndings,
    ::testing::Values(EndingCase{"saved_with_a_sheet_without_rows", Ending::saved, false},
                      EndingCase{"abandoned_with_a_sheet_without_rows", Ending::abandoned, false},
                      EndingCase{"abandoned_with_rows_in_every_sheet", Ending::abandoned, true},
                      EndingCase{"save_failed_before_any_sheet", Ending::save_cannot_create_it, true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tessavel::excel_out
