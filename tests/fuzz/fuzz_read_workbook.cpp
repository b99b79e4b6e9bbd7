// Arbitrary bytes read back as a workbook. An input that begins with "PK" is the xlsx file
// itself; any other input is split at PART_MARK into the XML parts of a workbook, which are
// stored (uncompressed) in a fresh zip, so the fuzzer reaches the XML readers without having
// to get through deflate. A bad file must become an ExcelError, never a crash, a hang or a
// runaway allocation.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/utf8_path.h"
#include "excel_out/workbook_reader.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/stored_zip.h"

namespace fs = std::filesystem;
namespace fz = tessavel::fuzz;
namespace xo = tessavel::excel_out;

namespace {

constexpr std::string_view PART_MARK = "\n--part--\n";
constexpr std::array<const char*, 6> PART_NAMES = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                                   "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",
                                                   "xl/sharedStrings.xml", "xl/styles.xml"};

std::vector<tessavel::testing::ZipPart> _split(std::string_view input) {
    std::vector<tessavel::testing::ZipPart> parts;
    while (parts.size() + 1 < PART_NAMES.size()) {
        const std::size_t at = input.find(PART_MARK);
        if (at == std::string_view::npos) break;
        parts.emplace_back(PART_NAMES[parts.size()], input.substr(0, at));
        input.remove_prefix(at + PART_MARK.size());
    }
    parts.emplace_back(PART_NAMES[parts.size()], input);
    return parts;
}

void _read_everything(const fs::path& path) {
    const xo::WorkbookReader reader(path);
    for (const std::string& name : reader.sheet_names()) {
        try {
            reader.last_row_number(name);
            reader.column_sums(name, {{0, 1, 27, 16383}, 2, 1 << 20});
            const xo::ReadSheet sheet = reader.sheet(name);
            int styles = 0;
            for (const auto& [ref, cell] : sheet.cells) {
                if (styles++ == 4) break;
                reader.style(cell.style);
            }
        } catch (const tessavel::ExcelError&) {
            // One bad sheet does not stop the others from being read.
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fz::ScratchFolder folder("xlsx");
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const fs::path path = folder.path() / "Tessavel.xlsx";
    if (input.starts_with("PK")) {
        fz::write_file(path, data, size);
    } else {
        fz::require(tessavel::testing::write_stored_zip(path, _split(input)), "cannot write the zip");
    }
    try {
        _read_everything(path);
    } catch (const tessavel::ExcelError&) {
        // The reason a bad workbook gives; what must not happen is anything else.
    }
    return 0;
}
