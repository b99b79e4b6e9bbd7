#pragma once
// Owners of libzip objects, declarable without libzip's header.

#include <memory>

struct zip;
struct zip_file;

namespace tessavel {

/// Discards an archive opened by zip_open: nothing it was told to change is written. After a
/// successful zip_close the owner must be released instead.
struct ZipDiscard {
    void operator()(zip* archive) const noexcept;
};

struct ZipFileCloser {
    void operator()(zip_file* file) const noexcept;
};

using ZipPtr = std::unique_ptr<zip, ZipDiscard>;
using ZipFilePtr = std::unique_ptr<zip_file, ZipFileCloser>;

}  // namespace tessavel
