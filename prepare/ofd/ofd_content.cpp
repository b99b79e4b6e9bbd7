/*
 * Reads the XML parts of an OFD package into plain records of text, paths and pictures. The
 * constructor gathers page locations, templates, fonts and pictures once; page() then parses the
 * content of one page per call, first the templates it uses and then its own layers. Both go
 * through _collect, which picks a builder by element name and passes along one allowance of
 * segments and characters for the whole page. Unreadable attributes mostly fall back to defaults,
 * while excess content, too deep nesting and an unknown template throw DocumentError.
 */
#include "prepare/ofd/ofd_content.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>

#include "common/error.h"
#include "common/utf8_text.h"

namespace tessavel::prepare {

namespace {

// Layers hold page blocks that may hold page blocks; a file nested deeper than any producer
// writes is refused rather than walked.
constexpr int MAX_BLOCK_DEPTH = 32;

// The comma is a separator too, so "1,2 3" holds three words.
bool _is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

// The whitespace-separated words of an attribute or element text, one at a time: a path's data
// may hold millions of them.
class Words {
public:
    explicit Words(std::string_view text) : text_(text) {}

    /// The next word; false when none is left.
    bool next(std::string_view& word) {
        while (at_ < text_.size() && _is_space(text_[at_])) ++at_;
        // Separators are skipped by now, so an empty word can only mean the end of the text.
        const std::size_t start = at_;
        while (at_ < text_.size() && !_is_space(text_[at_])) ++at_;
        word = text_.substr(start, at_ - start);
        return at_ > start;
    }

private:
    // Borrowed: the text must outlive this object and the words it hands out, which are views into
    // it.
    std::string_view text_;
    std::size_t at_ = 0;
};

// Takes `count` more path segments or characters from what is left to the page, or refuses it.
void _take(std::size_t& left, std::size_t count) {
    // Compared before subtracting, because an unsigned allowance would wrap round to a huge one.
    if (count > left) {
        // The message counts in units of ten thousand, so a limit of 2,000,000 reads as 200.
        throw DocumentError("OFD 页面内容过多（路径段和文字超过 " + std::to_string(MAX_OFD_PAGE_ITEMS / 10'000) + " 万个）");
    }
    left -= count;
}

// Succeeds only when the whole word is one finite number: "12mm", "inf" and "" fail.
// std::from_chars accepts no leading plus, so one is removed first. After a failure `value` may
// hold a partial result (12 for "12mm"), so use it only when this returns true.
bool _number(std::string_view word, double& value) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

// One unreadable word empties the whole result. Callers that check the count then fall back,
// instead of taking later numbers for earlier ones: "1 x 3 4" gives nothing, not three values.
std::vector<double> _numbers(std::string_view text) {
    std::vector<double> values;
    Words words(text);
    for (std::string_view word; words.next(word);) {
        double v = 0;
        if (!_number(word, v)) return {};
        values.push_back(v);
    }
    return values;
}

// A missing attribute reads as "", which _number refuses, so missing and unreadable values both
// give the fallback.
double _attr_number(const pugi::xml_node& node, const char* name, double fallback) {
    double v = 0;
    return _number(node.attribute(name).as_string(), v) ? v : fallback;
}

// The fallback serves only a missing attribute. One that is present is true for exactly "true" or
// "1" and false for anything else, "TRUE" and "" included.
bool _attr_bool(const pugi::xml_node& node, const char* name, bool fallback) {
    const pugi::xml_attribute attr = node.attribute(name);
    if (!attr) return fallback;
    const std::string_view v = attr.value();
    return v == "true" || v == "1";
}

// "x y w h"; nothing when the text holds fewer than four numbers or a size not above 0.
std::optional<std::array<double, 4>> _box(std::string_view text) {
    const std::vector<double> v = _numbers(text);
    // Exactly four numbers pass, so a fifth also gives nothing. The corner may be negative; only
    // the size is checked.
    if (v.size() != 4 || !(v[2] > 0) || !(v[3] > 0)) return std::nullopt;
    return std::array<double, 4>{v[0], v[1], v[2], v[3]};
}

OfdMatrix _matrix(std::string_view text) {
    const std::vector<double> v = _numbers(text);
    // Anything but six readable numbers gives the identity, so an object without a usable CTM is
    // placed by its boundary alone.
    if (v.size() != 6) return {};
    return OfdMatrix{v[0], v[1], v[2], v[3], v[4], v[5]};
}

// Colour values are 0 to 255 in the document's RGB space by default; "#" marks hexadecimal.
std::optional<OfdColor> _color(const pugi::xml_node& node) {
    // With no result the callers keep the colour their record starts with, which is opaque black.
    if (!node) return std::nullopt;
    std::vector<double> v;
    Words words(node.attribute("Value").as_string());
    for (std::string_view word; words.next(word);) {
        double c = 0;
        // The mark belongs to one component, not to the whole colour: "#80" is 128. A bare "#" has
        // no digits and makes the colour unreadable.
        if (word.starts_with('#')) {
            unsigned hex = 0;
            const auto [end, error] = std::from_chars(word.data() + 1, word.data() + word.size(), hex, 16);
            if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
            c = hex;
        } else if (!_number(word, c)) {
            return std::nullopt;
        }
        // Out of range components are limited rather than refused: 300 becomes 1 and -5 becomes 0.
        v.push_back(std::clamp(c, 0.0, 255.0) / 255.0);
    }
    OfdColor color;
    // The number of components picks the colour model: one is grey, three are red, green and blue,
    // four are cyan, magenta, yellow and black. The document's declared colour space is not
    // consulted.
    if (v.size() == 1) {
        color.rgb = {float(v[0]), float(v[0]), float(v[0])};
    } else if (v.size() == 3) {
        color.rgb = {float(v[0]), float(v[1]), float(v[2])};
    } else if (v.size() == 4) {
        // The share of light that black lets through. "0 255 255 0" gives k = 1 and so (1, 0, 0),
        // pure red; a fourth value of 255 gives k = 0 and black whatever the other three are.
        const double k = 1 - v[3];
        color.rgb = {float((1 - v[0]) * k), float((1 - v[1]) * k), float((1 - v[2]) * k)};
    } else if (!v.empty()) {
        // Two components, or more than four, fit no model. An empty Value does not come here: it
        // stays black and still takes its Alpha.
        return std::nullopt;
    }
    color.alpha = static_cast<float>(std::clamp(_attr_number(node, "Alpha", 255), 0.0, 255.0) / 255.0);
    return color;
}

// Where an object sits: its CTM inside its boundary, the boundary's corner on the page.
OfdMatrix _placement(const pugi::xml_node& node) {
    const auto box = _box(node.attribute("Boundary").as_string());
    const OfdMatrix own = _matrix(node.attribute("CTM").as_string());
    // The order matters: the CTM acts first and the corner shift last. With no CTM and a boundary
    // at (10, 20), the object's point (1, 2) lands on (11, 22). The boundary's size neither scales
    // nor clips here, and an unusable boundary shifts by nothing.
    return concat(own, OfdMatrix{1, 0, 0, 1, box ? (*box)[0] : 0, box ? (*box)[1] : 0});
}

// DeltaX and DeltaY: numbers, where "g n d" stands for n times d.
std::vector<double> _deltas(std::string_view text, std::size_t at_most) {
    // `at_most` limits the result, so a huge count in a "g" group cannot allocate more than the
    // text has gaps. "g 3 5 2" gives 5, 5, 5, 2.
    std::vector<double> deltas;
    Words words(text);
    for (std::string_view word; deltas.size() < at_most && words.next(word);) {
        double d = 0;
        std::string_view count, delta;
        if (word == "g" && words.next(count) && words.next(delta)) {
            double n = 0;
            // The deltas read before an unreadable group are kept; what follows it is dropped,
            // since its place in the sequence is unknown.
            if (!_number(count, n) || !_number(delta, d)) break;
            // The count stays a double, which avoids converting an oversized value to an integer;
            // zero or a negative count adds nothing.
            for (double k = 0; k < n && deltas.size() < at_most; ++k) deltas.push_back(d);
        } else if (_number(word, d)) {
            deltas.push_back(d);
        } else {
            break;
        }
    }
    return deltas;
}

void _read_text_codes(const pugi::xml_node& node, OfdText& text, std::size_t& left) {
    double x = NAN;
    double y = NAN;
    for (const pugi::xml_node& code : node.children()) {
        if (code.type() != pugi::node_element || local_name(code) != "TextCode") continue;
        // Charged before decoding, so text beyond the allowance is refused before it is expanded
        // to four bytes a character.
        _take(left, code_point_count(code.child_value()));
        const std::u32string chars = decode_utf8(code.child_value());
        if (chars.empty()) continue;
        // The two fallbacks differ on purpose of the format's use here: without X the position is
        // left to the glyph advances, while without Y the code stays at the height the one before
        // it ended on.
        x = _attr_number(code, "X", NAN);
        y = _attr_number(code, "Y", y);
        // n characters have n - 1 gaps between them. The text is not empty at this point, so the
        // subtraction cannot wrap.
        const std::vector<double> dx = _deltas(code.attribute("DeltaX").as_string(), chars.size() - 1);
        const std::vector<double> dy = _deltas(code.attribute("DeltaY").as_string(), chars.size() - 1);
        for (std::size_t i = 0; i < chars.size(); ++i) {
            if (i > 0) {
                // Once the deltas run out, x turns NaN and stays NaN until the next TextCode: X 10
                // with DeltaX "5" puts three characters at 10, 15 and NaN. A missing vertical
                // delta instead leaves y on the current baseline.
                x = i - 1 < dx.size() ? x + dx[i - 1] : NAN;
                if (i - 1 < dy.size()) y += dy[i - 1];
            }
            text.chars.push_back({chars[i], x, y});
        }
    }
}

OfdText _text_object(const pugi::xml_node& node, std::size_t& left) {
    OfdText text;
    text.font_id = node.attribute("Font").as_string();
    // Without a readable size this is 0, which PageDrawer takes as nothing to draw.
    text.size = _attr_number(node, "Size", 0);
    text.hscale = _attr_number(node, "HScale", 1);
    // Weight is reduced to a yes or no: 600 and above is bold, and a missing weight counts as 400.
    text.bold = _attr_number(node, "Weight", 400) >= 600;
    text.fill = _attr_bool(node, "Fill", true);
    text.stroke = _attr_bool(node, "Stroke", false);
    text.line_width = _attr_number(node, "LineWidth", text.line_width);
    if (auto c = _color(child_named(node, "FillColor"))) text.fill_color = *c;
    if (auto c = _color(child_named(node, "StrokeColor"))) text.stroke_color = *c;
    text.place = _placement(node);
    _read_text_codes(node, text, left);
    return text;
}

// An elliptical arc from (x0, y0) as the path language writes it (radii, the x axis's turn in
// degrees, large-arc and sweep flags, end point), as cubic curves of at most a quarter turn.
// Radii of 0 give a line; radii too small to reach the end point are scaled up.
void _arc(double x0, double y0, const double* v, std::vector<OfdSegment>& out) {
    double rx = std::fabs(v[0]), ry = std::fabs(v[1]);
    const double phi = v[2] * std::numbers::pi / 180, x = v[5], y = v[6];
    // An arc that ends where it starts also takes this way out, which keeps the divisor `den`
    // below from becoming 0.
    if (rx == 0 || ry == 0 || (x == x0 && y == y0)) {
        out.push_back({OfdSegment::line, {x, y}});
        return;
    }
    const double cp = std::cos(phi), sp = std::sin(phi);
    // Half the chord, then turned by -phi into the ellipse's own axes, so that the tilt drops out
    // of the centre calculation.
    const double hx = (x0 - x) / 2, hy = (y0 - y) / 2;
    const double x1 = cp * hx + sp * hy, y1 = -sp * hx + cp * hy;
    // Above 1 the ellipse cannot span both end points. Multiplying both radii by the root keeps
    // their ratio and makes it just reach: radii 1, 1 from (0, 0) to (4, 0) give lambda 4 and
    // radii 2, 2.
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    if (lambda > 1) rx *= std::sqrt(lambda), ry *= std::sqrt(lambda);
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    const bool large = v[3] != 0, sweep = v[4] != 0;
    // Two centres fit the end points, one on each side of the chord, and the flags choose the
    // sign. Right after the radii were scaled up `num` should be 0 but may round below it; the max
    // keeps the root from giving NaN.
    const double k = (large == sweep ? -1 : 1) * std::sqrt(std::max(0.0, num / den));
    const double ccx = k * rx * y1 / ry, ccy = -k * ry * x1 / rx;
    // The centre goes back to the unturned axes and is moved from the chord's midpoint to its real
    // place.
    const double cx = cp * ccx - sp * ccy + (x0 + x) / 2, cy = sp * ccx + cp * ccy + (y0 + y) / 2;
    const double start = std::atan2((y1 - ccy) / ry, (x1 - ccx) / rx);
    double turn = std::atan2((-y1 - ccy) / ry, (-x1 - ccx) / rx) - start;
    // The difference of two atan2 results may point the wrong way round, so a full turn is added
    // or removed until its sign agrees with the sweep flag. Positive is clockwise on the page, as
    // y runs downwards.
    if (sweep && turn < 0) turn += 2 * std::numbers::pi;
    if (!sweep && turn > 0) turn -= 2 * std::numbers::pi;
    // The small allowance keeps rounding from adding a sliver: a half circle that comes out as
    // 2.0000000001 quarters stays at two pieces, not three.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(turn) / (std::numbers::pi / 2) - 1e-9)));
    // `t` is the length of the control arms relative to the slope at each end, about 0.5523 for a
    // quarter turn. It takes the sign of `step`, so arcs drawn backwards get arms pointing the
    // right way.
    const double step = turn / pieces, t = 4.0 / 3 * std::tan(step / 4);
    const auto point = [&](double a) {
        return std::array<double, 2>{cx + rx * cp * std::cos(a) - ry * sp * std::sin(a),
                                     cy + rx * sp * std::cos(a) + ry * cp * std::sin(a)};
    };
    // The derivative of `point` by the angle, which gives the tangent direction at each end of a
    // piece.
    const auto slope = [&](double a) {
        return std::array<double, 2>{-rx * cp * std::sin(a) - ry * sp * std::cos(a),
                                     -rx * sp * std::sin(a) + ry * cp * std::cos(a)};
    };
    for (int i = 0; i < pieces; ++i) {
        const double a = start + i * step, b = a + step;
        const auto pa = point(a), da = slope(a), db = slope(b);
        auto pb = point(b);
        if (i == pieces - 1) pb = {x, y};  // end exactly where the file says
        out.push_back({OfdSegment::cubic,
                       {pa[0] + t * da[0], pa[1] + t * da[1], pb[0] - t * db[0], pb[1] - t * db[1], pb[0], pb[1]}});
    }
}

// The abbreviated path language: S or M start a sub-path, L a line, Q a quadratic and B a
// cubic curve, A an elliptical arc, C closes.
std::vector<OfdSegment> _segments(std::string_view data, std::size_t& left) {
    std::vector<OfdSegment> segments;
    Words words(data);
    // The current point. Q and A need it because their arguments leave out the start of the curve.
    double cx = 0, cy = 0;
    // Reads n numbers into `out`. When one is missing or unreadable the branch's condition fails,
    // no other branch matches the letter, and the loop ends with the segments read so far.
    const auto take = [&](std::size_t n, double* out) {
        std::string_view word;
        for (std::size_t k = 0; k < n; ++k) {
            if (!words.next(word) || !_number(word, out[k])) return false;
        }
        return true;
    };
    for (std::string_view op; words.next(op);) {
        const std::size_t before = segments.size();
        // Seven is the longest argument list, that of A.
        double v[7];
        if ((op == "M" || op == "S") && take(2, v)) {
            segments.push_back({OfdSegment::move, {v[0], v[1]}});
            cx = v[0], cy = v[1];
        } else if (op == "L" && take(2, v)) {
            segments.push_back({OfdSegment::line, {v[0], v[1]}});
            cx = v[0], cy = v[1];
        } else if (op == "Q" && take(4, v)) {
            // The cubic through the same control point.
            segments.push_back({OfdSegment::cubic,
                                {cx + 2.0 / 3 * (v[0] - cx), cy + 2.0 / 3 * (v[1] - cy), v[2] + 2.0 / 3 * (v[0] - v[2]),
                                 v[3] + 2.0 / 3 * (v[1] - v[3]), v[2], v[3]}});
            // From (0, 0), "Q 3 3 6 0" gives the control points (2, 2) and (4, 2). The next
            // command starts at the end point, not at the control point.
            cx = v[2], cy = v[3];
        } else if (op == "B" && take(6, v)) {
            segments.push_back({OfdSegment::cubic, {v[0], v[1], v[2], v[3], v[4], v[5]}});
            cx = v[4], cy = v[5];
        } else if (op == "A" && take(7, v)) {
            _arc(cx, cy, v, segments);
            cx = v[5], cy = v[6];
        } else if (op == "C") {
            segments.push_back({OfdSegment::close, {}});
        } else {
            break;  // what follows an unreadable command cannot be placed
        }
        // Charged by what the command added, since an arc can add several segments while the
        // others add one.
        _take(left, segments.size() - before);
    }
    return segments;
}

OfdPath _path_object(const pugi::xml_node& node, std::size_t& left) {
    OfdPath path;
    // The defaults are the reverse of those for text: a path without attributes is outlined and
    // not filled.
    path.fill = _attr_bool(node, "Fill", false);
    path.stroke = _attr_bool(node, "Stroke", true);
    // Only this exact spelling selects even-odd; any other value, or none, means the nonzero rule.
    path.even_odd = std::string_view(node.attribute("Rule").as_string()) == "Even-Odd";
    path.line_width = _attr_number(node, "LineWidth", path.line_width);
    if (auto c = _color(child_named(node, "FillColor"))) path.fill_color = *c;
    if (auto c = _color(child_named(node, "StrokeColor"))) path.stroke_color = *c;
    path.place = _placement(node);
    path.segments = _segments(child_named(node, "AbbreviatedData").child_value(), left);
    return path;
}

// Appends the drawable objects below `parent` in document order, which becomes the drawing order.
// Elements of other names are passed over together with their contents.
void _collect(const pugi::xml_node& parent, std::vector<OfdObject>& objects, int depth, std::size_t& left) {
    // The Content element is depth 0, so 32 nested blocks pass and the 33rd is refused.
    if (depth > MAX_BLOCK_DEPTH) throw DocumentError("OFD 页面内容嵌套过深");
    for (const pugi::xml_node& node : parent.children()) {
        if (node.type() != pugi::node_element) continue;
        // On a layer or block this hides everything inside it, and hidden content uses up none of
        // the allowance.
        if (!_attr_bool(node, "Visible", true)) continue;
        const std::string_view name = local_name(node);
        if (name == "TextObject") {
            objects.emplace_back(_text_object(node, left));
        } else if (name == "PathObject") {
            objects.emplace_back(_path_object(node, left));
        } else if (name == "ImageObject") {
            objects.emplace_back(OfdImage{node.attribute("ResourceID").as_string(), _placement(node)});
        } else if (name == "PageBlock" || name == "Layer") {
            _collect(node, objects, depth + 1, left);
        }
    }
}

}  // namespace

// Points are row vectors, so the matrix applied first stands on the left. Scaling by 2 and then
// shifting by 10 takes x = 3 to 16; the other order gives 26.
OfdMatrix concat(const OfdMatrix& m, const OfdMatrix& n) {
    return OfdMatrix{m.a * n.a + m.b * n.c,       m.a * n.b + m.b * n.d,       m.c * n.a + m.d * n.c,
                     m.c * n.b + m.d * n.d,       m.e * n.a + m.f * n.c + n.e, m.e * n.b + m.f * n.d + n.f};
}

OfdBook::OfdBook(const std::filesystem::path& path) : package_(path) {
    const std::string doc_part = document_part(package_);
    const std::string doc_folder = part_folder(doc_part);

    const pugi::xml_document document = package_.read_xml(doc_part);
    const pugi::xml_node common = child_named(document.document_element(), "CommonData");
    // Without a usable box the default stays at 210 by 297.
    if (auto box = _box(child_named(child_named(common, "PageArea"), "PhysicalBox").child_value())) default_box_ = *box;
    // Public and document resources fill the same tables, so an id that appears again replaces the
    // earlier entry. Templates are only located here; their content is read when a page uses them.
    for (const pugi::xml_node& node : common.children()) {
        if (node.type() != pugi::node_element) continue;
        const std::string_view name = local_name(node);
        if (name == "PublicRes" || name == "DocumentRes") {
            _read_resources(resolve_part(doc_folder, node.child_value()));
        } else if (name == "TemplatePage") {
            templates_[node.attribute("ID").as_string()] = resolve_part(doc_folder, node.attribute("BaseLoc").as_string());
        }
    }
    for (const pugi::xml_node& page : child_named(document.document_element(), "Pages").children()) {
        if (page.type() == pugi::node_element && local_name(page) == "Page")
            pages_.push_back(resolve_part(doc_folder, page.attribute("BaseLoc").as_string()));
    }
}

void OfdBook::_read_resources(const std::string& res_part) {
    const pugi::xml_document res = package_.read_xml(res_part);
    const pugi::xml_node root = res.document_element();
    // Font and picture files are relative to BaseLoc, which is itself relative to the folder of
    // the resource part, not of the document part.
    const std::string base = resolve_part(part_folder(res_part), root.attribute("BaseLoc").as_string("."));
    for (const pugi::xml_node& font : child_named(root, "Fonts").children()) {
        if (font.type() != pugi::node_element || local_name(font) != "Font") continue;
        OfdFont entry{font.attribute("FontName").as_string(), font.attribute("FamilyName").as_string(),
                      _attr_bool(font, "Bold", false), {}};
        const std::string file = child_named(font, "FontFile").child_value();
        // The part stays "" without a file, which is how Resources knows to use a substitute.
        if (!file.empty()) entry.file_part = resolve_part(base, file);
        fonts_[font.attribute("ID").as_string()] = std::move(entry);
    }
    for (const pugi::xml_node& media : child_named(root, "MultiMedias").children()) {
        if (media.type() != pugi::node_element || local_name(media) != "MultiMedia") continue;
        const std::string file = child_named(media, "MediaFile").child_value();
        // A medium without a file gets no entry, so image_part returns nullptr for it just as for
        // an unknown id.
        if (!file.empty()) images_[media.attribute("ID").as_string()] = resolve_part(base, file);
    }
}

void OfdBook::_read_objects(const std::string& content_part, OfdPage& page, std::size_t& left) {
    const pugi::xml_document content = package_.read_xml(content_part);
    _collect(child_named(content.document_element(), "Content"), page.objects, 0, left);
}

OfdPage OfdBook::page(int index) {
    // An index out of range, negative ones included, throws std::out_of_range from at() rather
    // than DocumentError.
    const std::string& part = pages_.at(static_cast<std::size_t>(index));
    const pugi::xml_document content = package_.read_xml(part);
    const pugi::xml_node root = content.document_element();
    std::array<double, 4> box = default_box_;
    if (auto own = _box(child_named(child_named(root, "Area"), "PhysicalBox").child_value())) box = *own;

    OfdPage page;
    page.width = box[2];
    page.height = box[3];
    // One allowance for the page and its templates together, started afresh on each call.
    std::size_t left = MAX_OFD_PAGE_ITEMS;
    for (const pugi::xml_node& use : root.children()) {
        if (use.type() != pugi::node_element || local_name(use) != "Template") continue;
        const auto found = templates_.find(use.attribute("TemplateID").as_string());
        if (found == templates_.end()) throw DocumentError("OFD 页面引用的模板不存在");
        _read_objects(found->second, page, left);
    }
    _collect(child_named(root, "Content"), page.objects, 0, left);
    // Object positions are in the box's coordinates, so a box whose corner is not at the origin
    // needs a shift. With the box "10 20 210 297" the point (15, 30) moves to (5, 10). This must
    // come after both templates and layers are collected.
    if (box[0] != 0 || box[1] != 0) {
        const OfdMatrix to_corner{1, 0, 0, 1, -box[0], -box[1]};
        for (OfdObject& object : page.objects) {
            std::visit([&](auto& o) { o.place = concat(o.place, to_corner); }, object);
        }
    }
    return page;
}

const OfdFont* OfdBook::font(const std::string& id) const {
    const auto found = fonts_.find(id);
    // Points into a map that is filled only during construction, so the pointer holds as long as
    // the book does.
    return found == fonts_.end() ? nullptr : &found->second;
}

const std::string* OfdBook::image_part(const std::string& id) const {
    const auto found = images_.find(id);
    return found == images_.end() ? nullptr : &found->second;
}

}  // namespace tessavel::prepare
