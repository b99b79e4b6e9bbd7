// Arbitrary bytes as the one zip of a chosen folder, through the whole folder preparation: its
// members listed, named, held to the limits, extracted and prepared. A bad zip or member must
// become a reason in the result, never a crash, a hang or a runaway allocation; nothing may be
// written outside the work folder, every extracted name must be one plain name of the zip's
// folder, and the zip itself must stay unchanged (kept, unchanged, in the unknown folder when
// it fails as a whole).

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <system_error>

#include "common/fixed_names.h"
#include "common/input_files.h"
#include "common/utf8_path.h"
#include "prepare/prepare.h"
#include "prepare/zip/member_names.h"
#include "prepare/zip/zip_extract.h"
#include "tests/fuzz/fuzz_support.h"

namespace fs = std::filesystem;
namespace fz = tessavel::fuzz;
namespace pc = tessavel::prepare;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fz::ScratchFolder folder("zip");
    folder.clear();
    const fs::path input = folder.path() / "in.zip";
    fz::write_file(input, data, size);
    pc::PrepareResult result;
    try {
        result = pc::prepare(folder.path());
    } catch (const std::exception& e) {
        fz::require(false, std::string("a bad zip failed the whole preparation: ") + e.what());
    }
    fz::require(result.new_dir, "no work folder for a folder with a zip");
    fz::require(fz::read_file(input) == std::string(reinterpret_cast<const char*>(data), size), "the zip was changed");
    std::error_code ec;
    fz::require(tessavel::list_names(folder.path(), ec) ==
                    std::vector<std::string>{"in.zip", std::string(tessavel::WORK_DIR)},
                "something was written beside the zip");
    for (const pc::FailedFile& failed : result.failed) fz::require(!failed.reason.empty(), "a failure without a reason");
    const bool refused_whole = !result.failed.empty() && result.failed.front().name == "in.zip";
    if (refused_whole) {
        const fs::path kept = result.work_dir / tessavel::path_from_utf8(tessavel::UNKNOWN_DIR) / "in.zip";
        fz::require(fz::read_file(kept) == fz::read_file(input), "the refused zip was not kept unchanged");
        return 0;
    }
    const fs::path zipped = result.work_dir / tessavel::path_from_utf8(pc::ZIP_DIR);
    const std::string mark = "in.zip" + std::string(pc::ZIP_MEMBER_MARK);
    for (const std::string& name : tessavel::list_names(zipped, ec)) {
        fz::require(name.rfind(mark, 0) == 0, "an extracted name that does not name its zip");
        fz::require(name.find_first_of("/\\") == std::string::npos, "an extracted name with a separator");
        fz::require(name.size() <= pc::MAX_MEMBER_NAME_BYTES + 16, "an extracted name too long");
        fz::require(fs::is_regular_file(zipped / tessavel::path_from_utf8(name)), "an extracted entry that is no file");
    }
    return 0;
}
