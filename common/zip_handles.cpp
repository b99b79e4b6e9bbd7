/*
 * Lets the owning pointers release libzip objects, dropping an archive's pending changes
 * unwritten.
 */
#include "common/zip_handles.h"

#include <zip.h>

namespace tessavel {

void ZipDiscard::operator()(zip* archive) const noexcept { zip_discard(archive); }

void ZipFileCloser::operator()(zip_file* file) const noexcept { zip_fclose(file); }

}  // namespace tessavel
