// Arbitrary bytes as the one PDF of a chosen folder, through the whole folder preparation:
// open, password test, page count, every page rendered and written. A bad file must become a
// reason in the result, never a crash, a hang or a runaway allocation; no page may stand
// incomplete under its final name; a PDF that fails is kept, unchanged, in the unknown folder.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "common/fixed_names.h"
#include "common/utf8_path.h"
#include "prepare/prepare.h"
#include "tests/fuzz/fuzz_support.h"

namespace fs = std::filesystem;
namespace fz = tessavel::fuzz;

namespace {

// Complete JPEG files start with SOI and end with EOI.
bool _looks_complete_jpeg(const std::string& bytes) {
    return bytes.size() >= 4 && bytes.compare(0, 2, "\xFF\xD8") == 0 && bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") == 0;
}

void _check_work_folder(const fs::path& work, const tessavel::prepare::PrepareResult& result,
                        const std::string& input) {
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(work)) {
        const std::string name = tessavel::file_name_utf8(entry.path());
        if (name == tessavel::UNKNOWN_DIR) continue;
        fz::require(!name.starts_with("_"), "a temporary file was left behind: " + name);
        fz::require(_looks_complete_jpeg(fz::read_file(entry.path())), "incomplete page file: " + name);
        ++pages;
    }
    const bool failed = !result.failed.empty();
    if (failed) {
        fz::require(!result.failed.front().reason.empty(), "a failure without a reason");
        const fs::path kept = work / tessavel::path_from_utf8(tessavel::UNKNOWN_DIR) / "in.pdf";
        fz::require(fz::read_file(kept) == input, "the failed PDF was not kept unchanged");
        fz::require(result.rendered == 0, "a failed PDF counted pages");
    } else {
        fz::require(result.rendered == pages, "pages counted and pages written differ");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fz::ScratchFolder folder("pdf");
    folder.clear();
    fz::write_file(folder.path() / "in.pdf", data, size);
    tessavel::prepare::PrepareResult result;
    try {
        result = tessavel::prepare::prepare(folder.path());
    } catch (const std::exception& e) {
        fz::require(false, std::string("a bad PDF failed the whole preparation: ") + e.what());
    }
    fz::require(result.new_dir, "no work folder for a folder with a PDF");
    _check_work_folder(result.work_dir, result, std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
