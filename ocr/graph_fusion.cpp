/*
 * Rewrites an ONNX graph into fewer nodes that compute the same values, up to rounding: a constant
 * scale and shift is folded into a neighbouring convolution, and a hard-swish spelled out in four
 * nodes becomes two. Three passes run in turn over one Rewriter. Each indexes the graph, follows
 * values from a node to their sole reader to match a pattern, edits the matched nodes in place,
 * and then drops the nodes and constants left over.
 */
#include "ocr/graph_fusion.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "ocr/onnx_graph.h"

namespace tessavel::ocr {

namespace {

using onnx::FloatTensor;
using onnx::Node;

// Read by a graph output rather than a node.
constexpr std::size_t GRAPH_OUTPUT = static_cast<std::size_t>(-1);

// HardSigmoid is max(0, min(1, alpha·x + beta)): with these, x·HardSigmoid(x) is hard-swish.
constexpr float HARD_SWISH_ALPHA = 1.0f / 6.0f;
// x/6 + 0.5 is (x + 3)/6, so clamping it to 0..1 equals clamping x + 3 to 0..6 and dividing by 6.
constexpr float HARD_SWISH_BETA = 0.5f;
// HardSigmoid has been in the standard set since version 6; the initialisers need not be
// listed as graph inputs from IR version 4.
constexpr std::int64_t MIN_OPSET = 6;
constexpr std::int64_t MIN_IR_VERSION = 4;

// A binary node split into its constant and the name of its remaining operand.
struct ScalarOperand {
    float value;
    std::string other;
};

// A matched pair computing input · scale + shift. `mul` and `add` are node indexes, good only
// until the pass finishes. `output` is the name the Add wrote; the replacing node takes it over,
// so later readers need no change.
struct ScaleShift {
    std::size_t mul, add;
    float scale, shift;
    std::string output;
};

struct ConvParts {
    FloatTensor weights;  // [out, in / group, kh, kw]
    FloatTensor bias;     // [out]
};

// Holds the lookup tables for matching and the marks of what a pass has changed. The order is
// index(), then matching and editing, then finish(). In between, nodes are neither inserted nor
// erased, so their indexes stay valid. The tables are not updated by edits, which is why changed
// nodes are marked as touched and kept out of further matches.
class Rewriter {
public:
    explicit Rewriter(onnx::Graph& graph) : graph_(graph) {}

    // Call before each pass: who reads what, where constants come from.
    void index() {
        readers_.clear();
        constants_.clear();
        initializers_.clear();
        // Marks last one pass, so a node rewritten in one may match in the next. `names_` is
        // deliberately not cleared with the tables: a name once used stays reserved.
        touched_.assign(graph_.nodes.size(), false);
        for (std::size_t i = 0; i < graph_.nodes.size(); ++i) {
            const Node& n = graph_.nodes[i];
            if (removed(i)) continue;
            for (const std::string& in : n.inputs) {
                // One entry per read: a node taking the same value twice counts as two readers, so
                // `sole_reader` turns it down. An empty name stands for an omitted optional input.
                if (!in.empty()) readers_[in].push_back(i);
                names_.insert(in);
            }
            for (const std::string& out : n.outputs) names_.insert(out);
            if (_standard(n, "Constant") && n.outputs.size() == 1) constants_[n.outputs.front()] = i;
        }
        // A graph output counts as a reader, so a value read by one node and also returned to the
        // caller has two and is not fused away.
        for (const std::string& out : graph_.output_names()) readers_[out].push_back(GRAPH_OUTPUT);
        // An initialiser that is also a graph input is only a default the caller may replace.
        const std::vector<std::string> inputs = graph_.input_names();
        const std::unordered_set<std::string> overridable(inputs.begin(), inputs.end());
        for (std::size_t k = 0; k < graph_.initializers.size(); ++k) {
            const std::string name = onnx::tensor_name(graph_.initializers[k]);
            if (!overridable.count(name)) initializers_[name] = k;
            names_.insert(name);
        }
    }

    std::size_t size() const { return graph_.nodes.size(); }
    Node& node(std::size_t i) { return graph_.nodes[i]; }
    // `removed_` stays empty until a pass removes its first node, so an index beyond its end means
    // not removed.
    bool removed(std::size_t i) const { return i < removed_.size() && removed_[i]; }

    bool available(std::size_t i, std::string_view op) const {
        return !removed(i) && !touched_[i] && _standard(graph_.nodes[i], op);
    }

    // The one node that reads `name`, when it is an `op` and nothing else reads it.
    std::optional<std::size_t> sole_reader(const std::string& name, std::string_view op) const {
        const auto it = readers_.find(name);
        if (it == readers_.end() || it->second.size() != 1 || it->second.front() == GRAPH_OUTPUT) return std::nullopt;
        const std::size_t i = it->second.front();
        if (!available(i, op)) return std::nullopt;
        return i;
    }

    // Looks among the initialisers first, then the Constant nodes. Of those only the "value"
    // attribute is read; a Constant in another form gives no value, and the pattern is left alone.
    std::optional<FloatTensor> constant(const std::string& name) const {
        if (const auto it = initializers_.find(name); it != initializers_.end()) {
            return onnx::float_tensor(graph_.initializers[it->second]);
        }
        if (const auto it = constants_.find(name); it != constants_.end()) {
            const std::optional<proto::Message> value = onnx::tensor_attribute(graph_.nodes[it->second], "value");
            if (value) return onnx::float_tensor(*value);
        }
        return std::nullopt;
    }

    // One value of rank 0 or 1: it broadcasts without changing the other operand's shape.
    std::optional<float> scalar(const std::string& name) const {
        const std::optional<FloatTensor> t = constant(name);
        // Shapes {} and {1} pass. A shape of {1, 1, 1, 1} does not: against an operand of rank 2
        // it would raise the result to rank 4.
        if (!t || t->values.size() != 1 || t->dims.size() > 1) return std::nullopt;
        return t->values.front();
    }

    // The scalar operand of a binary node whose other operand is `other`.
    std::optional<float> scalar_operand_with(const Node& n, const std::string& other) const {
        const std::optional<ScalarOperand> s = scalar_operand(n);
        if (!s || s->other != other) return std::nullopt;
        return s->value;
    }

    // Either input may be the constant, and the second is tried first. This suits only operations
    // whose operands can be swapped, Mul and Add here; the Div of the hard-swish is checked
    // separately.
    std::optional<ScalarOperand> scalar_operand(const Node& n) const {
        if (n.inputs.size() != 2 || n.outputs.size() != 1) return std::nullopt;
        if (const auto v = scalar(n.inputs[1])) return ScalarOperand{*v, n.inputs[0]};
        if (const auto v = scalar(n.inputs[0])) return ScalarOperand{*v, n.inputs[1]};
        return std::nullopt;
    }

    // Mul(input, scale) → Add(·, shift) from the Mul at `mul`, when only that Add reads the
    // product and both operands are scalars.
    std::optional<ScaleShift> scale_shift_at(std::size_t mul, const std::string& input) const {
        if (!available(mul, "Mul")) return std::nullopt;
        const auto scale = scalar_operand_with(graph_.nodes[mul], input);
        if (!scale) return std::nullopt;
        const std::string& product = graph_.nodes[mul].outputs.front();
        const auto add = sole_reader(product, "Add");
        if (!add) return std::nullopt;
        const auto shift = scalar_operand_with(graph_.nodes[*add], product);
        if (!shift) return std::nullopt;
        return ScaleShift{mul, *add, *scale, *shift, graph_.nodes[*add].outputs.front()};
    }

    // A convolution's constant weights and bias (zeros when it has none).
    std::optional<ConvParts> conv_parts(const Node& conv) const {
        if (conv.inputs.size() < 2 || conv.inputs.size() > 3 || conv.outputs.size() != 1) return std::nullopt;
        std::optional<FloatTensor> weights = constant(conv.inputs[1]);
        // Four dimensions means a two-dimensional convolution; other ranks are not folded.
        if (!weights || weights->dims.size() != 4 || weights->values.empty()) return std::nullopt;
        const std::size_t out = static_cast<std::size_t>(weights->dims[0]);
        FloatTensor bias{{weights->dims[0]}, std::vector<float>(out, 0.0f)};
        if (conv.inputs.size() == 3 && !conv.inputs[2].empty()) {
            std::optional<FloatTensor> given = constant(conv.inputs[2]);
            // A bias needs one value per output channel, because the folds update it channel by
            // channel.
            if (!given || given->values.size() != out) return std::nullopt;
            bias.values = std::move(given->values);
        }
        return ConvParts{std::move(*weights), std::move(bias)};
    }

    void set_conv_parts(Node& conv, const std::string& input, const ConvParts& parts) {
        // New initialisers are added instead of changing the old ones, which other nodes may
        // share; finish() drops those nobody reads. The names come from the node's current output,
        // so that must be set before the call. The list is complete before it is assigned, so
        // `input` may refer to the node's own first input.
        conv.inputs = {input, add_initializer(conv.outputs.front() + "/weights", parts.weights),
                       add_initializer(conv.outputs.front() + "/bias", parts.bias)};
    }

    std::string add_initializer(const std::string& base, const FloatTensor& tensor) {
        const std::string name = fresh_name(base);
        graph_.initializers.push_back(onnx::tensor_message(name, tensor));
        return name;
    }

    std::string fresh_name(const std::string& base) {
        std::string name = base;
        // A taken "a" becomes "a_1", then "a_2", until one is free.
        for (int k = 1; names_.count(name); ++k) name = base + "_" + std::to_string(k);
        names_.insert(name);
        return name;
    }

    void touch(std::size_t i) { touched_[i] = true; }

    // Only marks the node: erasing it here would shift the indexes held in the tables and by the
    // running pass.
    void remove(std::size_t i) {
        if (removed_.size() < graph_.nodes.size()) removed_.resize(graph_.nodes.size(), false);
        removed_[i] = true;
        touched_[i] = true;
    }

    // Drops the removed nodes, then constants and initialisers nothing reads any more.
    void finish() {
        std::vector<Node> kept;
        for (std::size_t i = 0; i < graph_.nodes.size(); ++i) {
            if (!removed(i)) kept.push_back(std::move(graph_.nodes[i]));
        }
        // Collected from the surviving nodes alone, so constants that fed only removed nodes count
        // as unread. One sweep is enough, since a Constant has no inputs whose producers could
        // become unread in turn.
        std::unordered_set<std::string> read;
        for (const Node& n : kept) read.insert(n.inputs.begin(), n.inputs.end());
        for (const std::string& out : graph_.output_names()) read.insert(out);
        // An initialiser that is also a graph input is a default the caller may override.
        for (const std::string& in : graph_.input_names()) read.insert(in);
        std::erase_if(kept, [&](const Node& n) {
            return _standard(n, "Constant") && n.outputs.size() == 1 && !read.count(n.outputs.front());
        });
        graph_.nodes = std::move(kept);
        std::erase_if(graph_.initializers, [&](const proto::Message& t) { return !read.count(onnx::tensor_name(t)); });
        // Positions have changed, so the old marks would hit the wrong nodes. The other tables are
        // stale too until the next index().
        removed_.clear();
    }

private:
    static bool _standard(const Node& n, std::string_view op) {
        if (n.op_type != op) return false;
        // The standard operator set may be named by an empty domain or by "ai.onnx"; an operator
        // of the same name from another domain must not match.
        const std::string domain = n.domain();
        return domain.empty() || domain == "ai.onnx";
    }

    onnx::Graph& graph_;
    std::unordered_map<std::string, std::vector<std::size_t>> readers_;
    std::unordered_map<std::string, std::size_t> constants_;
    std::unordered_map<std::string, std::size_t> initializers_;
    std::unordered_set<std::string> names_;
    std::vector<bool> removed_;
    std::vector<bool> touched_;
};

bool _pads_nothing(const Node& conv) {
    // The SAME modes work out their padding from the input size, which is not known here, so they
    // count as padding.
    if (const auto pad = onnx::string_attribute(conv, "auto_pad"); pad && *pad != "NOTSET" && *pad != "VALID") {
        return false;
    }
    const std::vector<std::int64_t> pads = onnx::ints_attribute(conv, "pads");
    // An empty list also counts as no padding.
    return std::all_of(pads.begin(), pads.end(), [](std::int64_t p) { return p == 0; });
}

// One pass: `rewrite` tries every node of type `op` and says whether it rewrote there.
template <class Rewrite>
int _pass(Rewriter& r, std::string_view op, Rewrite rewrite) {
    // `rewrite` must complete its checks before its first edit, because returning false means the
    // graph is unchanged there. The index has to be rebuilt for each pass, as the previous one
    // moved nodes and renamed values.
    r.index();
    int count = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (r.available(i, op) && rewrite(i)) ++count;
    }
    r.finish();
    return count;
}

// Conv → Mul(a) → Add(b) becomes one Conv: W·a, bias·a + b.
int _fold_scale_shift_after_conv(Rewriter& r) {
    // With weight 2 and bias 1, followed by Mul 3 and Add 4, 3 · (2x + 1) + 4 = 6x + 7: the loops
    // below give weight 2 · 3 = 6 and bias 1 · 3 + 4 = 7. The plain convolution result disappears,
    // so nothing but the Mul may read it.
    return _pass(r, "Conv", [&](std::size_t i) {
        if (r.node(i).outputs.size() != 1) return false;
        const std::string conv_out = r.node(i).outputs.front();
        const auto mul = r.sole_reader(conv_out, "Mul");
        const auto step = mul ? r.scale_shift_at(*mul, conv_out) : std::nullopt;
        if (!step) return false;
        std::optional<ConvParts> parts = r.conv_parts(r.node(i));
        if (!parts) return false;

        for (float& w : parts->weights.values) w *= step->scale;
        for (float& b : parts->bias.values) b = b * step->scale + step->shift;
        Node& conv = r.node(i);
        r.set_conv_parts(conv, conv.inputs.front(), *parts);
        // Renamed only after the weights are stored, whose names use the old output. The
        // convolution stands earlier than the Add did, so the value is still produced before its
        // readers.
        conv.outputs.front() = step->output;
        r.touch(i);
        r.remove(step->mul);
        r.remove(step->add);
        return true;
    });
}

std::optional<std::pair<float, float>> _clip_bounds(const Rewriter& r, const Node& clip) {
    // Older operator sets give Clip its bounds as attributes, newer ones as inputs. Both bounds
    // must be known constants, since a missing one leaves that side open.
    if (clip.inputs.size() == 1) {
        const auto lo = onnx::float_attribute(clip, "min");
        const auto hi = onnx::float_attribute(clip, "max");
        if (!lo || !hi) return std::nullopt;
        return std::pair{*lo, *hi};
    }
    if (clip.inputs.size() != 3) return std::nullopt;
    const auto lo = r.scalar(clip.inputs[1]);
    const auto hi = r.scalar(clip.inputs[2]);
    if (!lo || !hi) return std::nullopt;
    return std::pair{*lo, *hi};
}

// Add(x, 3) → Clip(0, 6) → Mul(x, ·) → Div(·, 6) becomes Mul(x, HardSigmoid(x)).
int _fuse_hard_swish(Rewriter& r) {
    return _pass(r, "Add", [&](std::size_t i) {
        const auto three = r.scalar_operand(r.node(i));
        if (!three || three->value != 3.0f) return false;
        // A copy, because the inputs of this node are replaced below while the name is still
        // needed.
        const std::string x = three->other;
        const auto clip = r.sole_reader(r.node(i).outputs.front(), "Clip");
        if (!clip || r.node(*clip).outputs.size() != 1) return false;
        // Unknown bounds compare unequal to the pair, so they are refused here as well.
        if (_clip_bounds(r, r.node(*clip)) != std::pair{0.0f, 6.0f}) return false;
        const std::string clip_out = r.node(*clip).outputs.front();
        const auto mul = r.sole_reader(clip_out, "Mul");
        if (!mul) return false;
        const Node& product = r.node(*mul);
        if (product.inputs.size() != 2 || product.outputs.size() != 1) return false;
        const bool reads_x = (product.inputs[0] == x && product.inputs[1] == clip_out) ||
                             (product.inputs[1] == x && product.inputs[0] == clip_out);
        if (!reads_x) return false;
        const auto div = r.sole_reader(product.outputs.front(), "Div");
        if (!div) return false;
        const Node& quotient = r.node(*div);
        // The product must be the dividend: 6 divided by it would be another function. The Mul
        // above accepts either order.
        const bool divides_product = quotient.inputs.size() == 2 && quotient.inputs[0] == product.outputs.front() &&
                                     quotient.outputs.size() == 1;
        if (!divides_product) return false;
        const auto six = r.scalar(quotient.inputs[1]);
        if (!six || *six != 6.0f) return false;

        const std::string gate = r.fresh_name(r.node(i).outputs.front() + "/hard_sigmoid");
        // The Add's node becomes the HardSigmoid and the Mul's node yields the final result under
        // the Div's output name. For x = -1 the old chain gives -1 · 2 / 6 = -1/3, the new one -1
        // · (-1/6 + 1/2) = -1/3.
        Node& sigmoid = r.node(i);
        sigmoid.op_type = "HardSigmoid";
        sigmoid.inputs = {x};
        sigmoid.outputs = {gate};
        sigmoid.attributes = {onnx::make_float_attribute("alpha", HARD_SWISH_ALPHA),
                              onnx::make_float_attribute("beta", HARD_SWISH_BETA)};
        Node& swish = r.node(*mul);
        swish.inputs = {x, gate};
        swish.outputs = {r.node(*div).outputs.front()};
        r.touch(i);
        r.touch(*mul);
        r.remove(*clip);
        r.remove(*div);
        return true;
    });
}

// Mul(c) → Add(d) → Conv. Without padding the conv takes them in: W·c, bias + d·ΣW. With
// padding the border would change, so they become one 1×1 per-channel Conv (weight c, bias d)
// that stays in the runtime's blocked layout instead of leaving it twice.
int _fold_scale_shift_before_conv(Rewriter& r) {
    return _pass(r, "Mul", [&](std::size_t i) {
        // This only finds the name of the non-constant input; `scale_shift_at` then checks the
        // whole pair against it.
        const auto operand = r.scalar_operand(r.node(i));
        const auto step = operand ? r.scale_shift_at(i, operand->other) : std::nullopt;
        if (!step) return false;
        const auto conv = r.sole_reader(step->output, "Conv");
        // The shifted value must be the convolution's data input; used as weights or bias, it
        // would call for different arithmetic.
        if (!conv || r.node(*conv).inputs.front() != step->output) return false;
        std::optional<ConvParts> parts = r.conv_parts(r.node(*conv));
        if (!parts) return false;
        const std::int64_t group = onnx::int_attribute(r.node(*conv), "group").value_or(1);
        // Weights store input channels per group, so a depthwise convolution with 1 per group and
        // 32 groups has 32 channels.
        const std::int64_t channels = parts->weights.dims[1] * group;
        // The group divides the output channels, which bounds the per-channel step's size too.
        if (group <= 0 || parts->weights.dims[0] % group != 0 || channels <= 0) return false;

        if (_pads_nothing(r.node(*conv))) {
            // For example, 4 outputs over 3 inputs with a 3×3 kernel hold 108 values, 27 for each
            // output, stored one output after another.
            const std::size_t per_output = parts->weights.values.size() / parts->bias.values.size();
            for (std::size_t o = 0; o < parts->bias.values.size(); ++o) {
                double sum = 0;
                for (std::size_t k = 0; k < per_output; ++k) sum += parts->weights.values[o * per_output + k];
                // The sum must use the weights before they are scaled, since the shift is added
                // after the scaling. Weights 1 and 2, bias 5, scale 2 and shift 3 give bias 5 + 3
                // · 3 = 14 and weights 2 and 4; scaling first would give 23.
                parts->bias.values[o] += step->shift * static_cast<float>(sum);
            }
            for (float& w : parts->weights.values) w *= step->scale;
            r.set_conv_parts(r.node(*conv), operand->other, *parts);
            r.touch(*conv);
            r.remove(i);
            r.remove(step->add);
        } else {
            // Padding puts in zeros after the shift, whereas a folded bias would add the shift for
            // those positions too. The separate step touches only real input.
            const std::size_t n = static_cast<std::size_t>(channels);
            ConvParts affine{FloatTensor{{channels, 1, 1, 1}, std::vector<float>(n, step->scale)},
                             FloatTensor{{channels}, std::vector<float>(n, step->shift)}};
            Node& per_channel = r.node(i);
            per_channel.op_type = "Conv";
            // Set before `set_conv_parts`, which names the new initialisers after it. The padded
            // convolution keeps reading this same name and is not changed.
            per_channel.outputs = {step->output};
            // One group per channel keeps the channels apart. Strides and padding keep their
            // defaults of 1 and 0, so the shape is unchanged.
            per_channel.attributes = {onnx::make_int_attribute("group", channels),
                                      onnx::make_ints_attribute("kernel_shape", {1, 1})};
            r.set_conv_parts(per_channel, operand->other, affine);
            r.touch(i);
            r.remove(step->add);
        }
        return true;
    });
}

}  // namespace

std::string fuse_for_cpu(std::string_view bytes, FusionCounts* counts) {
    onnx::Model model = onnx::parse_model(bytes);
    FusionCounts found;
    // Nodes holding graphs of their own (If, Loop) may read any value by name from inside
    // them, which the readers counted here would not see.
    const bool has_subgraphs = std::any_of(model.graph.nodes.begin(), model.graph.nodes.end(),
                                           [](const Node& n) { return n.holds_graphs(); });
    if (model.standard_opset() >= MIN_OPSET && model.ir_version() >= MIN_IR_VERSION && !has_subgraphs) {
        Rewriter rewriter(model.graph);
        // The order decides who gets a pair between two convolutions: the earlier one takes it
        // first, where padding does not matter, and the last pass handles pairs still left.
        found.scale_shift_after_conv = _fold_scale_shift_after_conv(rewriter);
        found.hard_swish = _fuse_hard_swish(rewriter);
        found.scale_shift_before_conv = _fold_scale_shift_before_conv(rewriter);
    }
    if (counts) *counts = found;
    // Also the way out for models that were not examined, whose counts are zero. The caller then
    // gets its own bytes back rather than a serialised copy.
    if (found.total() == 0) return std::string(bytes);
    return onnx::serialize_model(model);
}

}  // namespace tessavel::ocr
