#pragma once
// The pages of a TIFF file as its chain of directories lists them, each with the size its
// directory states: one walk for the image header's page count, the folder scan's choice of a
// TIFF of several pages as a document, and that document's size check before a page decodes.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace tessavel {

/// Enough for any scanner's file; a hostile one may chain millions of directories.
inline constexpr int MAX_TIFF_PAGES = 9999;

struct TiffPage {
    /// The ImageWidth and ImageLength the page's directory states as a SHORT or a LONG, the
    /// types TIFF gives them; -1 when it states none so.
    long long width = -1;
    long long height = -1;
};

/// The pages of the TIFF held in `bytes`, in order: the first directory, then each the one
/// before names. The walk stops at a directory it has seen (a loop), at one the data does not
/// hold whole, and after MAX_TIFF_PAGES. Empty for no TIFF, or one whose first directory is
/// missing.
std::vector<TiffPage> tiff_pages(std::span<const std::uint8_t> bytes);

/// The same, read from the file at `file` a directory at a time; empty when it cannot be read.
std::vector<TiffPage> tiff_pages(const std::filesystem::path& file);

}  // namespace tessavel
