// Writes the seed corpora of the fuzz targets into the folder given as argument, one
// sub-folder per target, from the test fixtures' real files: small inputs that reach deep
// into each reader (the repository's sample files are added by scripts/fuzz.sh).

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/pdf_convert/test_pdfs.h"

namespace fs = std::filesystem;
namespace tt = tessavel::testing;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path pdf = out / "pdf";
    fs::create_directories(pdf);
    tt::write_pdf(pdf / "a4_two_pages.pdf", tt::a4_pages(2));
    tt::write_pdf(pdf / "scanned_page.pdf", {{595.28, 841.89, "Scan", tt::make_jpeg_bytes(120, 160), false}});
    tt::write_pdf(pdf / "landscape_and_broken.pdf",
                  {{841.89, 595.28, "Wide", {}, false}, {595.28, 841.89, "", {}, true}});
    tt::write_pdf(pdf / "narrow_page.pdf", {{60, 300, "N", {}, false}});
    return 0;
}
