// What only Windows does to the program: UTF-16 command lines, share modes, names that differ
// only in case, paths past 260 characters, names the system reserves, and a machine without
// Microsoft's C++ runtime. tessavel-batch.exe runs as a user's script would run it.

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <system_error>
#include <vector>

#include "common/device_names.h"
#include "common/file_system.h"
#include "common/input_files.h"
#include "common/safe_write.h"
#include "common/system_error_text.h"
#include "common/utf8_path.h"
#include "ocr/ort_session.h"
#include "prepare/prepare.h"
#include "tests/support/member_zip.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"

namespace {

namespace fs = std::filesystem;
using tessavel::path_from_utf8;
using tessavel::path_to_utf8;
using tessavel::testing::TempFolder;
using tessavel::testing::a4_pages;
using tessavel::testing::names_in;
using tessavel::testing::read_bytes;
using tessavel::testing::write_bytes;
using tessavel::testing::write_pdf;

constexpr DWORD PROGRAM_TIMEOUT_MS = 240000;

// Quoted so that CommandLineToArgvW gives the argument back unchanged.
std::wstring quoted(const std::wstring& arg) {
    std::wstring q = L"\"";
    std::size_t slashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        q.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        q += c;
    }
    q.append(slashes * 2, L'\\');
    return q + L"\"";
}

fs::path program(const char* utf8) { return fs::absolute(path_from_utf8(utf8)); }

class Process {
public:
    // Starts `exe` with `args`; its standard output and error go to the files given.
    Process(const fs::path& exe, const std::vector<std::wstring>& args, const fs::path& out, const fs::path& err) {
        std::wstring line = quoted(exe.wstring());
        for (const std::wstring& arg : args) line += L" " + quoted(arg);
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE out_file = CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        HANDLE err_file = CreateFileW(err.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = out_file;
        startup.hStdError = err_file;
        started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                  CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info_) != 0;
        CloseHandle(out_file);
        CloseHandle(err_file);
    }
    ~Process() {
        if (!started_) return;
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 99);
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return started_; }

    /// The exit code, or -1 when it did not start or end in time.
    long wait() {
        if (!started_ || WaitForSingleObject(info_.hProcess, PROGRAM_TIMEOUT_MS) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(info_.hProcess, &code);
        return static_cast<long>(code);
    }

private:
    bool started_ = false;
    PROCESS_INFORMATION info_{};
};

struct Outcome {
    long code = -1;
    std::string out;
    std::string err;
};

class WindowsBatch : public ::testing::Test {
protected:
    Outcome run(const std::vector<std::wstring>& args, const fs::path& exe = program(TESSAVEL_BATCH_EXE)) {
        const fs::path out = logs.path() / "out.txt";
        const fs::path err = logs.path() / "err.txt";
        long code = -1;
        {
            Process batch(exe, args, out, err);
            code = batch.wait();
        }
        return {code, read_bytes(out), read_bytes(err)};
    }

    static fs::path sample(const std::string& name) {
        return path_from_utf8(std::string(TESSAVEL_SAMPLES_DIR) + "/invoices/" + name);
    }

    static void copy_sample(const std::string& name, const fs::path& to) { fs::copy_file(sample(name), to); }

    // A folder below the test's own whose path passes the classic limit, created.
    fs::path deep_folder() const {
        fs::path deep = folder.path();
        while (deep.wstring().size() <= 300) deep /= std::wstring(40, L'票');
        std::error_code ec;
        tessavel::create_folders(deep, ec);
        EXPECT_FALSE(ec) << ec.message();
        return deep;
    }

    static bool waits_for(const fs::path& path) {
        for (int i = 0; i < 1200; ++i) {
            if (fs::exists(path)) return true;
            Sleep(50);
        }
        return false;
    }

    TempFolder folder;
    TempFolder logs{"logs"};
};

TEST_F(WindowsBatch, ChineseAndNonBmpNamesOnTheCommandLineArriveWhole) {
    // U+2000B and U+1D11E lie outside the BMP: surrogate pairs in UTF-16.
    const fs::path chosen = folder.path() / path_from_utf8("发票𠀋夹");
    fs::create_directory(chosen);
    copy_sample("非税收入票据.png", chosen / path_from_utf8("收据𝄞.png"));
    const fs::path jsonl = logs.path() / path_from_utf8("记录𠀋.jsonl");

    const Outcome r = run({chosen.wstring(), L"--jsonl", jsonl.wstring()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(chosen / "Tessavel.xlsx"));
    EXPECT_NE(r.out.find("发票𠀋夹"), std::string::npos) << r.out;
    EXPECT_NE(read_bytes(jsonl).find("\"收据𝄞.png\""), std::string::npos) << read_bytes(jsonl);
}

TEST_F(WindowsBatch, WorkbookHeldOpenByAnotherProgramStaysAsItWas) {
    copy_sample("非税收入票据.png", folder.path() / "a.png");
    ASSERT_EQ(run({folder.path().wstring()}).code, 0);
    const fs::path xlsx = folder.path() / "Tessavel.xlsx";
    const std::string before = read_bytes(xlsx);
    ASSERT_FALSE(before.empty());

    Process holder(program(TESSAVEL_HOLD_EXE), {xlsx.wstring()}, logs.path() / "hold.out", logs.path() / "hold.err");
    ASSERT_TRUE(holder.started());
    ASSERT_TRUE(waits_for(path_from_utf8(path_to_utf8(xlsx) + ".held")));
    const Outcome second = run({folder.path().wstring()});
    write_bytes(path_from_utf8(path_to_utf8(xlsx) + ".release"), "");
    EXPECT_EQ(holder.wait(), 0);

    EXPECT_EQ(second.code, 2) << second.out << second.err;
    // Replacing a file that is open without sharing is refused as access denied or as a
    // sharing violation, depending on the system; either way the system's own words are shown.
    const std::string denied = tessavel::system_error_text(std::error_code(ERROR_ACCESS_DENIED, std::system_category()));
    const std::string shared = tessavel::system_error_text(std::error_code(ERROR_SHARING_VIOLATION, std::system_category()));
    const std::string said = second.out + second.err;
    EXPECT_TRUE(said.find(denied) != std::string::npos || said.find(shared) != std::string::npos) << said;
    EXPECT_EQ(read_bytes(xlsx), before);
    for (const std::string& name : names_in(folder.path())) {
        EXPECT_EQ(name.find(".part"), std::string::npos) << name << " left behind";
    }
}

TEST(SystemPath, LongPathsTakeTheExtendedFormAndShortOnesStay) {
    const fs::path short_path = path_from_utf8("C:/票据/a.png");
    EXPECT_EQ(tessavel::system_path(short_path), short_path);

    const std::wstring deep = L"C:\\" + std::wstring(130, L'票') + L"\\" + std::wstring(130, L'据');
    EXPECT_EQ(tessavel::system_path(fs::path(deep)).wstring(), L"\\\\?\\" + deep);
    // Written with "/", "." and "..": the extended form takes nothing literally, so these are resolved.
    const fs::path messy = fs::path(L"C:/" + std::wstring(130, L'票') + L"/./x/../" + std::wstring(130, L'据'));
    EXPECT_EQ(tessavel::system_path(messy).wstring(), L"\\\\?\\" + deep);
    const std::wstring share = L"\\\\server\\share\\" + std::wstring(250, L'票');
    EXPECT_EQ(tessavel::system_path(fs::path(share)).wstring(), L"\\\\?\\UNC\\server\\share\\" + std::wstring(250, L'票'));
    EXPECT_EQ(tessavel::system_path(fs::path(L"\\\\?\\" + deep)).wstring(), L"\\\\?\\" + deep);
}

// Each file call a run makes, on its own, in a folder past the classic limit.
TEST(LongPaths, EveryFileCallWorksPast260Characters) {
    TempFolder folder;
    fs::path deep = folder.path();
    while (deep.wstring().size() <= 300) deep /= std::wstring(40, L'据');
    std::error_code ec;
    tessavel::create_folders(deep / "sub", ec);
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_EQ(tessavel::entry_kind(deep / "sub"), tessavel::EntryKind::folder);

    tessavel::write_file_atomically(deep / "a.txt", "first");
    tessavel::write_file_atomically(deep / "a.txt", "second");
    EXPECT_EQ(read_bytes(deep / "a.txt"), "second");
    EXPECT_EQ(tessavel::file_size_of(deep / "a.txt", ec), 6u);
    EXPECT_TRUE(tessavel::entry_exists(deep / "a.txt"));

    tessavel::copy_file_keeping_times(deep / "a.txt", deep / "sub" / "b.txt");
    EXPECT_EQ(read_bytes(deep / "sub" / "b.txt"), "second");
    EXPECT_FALSE(tessavel::copy_unless_exists(deep / "a.txt", deep / "sub" / "b.txt"));

    // A leftover of a writer that is gone (no process has that id) is cleared away.
    write_bytes(deep / "_tsv1-fffffff0-1.part", "half");
    EXPECT_EQ(tessavel::remove_stale_temp_files(deep), 1);
    EXPECT_EQ(tessavel::list_names(deep, ec), (std::vector<std::string>{"a.txt", "sub"}));
    EXPECT_FALSE(ec);

    EXPECT_TRUE(tessavel::remove_file(deep / "a.txt"));
    EXPECT_EQ(tessavel::entry_kind(deep / "a.txt"), tessavel::EntryKind::none);
}

TEST_F(WindowsBatch, FolderPathLongerThan260Characters) {
    const fs::path deep = deep_folder();
    std::error_code ec;
    write_bytes(deep / "a.png", read_bytes(sample("非税收入票据.png")));
    write_pdf(deep / "b.pdf", a4_pages(1));
    write_bytes(deep / "c.pdf", "not a pdf");

    const Outcome r = run({deep.wstring()});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    const fs::path work = deep / path_from_utf8("处理后");
    EXPECT_EQ(tessavel::list_names(work, ec),
              (std::vector<std::string>{"Tessavel.xlsx", "a.png", "b_1.jpg", "未识别"}));
    // The blank page is not recognised, the broken PDF not converted: both are kept aside.
    EXPECT_EQ(tessavel::list_names(work / path_from_utf8("未识别"), ec),
              (std::vector<std::string>{"b_1.jpg", "c.pdf"}));
    EXPECT_EQ(tessavel::entry_kind(work / "Tessavel.xlsx"), tessavel::EntryKind::file);
    EXPECT_NE(r.out.find("票据 1 张 / 明细 2 行 / 价税合计 ¥570.00"), std::string::npos) << r.out;

    // A second run finds its pages again and replaces the workbook.
    const Outcome again = run({deep.wstring()});
    EXPECT_EQ(again.code, 0) << again.out << again.err;
    EXPECT_NE(again.out.find("票据 1 张 / 明细 2 行 / 价税合计 ¥570.00"), std::string::npos) << again.out;
    EXPECT_EQ(tessavel::list_names(work, ec),
              (std::vector<std::string>{"Tessavel.xlsx", "a.png", "b_1.jpg", "未识别"}));
}

// A zip in a folder past the classic limit: its members, one named for a device, one in GBK
// without the UTF-8 flag, are extracted under names Windows opens, and read.
TEST_F(WindowsBatch, ZipInAFolderLongerThan260Characters) {
    const fs::path deep = deep_folder();
    std::error_code ec;
    tessavel::testing::write_member_zip(
        deep / path_from_utf8("下载.zip"),
        {{"CON.png", read_bytes(sample("非税收入票据.png"))},
         {"\xb7\xa2\xc6\xb1.pdf", tessavel::testing::make_pdf_bytes(a4_pages(1)), false, true}});

    const Outcome r = run({deep.wstring()});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    const fs::path work = deep / path_from_utf8("处理后");
    EXPECT_EQ(tessavel::list_names(work / path_from_utf8("压缩包"), ec),
              (std::vector<std::string>{"下载.zip：CON.png", "下载.zip：发票.pdf"}));
    EXPECT_EQ(tessavel::entry_kind(work / path_from_utf8("下载.zip：发票_1.jpg")), tessavel::EntryKind::file);
    EXPECT_NE(r.out.find("ZIP 1 个（解出文件 2 个）"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("票据 1 张 / 明细 2 行 / 价税合计 ¥570.00"), std::string::npos) << r.out;
}

TEST_F(WindowsBatch, MissingVisualCppRuntimeIsNamedInChinese) {
    copy_sample("非税收入票据.png", folder.path() / "a.png");
    // A copy of the program for which Wine's own Visual C++ runtime is switched off (Wine reads
    // per-program DLL overrides from its registry): the machine a fresh Windows would be.
    const fs::path original = program(TESSAVEL_BATCH_EXE);
    const fs::path bare = original.parent_path() / "tessavel-batch-without-vcrt.exe";
    std::error_code ec;
    fs::remove(bare, ec);  // MinGW's copy_file refuses to overwrite
    fs::copy_file(original, bare);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER,
                              L"Software\\Wine\\AppDefaults\\tessavel-batch-without-vcrt.exe\\DllOverrides", 0,
                              nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const wchar_t* dll : {L"vcruntime140", L"vcruntime140_1", L"msvcp140"}) {
        RegSetValueExW(key, dll, 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t));
    }
    RegCloseKey(key);

    const Outcome r = run({folder.path().wstring()}, bare);
    EXPECT_EQ(r.code, 2) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(tessavel::ocr::MSVC_RUNTIME_MISSING), std::string::npos) << r.out << r.err;
    EXPECT_FALSE(fs::exists(folder.path() / "Tessavel.xlsx"));
}

// Only the \\?\ form of a path passes a device name through: how a file that another system
// wrote into the folder is made here.
class DeviceNamedFile {
public:
    explicit DeviceNamedFile(const fs::path& path)
        : path_(L"\\\\?\\" + fs::absolute(path).wstring()) {
        HANDLE h = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        made_ = h != INVALID_HANDLE_VALUE;
        if (made_) CloseHandle(h);
    }
    ~DeviceNamedFile() { DeleteFileW(path_.c_str()); }
    DeviceNamedFile(const DeviceNamedFile&) = delete;
    DeviceNamedFile& operator=(const DeviceNamedFile&) = delete;
    bool made() const { return made_; }

private:
    std::wstring path_;
    bool made_ = false;
};

TEST_F(WindowsBatch, DeviceNamesAreLeftOutWithAReason) {
    copy_sample("非税收入票据.png", folder.path() / "a.png");
    const DeviceNamedFile console(folder.path() / "CON.jpg");
    ASSERT_TRUE(console.made());
    const fs::path jsonl = logs.path() / "records.jsonl";

    // Images only: the folder is its own work folder, and the record says why.
    const Outcome r = run({folder.path().wstring(), L"--jsonl", jsonl.wstring()});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    const std::string records = read_bytes(jsonl);
    EXPECT_NE(records.find("{\"file\":\"CON.jpg\""), std::string::npos) << records;
    EXPECT_NE(records.find(std::string(tessavel::DEVICE_NAME_REASON)), std::string::npos) << records;

    // With a PDF the images are copied first: the device name is a failure with that reason.
    write_pdf(folder.path() / "b.pdf", a4_pages(1));
    const tessavel::prepare::PrepareResult prepared = tessavel::prepare::prepare(folder.path());
    ASSERT_EQ(prepared.failed.size(), 1u);
    EXPECT_EQ(prepared.failed[0].name, "CON.jpg");
    EXPECT_EQ(prepared.failed[0].reason, tessavel::DEVICE_NAME_REASON);
    EXPECT_EQ(prepared.copied_images, 1);
}

// Names that differ only in case are one file on Windows: the second write replaces the first.
TEST(WindowsNames, LowerAndUpperCasePdfNamesAreOneFile) {
    TempFolder folder;
    write_pdf(folder.path() / "a.pdf", a4_pages(1));
    write_pdf(folder.path() / "A.PDF", a4_pages(2));
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"a.pdf"});

    const tessavel::prepare::PrepareResult result = tessavel::prepare::prepare(folder.path());
    EXPECT_EQ(result.pdf_count, 1);
    EXPECT_EQ(result.rendered, 2);
    EXPECT_EQ(names_in(result.work_dir), (std::vector<std::string>{"a_1.jpg", "a_2.jpg"}));
}

}  // namespace
