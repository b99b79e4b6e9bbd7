#pragma once
// An ONNX model opened for rewriting: the graph's nodes and initialisers as values that can be
// changed, every other field kept as read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ocr/proto_wire.h"

namespace tessavel::ocr::onnx {

struct FloatTensor {
    std::vector<std::int64_t> dims;
    std::vector<float> values;
};

struct Node {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    std::string name;
    std::string op_type;
    /// AttributeProto messages.
    std::vector<proto::Message> attributes;
    /// The node's other fields (domain, doc string), as read.
    proto::Message rest;

    /// Empty for the standard operator set.
    std::string domain() const;
    /// Whether an attribute holds a graph (the branches of If, the body of Loop).
    bool holds_graphs() const;
};

struct Graph {
    std::vector<Node> nodes;
    /// TensorProto messages.
    std::vector<proto::Message> initializers;
    proto::Message rest;

    std::vector<std::string> input_names() const;
    std::vector<std::string> output_names() const;
};

struct Model {
    Graph graph;
    proto::Message rest;

    std::int64_t ir_version() const;
    /// The version of the standard operator set the model imports, 0 when it imports none.
    std::int64_t standard_opset() const;
};

/// Throws OcrError when the bytes are not a model.
Model parse_model(std::string_view bytes);
std::string serialize_model(const Model& model);

/// A float tensor's dimensions and values; nothing for other types or data kept elsewhere.
std::optional<FloatTensor> float_tensor(const proto::Message& tensor);
proto::Message tensor_message(const std::string& name, const FloatTensor& tensor);
std::string tensor_name(const proto::Message& tensor);

std::optional<std::int64_t> int_attribute(const Node& node, std::string_view name);
std::optional<float> float_attribute(const Node& node, std::string_view name);
std::vector<std::int64_t> ints_attribute(const Node& node, std::string_view name);
std::optional<std::string> string_attribute(const Node& node, std::string_view name);
/// The tensor an attribute holds (a Constant node's value).
std::optional<proto::Message> tensor_attribute(const Node& node, std::string_view name);

proto::Message make_float_attribute(const std::string& name, float value);
proto::Message make_int_attribute(const std::string& name, std::int64_t value);
proto::Message make_ints_attribute(const std::string& name, const std::vector<std::int64_t>& values);

}  // namespace tessavel::ocr::onnx
