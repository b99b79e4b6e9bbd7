#pragma once
// Generated one-page PDFs with the kinds of text layers the product tells apart, and the
// verdict their rendered JPG's layer gets.

#include <optional>
#include <string>
#include <vector>

#include "textlayer/soundness.h"

namespace tessavel::testing {

struct GeneratedPage {
    std::string name;                           ///< ASCII, usable as a file stem
    std::string content;                        ///< the page's content stream
    std::optional<textlayer::Verdict> verdict;  ///< nothing: the JPG carries no layer
};

const std::vector<GeneratedPage>& generated_pages();

}  // namespace tessavel::testing
