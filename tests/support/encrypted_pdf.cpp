/*
 * Builds a plain PDF in memory, opens it with MuPDF and saves it again encrypted. MuPDF reports
 * errors by long jumps, so the C++ strings are made before its try block and the exception is
 * thrown after it, once everything is released.
 */
#include "tests/support/encrypted_pdf.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <stdexcept>

#include "common/utf8_path.h"

namespace tessavel::testing {

void write_encrypted_pdf(const std::filesystem::path& path, const std::vector<TestPage>& pages,
                         const std::string& user_password, const std::string& owner_password) {
    const std::string bytes = make_pdf_bytes(pages);
    const std::string file = path_to_utf8(system_path(path));
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx) throw std::runtime_error("no MuPDF context");
    fz_stream* stream = nullptr;
    pdf_document* doc = nullptr;
    // Variables changed inside fz_try must be marked, or their values may be lost after a jump.
    fz_var(stream);
    fz_var(doc);
    bool failed = false;
    fz_var(failed);
    fz_try(ctx) {
        stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        doc = pdf_open_document_with_stream(ctx, stream);
        pdf_write_options options = pdf_default_write_options;
        options.do_encrypt = PDF_ENCRYPT_AES_256;
        // All bits set: no permission is withheld.
        options.permissions = -1;
        fz_strlcpy(options.upwd_utf8, user_password.c_str(), sizeof options.upwd_utf8);
        fz_strlcpy(options.opwd_utf8, owner_password.c_str(), sizeof options.opwd_utf8);
        pdf_save_document(ctx, doc, file.c_str(), &options);
    }
    fz_always(ctx) {
        // Both may still be null here if opening failed; MuPDF's drop functions accept that.
        pdf_drop_document(ctx, doc);
        fz_drop_stream(ctx, stream);
    }
    fz_catch(ctx) { failed = true; }
    // The message belongs to the context, so it is copied before the context is dropped.
    const std::string reason = failed ? fz_caught_message(ctx) : "";
    fz_drop_context(ctx);
    if (failed) throw std::runtime_error("cannot write encrypted test PDF: " + reason);
}

}  // namespace tessavel::testing
