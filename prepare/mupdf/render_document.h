#pragma once
// All pages of one opened document (PDF or OFD) to JPG files named by a stem and the page
// number.

#include <mupdf/fitz.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "prepare/mupdf/page_budget.h"

namespace tessavel::prepare {

struct RenderCounts {
    int rendered = 0;  ///< pages written by this call
    int reused = 0;    ///< pages whose file was already there and not empty
};

/// The page file name "<stem>_<n>.jpg" for page `number` (from 1).
std::string page_file_name(std::string_view stem, int number);

/// Renders every page of `doc` in order into `out_dir` under the names page_file_name gives
/// with `page_stem`, skipping pages whose file already
/// exists with a size above 0. The first page that cannot be loaded, rendered or saved ends
/// the call with its error; pages written before it stay. A page whose drawing and text take
/// longer than `page_time_limit`, or whose drawing is more work than MAX_PAGE_WORK, fails so
/// and is not saved.
RenderCounts render_document(fz_context* ctx, fz_document* doc, std::string_view page_stem,
                        const std::filesystem::path& out_dir,
                        std::chrono::milliseconds page_time_limit = PAGE_TIME_LIMIT);

}  // namespace tessavel::prepare
