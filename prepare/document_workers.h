#pragma once
// Documents converted side by side: a few threads, each with a MuPDF context of its own, take
// the documents in turn, so a folder of small PDFs uses every core it may. The contexts share
// nothing, so MuPDF takes no locks: shared caches behind locks cost more than they saved.

#include <cstddef>
#include <functional>
#include <vector>

#include "prepare/mupdf/document_context.h"

namespace tessavel::prepare {

/// At most this many documents at once. Each holds a page raster (11 MB for an A4 page at
/// 200 dpi) while it works, so the peak stays near that of a small machine on any number of
/// cores.
inline constexpr int MAX_DOCUMENT_WORKERS = 4;

/// The workers for this process: one per processor it may run on, at most MAX_DOCUMENT_WORKERS.
int document_workers();

/// Runs `convert(ctx, i)` for every document i of `groups`, which together hold 0 .. n-1 once
/// each: the documents of one group run in their order on one thread (documents that write
/// the same files), the groups on up to `workers` threads at once, each with its own context.
/// `on_start(i)` (may be empty) runs on the calling thread, for every i in order, once
/// document i has begun. Returns when every document is done. `convert` must not throw;
/// a context that cannot be made throws DocumentError before any document begins.
void for_each_document(const std::vector<std::vector<std::size_t>>& groups, int workers,
                       const std::function<void(DocumentContext&, std::size_t)>& convert,
                       const std::function<void(std::size_t)>& on_start);

}  // namespace tessavel::prepare
