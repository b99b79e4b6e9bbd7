#include "parser/form_labels.h"

#include <algorithm>
#include <string>

#include "parser/keywords.h"
#include "parser/label_match.h"
#include "parser/line_geometry.h"
#include "parser/unicode_text.h"

namespace tessavel::parser {

namespace {

// A vertical label prints its characters centred on one upright line, a few millimetres apart;
// the detector gives each a box of its own, or two together.
constexpr std::size_t STACKED_CHARS = 2;
constexpr double STACK_X_TOL = 12;
constexpr double STACK_GAP = 3 * ROW_HEIGHT;

// Where the label is read; the party labels, which a form's label misread once may look like
// ("交款人" for "收款人"), keep their own places.
std::vector<LabelAt> _find(std::string_view text, std::string_view label) {
    return find_label(text, label, {PAYER_LABEL, PAYEE_LABEL, BUYER_LABEL, SELLER_WORDS[0]});
}

bool _starts_with_colon(std::string_view rest) { return rest.starts_with("：") || rest.starts_with(":"); }

// The label read where the text begins: read exactly, whatever follows; with a misreading, only
// before its colon, since a word one character off a label is often an ordinary word ("开票费").
template <class Words>
bool _begins_with(std::string_view text, const Words& labels) {
    const std::string bare = remove_whitespace(text);
    for (std::string_view label : labels) {
        for (const LabelAt& at : _find(bare, label)) {
            if (at.begin != 0) continue;
            // The misread character may stand outside the place read ("开票入：" reads "开票").
            const std::string_view rest = std::string_view(bare).substr(at.end);
            const std::string_view after_one = rest.empty() ? rest : rest.substr(code_point_at(rest, 0).size);
            if (at.misread == 0 || _starts_with_colon(rest) || _starts_with_colon(after_one)) return true;
        }
    }
    return false;
}

template <class Words>
bool _holds(std::string_view text, const Words& labels) {
    return std::any_of(labels.begin(), labels.end(), [&](std::string_view l) { return !_find(text, l).empty(); });
}

bool _stackable(const std::string& bare) {
    const std::size_t n = code_point_count(bare);
    return n >= 1 && n <= STACKED_CHARS && has_ideograph_or_star(bare);
}

}  // namespace

bool is_seal(std::string_view text) {
    if (_holds(text, SEAL_WORDS)) return true;
    return std::any_of(SEAL_ENDS.begin(), SEAL_ENDS.end(), [&](std::string_view end) {
        const std::vector<LabelAt> found = _find(text, end);
        return std::any_of(found.begin(), found.end(), [](const LabelAt& at) { return at.misread == 0; });
    });
}

bool is_signature_line(std::string_view text) { return _begins_with(text, SIGNATURE_LABELS); }

bool is_seal_or_signature(std::string_view text) { return is_seal(text) || is_signature_line(text); }

bool is_form_label(std::string_view text) { return _begins_with(text, AREA_LABELS) || is_seal_or_signature(text); }

std::vector<VerticalLabel> vertical_labels(const std::vector<TextLine>& lines) {
    std::vector<VerticalLabel> found;
    std::vector<std::string> bare;
    bare.reserve(lines.size());
    for (const TextLine& l : lines) bare.push_back(remove_whitespace(l.text));
    std::vector<std::size_t> by_cy;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (_stackable(bare[i])) by_cy.push_back(i);
    }
    std::stable_sort(by_cy.begin(), by_cy.end(), [&](std::size_t a, std::size_t b) { return lines[a].cy < lines[b].cy; });
    std::vector<bool> taken(lines.size());
    for (std::size_t k = 0; k < by_cy.size(); ++k) {
        if (taken[by_cy[k]]) continue;
        // The run goes down from its top character to the nearest one below it on its line.
        std::vector<std::size_t> run{by_cy[k]};
        for (std::size_t m = k + 1; m < by_cy.size(); ++m) {
            const TextLine& last = lines[run.back()];
            const TextLine& next = lines[by_cy[m]];
            if (next.cy - last.cy >= STACK_GAP) break;
            if (!taken[by_cy[m]] && next.cy > last.cy && within(next.cx, lines[run.front()].cx, STACK_X_TOL))
                run.push_back(by_cy[m]);
        }
        if (run.size() < 2) continue;
        std::string reading;
        std::vector<std::size_t> starts;
        for (std::size_t i : run) {
            starts.push_back(reading.size());
            reading += bare[i];
        }
        // Only the boxes a label is read across are its characters; the run may go on into
        // the table's own cells.
        for (std::string_view label : AREA_LABELS) {
            for (const LabelAt& at : _find(reading, label)) {
                std::vector<std::size_t> across;
                for (std::size_t r = 0; r < run.size(); ++r) {
                    const std::size_t end = starts[r] + bare[run[r]].size();
                    if (starts[r] < at.end && at.begin < end) across.push_back(run[r]);
                }
                if (across.size() < 2) continue;
                for (std::size_t i : across) taken[i] = true;
                found.push_back({label, std::move(across)});
            }
        }
    }
    return found;
}

std::vector<bool> vertical_label_marks(const std::vector<TextLine>& lines) {
    std::vector<bool> marks(lines.size());
    for (const VerticalLabel& label : vertical_labels(lines)) {
        for (std::size_t i : label.lines) marks[i] = true;
    }
    return marks;
}

}  // namespace tessavel::parser
