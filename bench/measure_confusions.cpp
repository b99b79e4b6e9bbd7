// Which characters the recogniser reads as which others on the sample pages: every printed
// string of samples/expected.json that holds an ideograph is aligned (fewest edits) with the
// text the engine read on each page stored in bench_photos' cache folders, and each printed
// ideograph read as another one is counted. Prints parser/confusion_table.inc: the pairs seen
// at least MIN_SEEN times, with how often the printed character was aligned at all.
//
//   measure_confusions CACHE_DIR...   (folders bench_photos --seed S --cache DIR filled; never
//                                      the validation seed's)

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/utf8_path.h"
#include "common/utf8_text.h"
#include "parser/label_match.h"
#include "field_scores.h"

namespace {

using namespace tessavel;

constexpr int MIN_SEEN = 2;
// An alignment with more edits than a third of the string found another text, not this one.
constexpr std::size_t CHARACTERS_PER_EDIT = 3;

bool _ideograph(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

bool _has_ideograph(const std::u32string& s) {
    for (char32_t c : s)
        if (_ideograph(c)) return true;
    return false;
}

struct Counts {
    std::map<std::pair<char32_t, char32_t>, int> read_as;
    std::map<char32_t, int> aligned;
};

// Local alignment of p against t (p may begin anywhere in t), then its edits by backtrace. A
// piece printed as it reads in another string of the page ("（大写）" for "（小写）") is that
// string, not a misreading of this one.
void _align(const std::u32string& p, const std::u32string& t, const std::set<std::u32string>& printed,
            Counts& counts) {
    const std::size_t n = p.size(), m = t.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = 1; i <= n; ++i) d[i][0] = static_cast<int>(i);
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j)
            d[i][j] = std::min({d[i - 1][j - 1] + (p[i - 1] == t[j - 1] ? 0 : 1), d[i - 1][j] + 1, d[i][j - 1] + 1});
    std::size_t end = 1;
    for (std::size_t j = 1; j <= m; ++j)
        if (d[n][j] < d[n][end]) end = j;
    if (m == 0 || static_cast<std::size_t>(d[n][end]) > std::max<std::size_t>(1, n / CHARACTERS_PER_EDIT)) return;
    // Two places as near to the string ("（大写）" and "小写）" for "（小写）") say nothing of which
    // was read for it.
    for (std::size_t j = 1; j <= m; ++j)
        if (d[n][j] == d[n][end] && (j >= end + n || end >= j + n)) return;
    std::size_t i = n, j = end;
    std::vector<std::pair<char32_t, char32_t>> pairs;
    while (i > 0 && j > 0) {
        const int same = p[i - 1] == t[j - 1] ? 0 : 1;
        if (d[i][j] == d[i - 1][j - 1] + same) {
            pairs.emplace_back(p[i - 1], t[j - 1]);
            --i, --j;
        } else if (d[i][j] == d[i - 1][j] + 1) {
            --i;  // a printed character not read
        } else {
            --j;  // a read character not printed
        }
    }
    const std::u32string piece = t.substr(j, end - j);
    if (d[n][end] > 0 && std::any_of(printed.begin(), printed.end(), [&](const std::u32string& other) {
            return other.find(piece) != std::u32string::npos;
        }))
        return;
    for (const auto& [a, b] : pairs) {
        ++counts.aligned[a];
        // Only ideographs read as ideographs: the form's words are made of them, and a digit or
        // a mark read for one is a lost or extra character more often than a confusion.
        if (a != b && _ideograph(a) && _ideograph(b)) ++counts.read_as[{a, b}];
    }
}

// Compared as the form's words are: without whitespace, both widths of punctuation as one.
std::u32string _folded(std::string_view text) {
    std::u32string chars = decode_utf8(remove_whitespace(text));
    for (char32_t& c : chars) c = parser::folded_width(c);
    return chars;
}

std::string _utf8(char32_t c) {
    std::string s;
    append_utf8(s, c);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: measure_confusions CACHE_DIR...\n");
        return 2;
    }
    std::ifstream in(path_from_utf8(std::string(TESSAVEL_SAMPLES_DIR) + "/expected.json"));
    const nlohmann::json pages = nlohmann::json::parse(in).at("pages");
    Counts counts;
    int readings = 0;
    for (int a = 1; a < argc; ++a) {
        for (const auto& entry : std::filesystem::directory_iterator(path_from_utf8(argv[a]))) {
            if (entry.path().extension() != ".json") continue;
            const std::string stem = path_to_utf8(entry.path().stem());
            for (const auto& [name, page] : pages.items()) {
                const std::string page_stem = path_to_utf8(path_from_utf8(name).stem()) + "_";
                if (!stem.starts_with(page_stem) || !page.contains("texts")) continue;
                // "电子发票_多页_1_…" is not a reading of "电子发票_多页_1…"'s longer-named twin.
                const std::string label = stem.substr(page_stem.size());
                if (label != "clean" && label.find("dpi") == std::string::npos) continue;
                const std::optional<bench::StoredReading> stored = bench::stored_reading(entry.path());
                if (!stored) continue;
                std::string text;
                for (const ocr::Detection& d : stored->detections) text += d.text;
                const std::u32string read = _folded(text);
                std::set<std::u32string> printed;
                for (const auto& text : page.at("texts"))
                    printed.insert(_folded(text.get<std::string>()));
                for (const std::u32string& p : printed)
                    if (_has_ideograph(p)) _align(p, read, printed, counts);
                ++readings;
            }
        }
    }
    std::string command = "build/bench/measure_confusions";
    for (int a = 1; a < argc; ++a) command += std::string(" ") + argv[a];
    std::printf("// The recogniser's confusions of ideographs on the sample pages, made by\n//   %s\n"
                "// from %d readings (clean renders and photos, the caches bench_photos --shots 16 --seed S\n"
                "// --cache DIR filled for the tuning seeds): {printed, read as, times, times the printed\n"
                "// character was aligned}, for pairs seen at least %d times.\n",
                command.c_str(), readings, MIN_SEEN);
    for (const auto& [pair, times] : counts.read_as) {
        if (times < MIN_SEEN) continue;
        std::printf("{U'%s', U'%s', %d, %d},\n", _utf8(pair.first).c_str(), _utf8(pair.second).c_str(), times,
                    counts.aligned[pair.first]);
    }
    return 0;
}
