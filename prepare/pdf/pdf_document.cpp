#include "prepare/pdf/pdf_document.h"

#include <string>
#include <system_error>

#include "common/error.h"
#include "common/file_system.h"
#include "prepare/mupdf/mupdf_call.h"

namespace tessavel::prepare {

// MuPDF's reasons for a PDF it cannot open ("cannot tell in file", "no objects found") say
// little to a user: a plain reason goes first, and an empty file is named as such.
DocumentPtr open_pdf_document(DocumentContext& ctx, const std::filesystem::path& path) {
    std::error_code ec;
    if (file_size_of(path, ec) == 0 && !ec) throw DocumentError("PDF 文件为空");
    try {
        return open_pdf(ctx.get(), path);
    } catch (const DocumentError& e) {
        throw DocumentError(std::string("PDF 文件已损坏或不是 PDF：") + e.what());
    }
}

}  // namespace tessavel::prepare
