#pragma once
// Small real PDF files written byte by byte, so tests and benchmarks choose page sizes, page
// counts and faults exactly.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessavel::testing {

struct TestPage {
    double width = 595.28;   ///< points
    double height = 841.89;  ///< points
    std::string text;        ///< printed on the page (ASCII)
    std::string jpeg;        ///< when not empty, a JPEG (RGB) that covers the whole page
    bool broken = false;     ///< a page-tree node that contains itself: the page cannot be loaded
};

/// A PDF holding `pages` in order: a frame, a table grid and `text` on each page.
std::string make_pdf_bytes(const std::vector<TestPage>& pages);

void write_pdf(const std::filesystem::path& path, const std::vector<TestPage>& pages);

/// A complete PDF file of `objects` numbered from 1 (object 1 the catalog), with its xref table.
std::string pdf_file_bytes(const std::vector<std::string>& objects);

/// `count` A4 portrait pages, each saying "Page n".
std::vector<TestPage> a4_pages(int count);

/// A baseline JPEG of a white width x height picture with dark bars, made with libjpeg-turbo.
std::string make_jpeg_bytes(int width, int height);

void write_bytes(const std::filesystem::path& path, const std::string& bytes);
std::string read_bytes(const std::filesystem::path& path);

/// Width and height of a JPEG file, read from its header.
std::optional<std::pair<int, int>> jpeg_size(const std::filesystem::path& path);

}  // namespace tessavel::testing
