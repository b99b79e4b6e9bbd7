#pragma once
// One MuPDF call under its own fz_try: MuPDF's long-jump error becomes a DocumentError carrying
// MuPDF's message, thrown only after fz_catch has left MuPDF's error stack, so no C++ object
// ever lives inside a try block.

#include <mupdf/fitz.h>

#include <type_traits>

#include "common/error.h"
#include "common/readable_name.h"

namespace tessavel::prepare {

// MuPDF's messages may quote a file name as its bytes.
[[noreturn]] inline void throw_caught(fz_context* ctx) { throw DocumentError(readable_name(fz_caught_message(ctx))); }

/// Arguments and result are plain C values.
template <typename R, typename... P, typename... A>
R guarded(fz_context* ctx, R (*fn)(fz_context*, P...), A... args) {
    if constexpr (std::is_void_v<R>) {
        fz_try(ctx) { fn(ctx, args...); }
        fz_catch(ctx) { throw_caught(ctx); }
    } else {
        R result{};
        fz_var(result);
        fz_try(ctx) { result = fn(ctx, args...); }
        fz_catch(ctx) { throw_caught(ctx); }
        return result;
    }
}

}  // namespace tessavel::prepare
