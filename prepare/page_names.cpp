/*
 * Chooses a stem for each document in two passes over one set of case-folded stems, which starts
 * with those the images occupy. The first pass keeps a document's own stem where nothing else
 * claims it; the second builds stems from the kind for the rest, in input order, so the order of
 * the documents decides who gets which number.
 */
#include "prepare/page_names.h"

#include <map>
#include <set>
#include <string_view>

#include "common/input_files.h"
#include "common/utf8_text.h"

namespace tessavel::prepare {

namespace {

constexpr std::string_view PAGE_EXTENSION = ".jpg";

// A page number as page names write it: digits without a leading zero.
bool _is_page_number(std::string_view text) {
    // "0" and "07" are refused, so "a_07.jpg" does not reserve "a": no page is ever written under
    // that name.
    return !text.empty() && text.front() != '0' && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The folded stems whose page names the images already have: "X_12.JPG" gives "x".
std::set<std::string> _stems_of_images(std::span<const std::string> images) {
    std::set<std::string> stems;
    for (const std::string& image : images) {
        const std::string folded = fold_case(image);
        if (!folded.ends_with(PAGE_EXTENSION)) continue;
        const std::string_view body = std::string_view(folded).substr(0, folded.size() - PAGE_EXTENSION.size());
        // The last underscore counts, as stems may hold some themselves: "a_b_12.jpg" reserves
        // "a_b", not "a".
        const std::size_t underscore = body.rfind('_');
        if (underscore == std::string_view::npos || !_is_page_number(body.substr(underscore + 1))) continue;
        stems.emplace(body.substr(0, underscore));
    }
    return stems;
}

// Keeps the name's own letter case; folding serves only the comparisons.
std::string _own_stem(const Document& document) {
    return document.name.substr(0, document.name.size() - extension_of(document.name).size());
}

}  // namespace

std::vector<std::string> page_stems(std::span<const Document> documents, std::span<const std::string> images) {
    std::set<std::string> taken = _stems_of_images(images);
    std::map<std::string, int> sharing;
    for (const Document& document : documents) ++sharing[fold_case(_own_stem(document))];

    std::vector<std::string> stems(documents.size());
    std::vector<std::size_t> renamed;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const std::string own = _own_stem(documents[i]);
        const std::string folded = fold_case(own);
        // A count of 1 is the document itself. Counting all documents beforehand makes this choice
        // independent of their order.
        if (sharing[folded] == 1 && !taken.contains(folded)) {
            stems[i] = own;
        } else {
            renamed.push_back(i);
        }
    }
    // The stems kept are taken before any is made, so a made one never meets a kept one.
    for (const std::string& stem : stems) {
        // Empty entries are the documents still waiting for a stem.
        if (!stem.empty()) taken.insert(fold_case(stem));
    }
    for (const std::size_t i : renamed) {
        const std::string base = _own_stem(documents[i]) + "_" + fold_case(documents[i].kind->label);
        for (int n = 1;; ++n) {
            std::string stem = n == 1 ? base : base + std::to_string(n);
            // The insertion both tests and reserves the stem. For "a.pdf" and "a.PDF", the first
            // takes "a_pdf"; the second fails at n = 1 and gets "a_pdf2".
            if (taken.insert(fold_case(stem)).second) {
                stems[i] = std::move(stem);
                break;
            }
        }
    }
    return stems;
}

}  // namespace tessavel::prepare
