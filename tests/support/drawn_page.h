#pragma once
// A page drawn with Qt for the tests that read pages with the real engine: texts centred where
// the test says, in a CJK face, black on white, saved as PNG.

#include <filesystem>
#include <vector>

namespace tessavel::testing {

struct PageText {
    int cx, cy;
    const char* text;  ///< UTF-8
};

/// Draws the texts at 30 px on a white page of width x height pixels and saves it at `path`.
/// Needs no running QGuiApplication: one is made for the process on first use.
void draw_page(const std::filesystem::path& path, const std::vector<PageText>& texts, int width = 1700,
               int height = 800);

}  // namespace tessavel::testing
