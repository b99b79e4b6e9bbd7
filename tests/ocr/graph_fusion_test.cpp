// The CPU rewrites of the networks: small graphs built here for each pattern and its near
// misses, and the shipped models, each run by the real runtime before and after.

#include "ocr/graph_fusion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include <opencv2/imgcodecs.hpp>

#include "common/error.h"
#include "common/utf8_path.h"
#include "ocr/engine_options.h"
#include "ocr/onnx_graph.h"
#include "ocr/ort_session.h"
#include "ocr/text_crop.h"
#include "ocr/text_detector.h"
#include "ocr/text_recognizer.h"
#include "tests/support/unique_temp.h"

namespace tessavel::ocr {
namespace {

using onnx::FloatTensor;
using onnx::Node;

// Each convolution built here maps these channels to as many again and keeps the side, as 12 + 2·1
// − 3 + 1 = 12 for a 3×3 kernel padded by 1, so steps can be chained freely. A group count must
// divide CHANNELS.
constexpr std::int64_t CHANNELS = 8;
constexpr std::int64_t SIDE = 12;

// Field numbers of onnx.proto the builder below needs beyond what onnx_graph writes.
namespace field {
// Protobuf numbers fields per message, so the same number recurs below; the prefix of each name
// says which message it belongs to.
constexpr std::uint32_t model_ir_version = 1, model_opset_import = 8, opset_version = 2;
constexpr std::uint32_t graph_name = 2, graph_input = 11, graph_output = 12;
constexpr std::uint32_t value_info_name = 1, value_info_type = 2, type_tensor = 1, tensor_elem_type = 1,
                        tensor_shape = 2, shape_dim = 1, dim_value = 1;
constexpr std::uint32_t attribute_name = 1, attribute_t = 5, attribute_type = 20;
}  // namespace field

// Works from the inside out, because a nested message is stored as the finished bytes of the inner
// one: dimensions, shape, tensor type, type, then the named value.
proto::Message _value_info(const std::string& name, const std::vector<std::int64_t>& dims) {
    proto::Message shape;
    for (std::int64_t d : dims) {
        shape.push_back(proto::bytes_field(field::shape_dim, proto::serialize({proto::varint_field(field::dim_value, d)})));
    }
    // Element type 1 is FLOAT.
    proto::Message tensor{proto::varint_field(field::tensor_elem_type, 1)};
    // No dimensions means no shape field, which leaves the shape for the runtime to infer. An
    // empty shape message would instead declare a scalar of rank 0.
    if (!dims.empty()) tensor.push_back(proto::bytes_field(field::tensor_shape, proto::serialize(shape)));
    const proto::Message type{proto::bytes_field(field::type_tensor, proto::serialize(tensor))};
    return {proto::bytes_field(field::value_info_name, name),
            proto::bytes_field(field::value_info_type, proto::serialize(type))};
}

// A network of one input "x" [1, CHANNELS, SIDE, SIDE], built node by node.
class Net {
public:
    // The opset is both declared in the model and used by hard_swish to pick the form of Clip.
    // Nodes are kept in the order of the calls, and ONNX wants producers before their readers, so
    // build from the input to the output.
    explicit Net(std::int64_t opset) : opset_(opset) {}

    // Constants come as initialisers or, as the exporter writes them, as Constant nodes.
    std::string constant(const std::string& name, const FloatTensor& value, bool as_node = false) {
        if (as_node) {
            // Attribute type 4 is TENSOR; it has to agree with the field that holds the value.
            proto::Message attribute{proto::bytes_field(field::attribute_name, "value"),
                                     proto::bytes_field(field::attribute_t, proto::serialize(onnx::tensor_message(name, value))),
                                     proto::varint_field(field::attribute_type, 4)};
            // The node's output carries the constant's name, so readers refer to it in the same
            // way whichever form was chosen.
            nodes_.push_back(Node{{}, {name}, name + "_node", "Constant", {attribute}, {}});
        } else {
            initializers_.push_back(onnx::tensor_message(name, value));
        }
        return name;
    }

    // The shape is [1], not rank 0 and not [1, 1, 1, 1]: a single value that broadcasts over the
    // four dimensions of the image tensor.
    std::string scalar(const std::string& name, float value, bool as_node = false) {
        return constant(name, FloatTensor{{1}, {value}}, as_node);
    }

    // The node's name and, in the helpers below, the names of constants and intermediate values
    // derive from `output`, so each output name may be used once per net.
    void node(const std::string& op, std::vector<std::string> inputs, const std::string& output,
              std::vector<proto::Message> attributes = {}) {
        nodes_.push_back(Node{std::move(inputs), {output}, output + "_op", op, std::move(attributes), {}});
    }

    // A convolution with random weights: `kernel`×`kernel`, padded by `pad`, in `group`s.
    void conv(const std::string& in, const std::string& out, int kernel, int pad, std::int64_t group, bool bias,
              bool as_node = false) {
        // Weights are laid out as outputs, inputs per group, height, width. With a 3×3 kernel that
        // is 8·8·9 = 576 values for group 1 and 8·1·9 = 72 for group 8, the depthwise case.
        FloatTensor w{{CHANNELS, CHANNELS / group, kernel, kernel}, {}};
        w.values.resize(static_cast<std::size_t>(CHANNELS * (CHANNELS / group) * kernel * kernel));
        for (float& v : w.values) v = weight_(rng_);
        std::vector<std::string> inputs{in, constant(out + ".w", w, as_node)};
        // Without a bias the node has two inputs, so a rewrite that moves a shift into this
        // convolution has to add the third.
        if (bias) {
            FloatTensor b{{CHANNELS}, std::vector<float>(CHANNELS)};
            for (float& v : b.values) v = weight_(rng_);
            inputs.push_back(constant(out + ".b", b, as_node));
        }
        // Strides and dilations are left out and default to 1.
        node("Conv", inputs, out,
             {onnx::make_ints_attribute("kernel_shape", {kernel, kernel}), onnx::make_int_attribute("group", group),
              onnx::make_ints_attribute("pads", {pad, pad, pad, pad})});
    }

    void scale_shift(const std::string& in, const std::string& out, float scale, float shift, bool as_node = false) {
        // The constant is the first input of the Mul but the second of the Add, so a matcher has
        // to accept either side. The name `.scale` is relied on by the near miss that turns this
        // constant into a graph input.
        node("Mul", {scalar(out + ".scale", scale, as_node), in}, out + ".scaled");
        node("Add", {out + ".scaled", scalar(out + ".shift", shift, as_node)}, out);
    }

    // x·clip(x + 3, 0, 6) / 6 as the exporter writes it for this opset.
    void hard_swish(const std::string& x, const std::string& out, float three = 3, float six = 6) {
        // With the usual constants, x = 1 gives 1·4/6 = 0.667, x = −4 is clipped to 0, and x = 5
        // gives 5·6/6 = 5. Other values of `three` or `six` make a graph of the same shape that is
        // no hard-swish.
        node("Add", {x, scalar(out + ".three", three)}, out + ".plus");
        // Clip took its bounds as attributes until opset 11 made them inputs.
        if (opset_ < 11) {
            node("Clip", {out + ".plus"}, out + ".clip",
                 {onnx::make_float_attribute("min", 0), onnx::make_float_attribute("max", 6)});
        } else {
            // The bounds have empty dimensions because Clip wants true scalars here, where
            // scalar() would give shape [1].
            node("Clip", {out + ".plus", constant(out + ".lo", {{}, {0}}), constant(out + ".hi", {{}, {6}})}, out + ".clip");
        }
        // This is the second reader of `x`, after the Add above, so the input of a hard-swish
        // always has at least two.
        node("Mul", {x, out + ".clip"}, out + ".product");
        node("Div", {out + ".product", scalar(out + ".six", six)}, out);
    }

    void output(const std::string& name) { outputs_.push_back(name); }
    // A further graph input: with an initialiser of its name, a default the caller may replace.
    void input(const std::string& name, const std::vector<std::int64_t>& dims) { inputs_.emplace_back(name, dims); }

    // Works on copies and leaves the net as it was, so a test can take the bytes, add nodes and
    // take them again.
    std::string bytes() const {
        onnx::Model model;
        // From IR version 4 on, an initialiser need not be listed as a graph input, and one that
        // is not listed is a fixed constant. That difference is what makes folding the constants
        // permissible.
        model.rest = {proto::varint_field(field::model_ir_version, 8),
                      proto::bytes_field(field::model_opset_import,
                                         proto::serialize({proto::varint_field(field::opset_version, opset_)}))};
        model.graph.nodes = nodes_;
        model.graph.initializers = initializers_;
        model.graph.rest = {proto::bytes_field(field::graph_name, "net"),
                            proto::bytes_field(field::graph_input, proto::serialize(_value_info("x", {1, CHANNELS, SIDE, SIDE})))};
        for (const auto& [name, dims] : inputs_) {
            model.graph.rest.push_back(proto::bytes_field(field::graph_input, proto::serialize(_value_info(name, dims))));
        }
        for (const std::string& o : outputs_) {
            // Outputs are declared without a shape, so a test need not work it out.
            model.graph.rest.push_back(proto::bytes_field(field::graph_output, proto::serialize(_value_info(o, {}))));
        }
        return onnx::serialize_model(model);
    }

private:
    std::int64_t opset_;
    std::vector<Node> nodes_;
    std::vector<proto::Message> initializers_;
    std::vector<std::string> outputs_;
    std::vector<std::pair<std::string, std::vector<std::int64_t>>> inputs_;
    // The fixed seed makes the weights repeatable, but they depend on the order of the conv calls:
    // one more convolution changes the weights of those after it.
    std::mt19937 rng_{7};
    std::normal_distribution<float> weight_{0.0f, 0.3f};
};

class FusionRun : public ::testing::Test {
protected:
    // Runs once for each suite that uses this fixture or one derived from it. The suites run one
    // after another and share the static pointer, so each creates the runtime afresh and the
    // teardown clears it.
    static void SetUpTestSuite() {
        // Sessions opened as given: the rewrite under test is applied here, not by the session.
        runtime_ = new OrtRuntime(EngineOptions{}.runtime_library, 2, false);
        // The folder's path stays the same for the whole process, while each suite's teardown
        // deletes the folder, so it has to be created again here.
        std::filesystem::create_directories(work());
    }
    static void TearDownTestSuite() {
        // Sessions are locals of the tests and their helpers, so none is left that refers to the
        // runtime.
        delete runtime_;
        runtime_ = nullptr;
        // With an error code, a file that cannot be deleted does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(work(), ec);
    }
    static const std::filesystem::path& work() {
        static const std::filesystem::path folder = tessavel::testing::unique_temp_path("tessavel_fusion");
        return folder;
    }

    static std::filesystem::path write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path file = work() / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before a session opens it. Binary mode keeps the bytes untranslated.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // Each output of both models on the same random input.
    static std::vector<std::pair<Tensor, Tensor>> outputs(const std::string& original, const std::string& fused) {
        // The two file names are the same in every call, so a later call overwrites the models of
        // an earlier one.
        OrtSession before(*runtime_, write("before.onnx", original));
        OrtSession after(*runtime_, write("after.onnx", fused));
        std::vector<std::pair<Tensor, Tensor>> results;
        std::mt19937 rng(11);
        // A deviation of 2 puts inputs on both sides of −3 and 3, where hard-swish bends; a
        // narrower spread would hardly test the clipped parts.
        std::normal_distribution<float> value(0.0f, 2.0f);
        for (int round = 0; round < 3; ++round) {
            // The shape must match the input "x" that Net::bytes declares.
            Tensor input{{1, CHANNELS, SIDE, SIDE}, std::vector<float>(CHANNELS * SIDE * SIDE)};
            for (float& v : input.values) v = value(rng);
            results.emplace_back(before.run(input), after.run(input));
        }
        return results;
    }

    static void expect_same(const std::string& original, const std::string& fused) {
        for (const auto& [before, after] : outputs(original, fused)) {
            // Stops here on a different shape, since the loop below indexes both value lists by
            // the length of the first.
            ASSERT_EQ(before.shape, after.shape);
            double largest = 0;
            for (float v : before.values) largest = std::max(largest, std::abs(static_cast<double>(v)));
            for (std::size_t i = 0; i < before.values.size(); ++i) {
                // The tolerance grows with the largest output, as float rounding does: a largest
                // value of 40 allows 4e-4, and anything up to 1 allows 1e-5.
                ASSERT_NEAR(before.values[i], after.values[i], 1e-5 * std::max(1.0, largest)) << "at " << i;
            }
        }
    }

    static inline OrtRuntime* runtime_ = nullptr;
};

// The block of the networks as exported: conv, scale-and-shift, hard-swish, scale-and-shift,
// then a pointwise conv and a padded depthwise one.
struct Block {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::int64_t opset;
    bool constant_nodes;
};

class FusionOfBlock : public FusionRun, public ::testing::WithParamInterface<Block> {};

// The block holds four scale-and-shift steps: a1 and a2 follow a convolution and go into its
// weights and bias, while l1 and l2 come before one. Only l1 can go wholly into its reader; l2
// needs a step of its own.
TEST_P(FusionOfBlock, RewritesEveryPatternAndKeepsTheOutput) {
    const Block& b = GetParam();
    Net net(b.opset);
    net.conv("x", "c1", 3, 1, 1, true, b.constant_nodes);
    net.scale_shift("c1", "a1", 0.8f, 0.1f, b.constant_nodes);
    net.hard_swish("a1", "h1");
    net.scale_shift("h1", "l1", 1.3f, -0.2f, b.constant_nodes);
    // With a 1×1 kernel and no padding, a shift t on the input adds t times the sum of an output's
    // weights to that output, the same at each position, so it fits in a bias.
    net.conv("l1", "c2", 1, 0, 1, false, b.constant_nodes);  // pointwise, no bias
    net.scale_shift("c2", "a2", 1.1f, 0.05f);
    net.hard_swish("a2", "h2");
    net.scale_shift("h2", "l2", 0.7f, 0.3f);
    // Padding adds zeros that the shift never reached. At a corner the 3×3 kernel covers 4 real
    // values and 5 padded ones, so a bias of 0.3 times the sum of all nine weights would be wrong
    // along the border.
    net.conv("l2", "y", 3, 1, CHANNELS, true);  // depthwise, padded: the shift cannot enter it
    net.output("y");
    const std::string original = net.bytes();

    FusionCounts counts;
    const std::string fused = fuse_for_cpu(original, &counts);
    EXPECT_EQ(counts.scale_shift_after_conv, 2);
    EXPECT_EQ(counts.hard_swish, 2);
    EXPECT_EQ(counts.scale_shift_before_conv, 2);
    std::map<std::string, int> ops;
    // Indexing the map creates missing entries as 0, so the checks below also work for operators
    // that are gone.
    for (const Node& n : onnx::parse_model(fused).graph.nodes) ++ops[n.op_type];
    EXPECT_EQ(ops["Clip"], 0);
    EXPECT_EQ(ops["Div"], 0);
    EXPECT_EQ(ops["Add"], 0);
    // clip(x + 3, 0, 6) / 6 equals clip(x/6 + 0.5, 0, 1), which is a HardSigmoid. Opsets 9 and 11
    // have no HardSwish operator, so a multiplication by x remains, and Mul is not among the
    // operators expected to vanish.
    EXPECT_EQ(ops["HardSigmoid"], 2);
    EXPECT_EQ(ops["Conv"], 4);  // the three and the per-channel step before the padded one
    // This says something only in the case with constant nodes; the other two have none to begin
    // with.
    EXPECT_EQ(ops["Constant"], 0) << "constants nothing reads any more stay behind";
    expect_same(original, fused);
}

// Even the third case keeps the constants of its hard-swishes and of the later scale-and-shift
// steps as initialisers, so both forms occur in one graph.
INSTANTIATE_TEST_SUITE_P(Exports, FusionOfBlock,
                         ::testing::Values(Block{"clip_attributes_initializers", 9, false},
                                           Block{"clip_inputs_initializers", 11, false},
                                           Block{"clip_inputs_constant_nodes", 11, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Graphs that look like a pattern but are not one: left exactly as they are.
struct NearMiss {
    const char* name;
    // Gets an empty net of opset 11 and must declare the outputs itself.
    std::function<void(Net&)> build;
};

class FusionLeaves : public FusionRun, public ::testing::WithParamInterface<NearMiss> {};

TEST_P(FusionLeaves, TheGraphAsItIs) {
    Net net(11);
    GetParam().build(net);
    const std::string original = net.bytes();
    FusionCounts counts;
    // Compares bytes, not structure: a graph without a match must come back exactly as it went in,
    // even in its encoding.
    EXPECT_EQ(fuse_for_cpu(original, &counts), original);
    EXPECT_EQ(counts.total(), 0);
    // The graph is a valid one, so the test says something about the rewrite and not the builder.
    expect_same(original, original);
}

// Two cases change one constant of the hard-swish. At x = 1 the real one gives 0.667, x + 2 gives
// 1·3/6 = 0.5, and division by 5 gives 1·4/5 = 0.8.
INSTANTIATE_TEST_SUITE_P(
    Graphs, FusionLeaves,
    ::testing::Values(
        NearMiss{"conv_output_read_twice",
                 [](Net& n) {
                     n.conv("x", "c", 3, 1, 1, true);
                     n.scale_shift("c", "y", 0.5f, 0.1f);
                     n.output("y");
                     // The caller receives the convolution's own result, so scaling its weights
                     // would change an output.
                     n.output("c");
                 }},
        NearMiss{"per_channel_scale",
                 [](Net& n) {
                     n.conv("x", "c", 3, 1, 1, true);
                     // All eight factors are equal, so a matcher that looked at the values alone
                     // would take them for a single one.
                     n.node("Mul", {"c", n.constant("s", {{1, CHANNELS, 1, 1}, std::vector<float>(CHANNELS, 0.5f)})}, "m");
                     n.node("Add", {"m", n.scalar("t", 0.1f)}, "y");
                     n.output("y");
                 }},
        NearMiss{"scale_of_rank_four",
                 [](Net& n) {
                     n.conv("x", "c", 3, 1, 1, true);
                     // One value again, but not in the shape [1] that scalar() gives; the number
                     // of elements alone must not decide.
                     n.node("Mul", {"c", n.constant("s", {{1, 1, 1, 1}, {0.5f}})}, "m");
                     n.node("Add", {"m", n.scalar("t", 0.1f)}, "y");
                     n.output("y");
                 }},
        NearMiss{"scale_the_caller_may_replace",
                 [](Net& n) {
                     n.conv("x", "c", 3, 1, 1, true);
                     n.scale_shift("c", "y", 0.5f, 0.1f);
                     // Names the initialiser that scale_shift just made. Folded into the weights,
                     // 0.5 would stay in force even when the caller passes another scale.
                     n.input("y.scale", {1});
                     n.output("y");
                 }},
        NearMiss{"clip_of_x_plus_two", [](Net& n) { n.hard_swish("x", "y", 2.0f); n.output("y"); }},
        NearMiss{"divided_by_five", [](Net& n) { n.hard_swish("x", "y", 3.0f, 5.0f); n.output("y"); }},
        NearMiss{"shifted_value_also_an_output",
                 [](Net& n) {
                     n.scale_shift("x", "s", 0.5f, 0.1f);
                     n.conv("s", "y", 1, 0, 1, true);
                     n.output("y");
                     // Once the shift is folded into the convolution nothing would compute `s`,
                     // yet the caller asks for it.
                     n.output("s");
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// Tensor fields as exporters write them: raw bytes, or float_data packed or loose.
TEST(FusionTensors, FloatValuesReadFromEveryEncoding) {
    // The values are exact in binary, so the comparisons below can ask for equality.
    const FloatTensor written{{2, 2}, {1.5f, -2.0f, 0.25f, 3.0f}};
    const proto::Message raw = onnx::tensor_message("w", written);
    ASSERT_TRUE(onnx::float_tensor(raw).has_value());
    EXPECT_EQ(onnx::float_tensor(raw)->values, written.values);
    EXPECT_EQ(onnx::float_tensor(raw)->dims, written.dims);
    EXPECT_EQ(onnx::tensor_name(raw), "w");

    // In a tensor, field 1 is a dimension, repeated for each one, and field 2 the element type,
    // where 1 is FLOAT. Field 4 is float_data.
    proto::Message packed{proto::varint_field(1, 2), proto::varint_field(1, 2), proto::varint_field(2, 1)};
    std::string floats;
    for (float v : written.values) {
        // Field numbers below 16 have a key of one byte, so dropping the first byte leaves just
        // the float.
        floats += proto::serialize({proto::float_field(4, v)}).substr(1);  // the four bytes without the key
    }
    // Packed means one length-delimited field that holds all the floats end to end, where the
    // loose form repeats key and value.
    packed.push_back(proto::bytes_field(4, floats));
    EXPECT_EQ(onnx::float_tensor(packed)->values, written.values);

    proto::Message loose{proto::varint_field(1, 4), proto::varint_field(2, 1)};
    for (float v : written.values) loose.push_back(proto::float_field(4, v));
    EXPECT_EQ(onnx::float_tensor(loose)->values, written.values);
}

TEST(FusionTensors, WhatCannotBeReadIsNoValue) {
    // Three values declared, two given.
    proto::Message wrong_size = onnx::tensor_message("w", {{3}, {1, 2}});
    EXPECT_FALSE(onnx::float_tensor(wrong_size).has_value());
    // Element type 7 is INT64, with its one value in int64_data, field 7.
    proto::Message int64s{proto::varint_field(1, 1), proto::varint_field(2, 7), proto::varint_field(7, 5)};
    EXPECT_FALSE(onnx::float_tensor(int64s).has_value());
    // Dimensions whose product wraps around to the size of the data given.
    proto::Message wrapping{proto::varint_field(1, 1ULL << 62), proto::varint_field(1, 8), proto::varint_field(2, 1),
                            proto::bytes_field(9, "")};
    // 2^62 · 8 is 2^65, which is 0 in 64 bits, so the overflow has to be noticed while multiplying
    // and not from the product.
    EXPECT_FALSE(onnx::float_tensor(wrapping).has_value());
    // Complete and readable apart from the location added next, so only that can be the cause of
    // the refusal.
    proto::Message elsewhere = onnx::tensor_message("w", {{1}, {1}});
    elsewhere.push_back(proto::varint_field(14, 1));  // data_location: EXTERNAL
    EXPECT_FALSE(onnx::float_tensor(elsewhere).has_value());
}

// A node with a graph of its own may read any value by name from inside it: such models are
// left alone.
TEST(Fusion, LeavesModelsWithSubgraphs) {
    Net net(11);
    net.conv("x", "c", 3, 1, 1, true);
    net.scale_shift("c", "y", 0.5f, 0.1f);
    net.output("y");
    // Shows first that this graph is rewritten as it stands, so the unchanged bytes below are due
    // to the added node.
    ASSERT_NE(fuse_for_cpu(net.bytes()), net.bytes());
    const proto::Message branch{proto::bytes_field(field::graph_name, "branch")};
    // Field 6 of an attribute holds a graph, and attribute type 5 is GRAPH.
    const proto::Message attribute{proto::bytes_field(field::attribute_name, "then_branch"),
                                   proto::bytes_field(6, proto::serialize(branch)), proto::varint_field(field::attribute_type, 5)};
    // Only bytes are compared from here on and no session opens this model, so the branch can stay
    // empty.
    net.node("If", {"x"}, "unused", {attribute});
    FusionCounts counts;
    EXPECT_EQ(fuse_for_cpu(net.bytes(), &counts), net.bytes());
    EXPECT_EQ(counts.total(), 0);
}

TEST(Fusion, RefusesBytesThatAreNoModel) {
    EXPECT_THROW(fuse_for_cpu(std::string("\x0b\x01", 2)), OcrError);
    EXPECT_THROW(fuse_for_cpu("not a model at all"), OcrError);
}

// Models are no images, so the engine's image reader refuses them.
std::string _read(const std::filesystem::path& file) {
    // A file that cannot be opened gives an empty string, not an exception.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* const MODELS[] = {"ch_PP-OCRv4_det_infer.onnx", "ch_PP-OCRv4_rec_infer.onnx",
                              "ch_ppocr_mobile_v2.0_cls_infer.onnx"};

// The rewrite parses and writes whole models, so whatever the parser does not interpret must still
// be kept, in its order. Otherwise fusing would alter parts of a network it never meant to touch.
TEST(FusionOfShippedModels, ReadAndWrittenUnchangedGiveTheSameBytes) {
    for (const char* name : MODELS) {
        const std::string bytes = _read(EngineOptions{}.model_dir / name);
        ASSERT_FALSE(bytes.empty()) << name;
        // Compares inside EXPECT_TRUE so that a failure does not print whole models.
        EXPECT_TRUE(onnx::serialize_model(onnx::parse_model(bytes)) == bytes) << name;
    }
}

TEST(FusionOfShippedModels, LeaveNoHardSwishUnfused) {
    for (const char* name : MODELS) {
        const std::string bytes = _read(EngineOptions{}.model_dir / name);
        FusionCounts counts;
        const onnx::Model fused = onnx::parse_model(fuse_for_cpu(bytes, &counts));
        int clips = 0;
        for (const Node& n : fused.graph.nodes) clips += n.op_type == "Clip";
        // Without this, a model in which nothing was recognised could pass the next check just by
        // having no Clip.
        EXPECT_GT(counts.hard_swish, 0) << name;
        EXPECT_EQ(clips, 0) << name;
        // A hard-swish shrinks from four nodes to two, and a scale-and-shift loses at least one of
        // its two.
        EXPECT_LT(fused.graph.nodes.size(), onnx::parse_model(bytes).graph.nodes.size()) << name;
    }
}

// The real networks on a real page: the same boxes and the same texts before and after.
TEST_F(FusionRun, ShippedModelsReadAPageAlike) {
    const EngineOptions options;
    const cv::Mat page = cv::imread(path_to_utf8(path_from_utf8(TESSAVEL_SAMPLES_DIR) / "invoices" /
                                                 path_from_utf8("增值税普通发票_旧版.jpg")));
    // imread reports a missing or unreadable file by an empty image.
    ASSERT_FALSE(page.empty());
    auto paths = [&](const char* model) {
        const std::string bytes = _read(options.model_dir / model);
        // The fixture's runtime does no rewriting of its own, so the first file really runs
        // unfused.
        return std::pair{write(std::string("orig_") + model, bytes), write(std::string("fused_") + model, fuse_for_cpu(bytes))};
    };
    const auto [det_before, det_after] = paths("ch_PP-OCRv4_det_infer.onnx");
    const auto [rec_before, rec_after] = paths("ch_PP-OCRv4_rec_infer.onnx");
    const auto keys = options.model_dir / "ppocr_keys_v1.txt";
    const RecognizerParams params{options.rec_height, options.rec_min_width, options.rec_max_width, options.rec_batch};

    auto read = [&](const std::filesystem::path& det, const std::filesystem::path& rec) {
        TextDetector detector(*runtime_, det);
        TextRecognizer recognizer(*runtime_, rec, CtcDecoder::load(keys), params);
        const std::vector<ScoredQuad> boxes = detector.detect(page, options.det_side_limit);
        std::vector<cv::Mat> crops;
        // Crops are made in the order of the boxes, so text i belongs to box i in the comparison
        // below.
        for (const ScoredQuad& b : boxes) crops.push_back(crop_quad(page, b.quad));
        return std::pair{boxes, recognizer.recognize(crops)};
    };
    const auto [boxes_before, texts_before] = read(det_before, rec_before);
    const auto [boxes_after, texts_after] = read(det_after, rec_after);
    // Two empty results would also be alike; this makes sure the page was really read.
    ASSERT_GT(boxes_before.size(), 30u);
    ASSERT_EQ(boxes_after.size(), boxes_before.size());
    for (std::size_t i = 0; i < boxes_before.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            // Small float differences in the detector's map can move a corner slightly, so a pixel
            // is allowed, while the text below must match exactly.
            EXPECT_NEAR(boxes_after[i].quad[k].x, boxes_before[i].quad[k].x, 1.0) << i;
            EXPECT_NEAR(boxes_after[i].quad[k].y, boxes_before[i].quad[k].y, 1.0) << i;
        }
        EXPECT_EQ(texts_after[i].text, texts_before[i].text) << i;
        EXPECT_NEAR(texts_after[i].score, texts_before[i].score, 1e-3) << i;
    }
}

}  // namespace
}  // namespace tessavel::ocr
