// Arbitrary bytes as the page content of the one OFD file of a chosen folder, in an otherwise
// sound archive, through the whole folder preparation: the page's objects read, drawn with the
// system's fonts and written. A bad page must become a reason in the result, never a crash, a
// hang or a runaway allocation; an OFD that fails is kept, unchanged, in the unknown folder.

#include <zip.h>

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

// Wraps the fuzzer's bytes in a small OFD archive, runs the folder preparation on it and checks
// the result against the two permitted outcomes. The archive is rebuilt in a scratch folder for
// each input, and its bytes are read back before the preparation as the reference for the kept
// copy. The namespace text begins with a space because it is joined directly to a tag name.
const char* const NS = " xmlns:ofd=\"http://www.ofdspec.org/2016\"";

void _write_ofd(const fs::path& path, const std::uint8_t* page, std::size_t size) {
    const std::string entry = std::string("<ofd:OFD") + NS +
                              "><ofd:DocBody><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>";
    const std::string document =
        std::string("<ofd:Document") + NS +
        "><ofd:CommonData><ofd:PageArea><ofd:PhysicalBox>0 0 210 140</ofd:PhysicalBox></ofd:PageArea>"
        "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes><ofd:TemplatePage ID=\"5\" BaseLoc=\"Tpl.xml\"/></ofd:CommonData>"
        "<ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"Page.xml\"/></ofd:Pages></ofd:Document>";
    // Gives the input ids to refer to: font 2 by name only, font 3 and image 4 with files. Neither
    // f.ttf nor i.png is added to the archive, so using those ids leads to a file that is absent.
    const std::string res = std::string("<ofd:Res") + NS +
                            " BaseLoc=\"Res\"><ofd:Fonts><ofd:Font ID=\"2\" FontName=\"宋体\"/><ofd:Font ID=\"3\" "
                            "FontName=\"黑体\"><ofd:FontFile>f.ttf</ofd:FontFile></ofd:Font></ofd:Fonts>"
                            "<ofd:MultiMedias><ofd:MultiMedia ID=\"4\" Type=\"Image\"><ofd:MediaFile>i.png"
                            "</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias></ofd:Res>";
    const std::string page_bytes(reinterpret_cast<const char*>(page), size);
    // The same input serves as page and as template, so both are read from arbitrary bytes.
    const std::pair<const char*, const std::string*> parts[] = {{"OFD.xml", &entry},
                                                                {"Doc_0/Document.xml", &document},
                                                                {"Doc_0/PublicRes.xml", &res},
                                                                {"Doc_0/Page.xml", &page_bytes},
                                                                {"Doc_0/Tpl.xml", &page_bytes}};
    int error = 0;
    zip_t* zip = zip_open(tessavel::path_to_utf8(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    fz::require(zip != nullptr, "cannot create the archive");
    for (const auto& [name, bytes] : parts) {
        // With a last argument of 0 libzip neither copies nor frees the buffer. It reads the data
        // in zip_close, so the strings above must live until then.
        zip_source_t* source = zip_source_buffer(zip, bytes->data(), bytes->size(), 0);
        fz::require(source && zip_file_add(zip, name, source, 0) >= 0, "cannot add a part");
    }
    // The archive reaches the disk only here; the caller reads it straight afterwards.
    fz::require(zip_close(zip) == 0, "cannot write the archive");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made once and shared by all runs of the process, so it is cleared before each input.
    static const fz::ScratchFolder folder("ofd");
    folder.clear();
    const fs::path input = folder.path() / "in.ofd";
    _write_ofd(input, data, size);
    const std::string bytes = fz::read_file(input);
    tessavel::prepare::PrepareResult result;
    try {
        result = tessavel::prepare::prepare(folder.path());
    } catch (const std::exception& e) {
        // An exception counts as a failure of the test, because a bad page has to be reported
        // through `result.failed`.
        fz::require(false, std::string("a bad OFD failed the whole preparation: ") + e.what());
    }
    fz::require(result.new_dir, "no work folder for a folder with an OFD");
    if (!result.failed.empty()) {
        fz::require(!result.failed.front().reason.empty(), "a failure without a reason");
        const fs::path kept = result.work_dir / tessavel::path_from_utf8(tessavel::UNKNOWN_DIR) / "in.ofd";
        fz::require(fz::read_file(kept) == bytes, "the failed OFD was not kept unchanged");
        fz::require(result.rendered == 0, "a failed OFD counted pages");
    } else {
        // Document.xml lists exactly one page, so success means a count of 1.
        fz::require(result.rendered == 1, "the one page was not written");
    }
    return 0;
}
