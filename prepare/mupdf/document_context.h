#pragma once
// One thread's MuPDF context, with the system fonts its documents draw named fonts with.

#include <mupdf/fitz.h>

#include <optional>
#include <utility>

#include "prepare/mupdf/mupdf_handles.h"
#include "prepare/mupdf/system_fonts.h"

namespace tessavel::prepare {

class DocumentContext {
public:
    explicit DocumentContext(ContextPtr ctx) : ctx_(std::move(ctx)) {}

    fz_context* get() const { return ctx_.get(); }

    /// Made on first use: a folder of PDFs never looks for the system's fonts.
    SystemFonts& fonts() {
        if (!fonts_) fonts_.emplace(ctx_.get());
        return *fonts_;
    }

private:
    ContextPtr ctx_;
    std::optional<SystemFonts> fonts_;  // declared after the context, so dropped before it
};

}  // namespace tessavel::prepare
