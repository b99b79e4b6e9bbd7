#include "app/selftest.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/std_output.h"
#include "common/input_files.h"
#include "common/join_lines.h"
#include "common/readable_name.h"
#include "common/safe_write.h"
#include "common/system_error_text.h"
#include "common/utf8_path.h"
#include "prepare/prepare.h"

namespace tessavel::app {
namespace fs = std::filesystem;

namespace {

// The image-file rule by name alone: a sub-folder named like an image counts.
int _count_images(const fs::path& work) {
    std::error_code ec;
    return static_cast<int>(list_image_names(work, ec).size());
}

std::string _counts_line(const prepare::PrepareResult& r, int images) {
    return "pdf_count=" + std::to_string(r.pdf_count) + " rendered=" + std::to_string(r.rendered) +
           " reused=" + std::to_string(r.reused) + " copied_images=" + std::to_string(r.copied_images) +
           " images=" + std::to_string(images);
}

// The file and the standard output each get the report with one line end after the last
// line; neither failure touches the exit code.
void _publish(const fs::path& folder, const std::vector<std::string>& lines) {
    try {
        write_file_atomically(folder / path_from_utf8(SELFTEST_LOG), join_lines(lines, LINE_END) + std::string(LINE_END));
    } catch (const std::exception&) {
        // A read-only folder or a folder named selftest.log: the standard output still reports.
    }
    write_standard_output(join_lines(lines) + std::string(LINE_END));
}

std::string _one_line(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

int _fail(const std::string& message) {
    write_standard_error("自检失败：" + _one_line(message) + std::string(LINE_END));
    return SELFTEST_ERROR;
}

}  // namespace

int run_selftest(const std::string& folder_text) {
    const fs::path folder = path_from_utf8(folder_text);
    {
        // prepare treats an unlistable folder as an empty one; the self-test must not pass it.
        std::error_code ec;
        list_names(folder, ec);
        if (ec) return _fail("无法读取文件夹「" + folder_text + "」：" + system_error_text(ec));
    }

    std::vector<std::string> lines;
    prepare::PrepareResult result;
    try {
        result = prepare::prepare(folder, true, [&lines](const std::string& text) { lines.push_back(text); });
    } catch (const std::exception& e) {
        // Replace an earlier report, so a stale RESULT=OK cannot be read as this run's.
        lines.push_back("ERROR=" + _one_line(e.what()));
        lines.push_back("RESULT=ERROR");
        _publish(folder, lines);
        return _fail(e.what());
    }

    const int images = _count_images(result.work_dir);
    lines.push_back("work_dir=" + path_to_utf8(result.work_dir));
    lines.push_back(_counts_line(result, images));
    for (const prepare::FailedFile& f : result.failed) lines.push_back("FAILED " + readable_name(f.name) + " -> " + f.reason);
    lines.push_back(images > 0 ? "RESULT=OK" : "RESULT=NO_IMAGE");
    _publish(folder, lines);
    return images > 0 ? 0 : 1;
}

}  // namespace tessavel::app
