/*
 * Opens a serialised ONNX model into structures that can be edited, and writes them back as bytes.
 * Parsing goes down from model to graph to node and lifts out the parts a rewrite changes; what it
 * doesn't lift out goes into the `rest` of its level, which serialising merges back by field
 * number. Attributes and initialisers stay generic protobuf messages: the accessors decode them on
 * request, and the make_ functions and tensor_message build new ones in the same form.
 */
#include "ocr/onnx_graph.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "common/error.h"

namespace tessavel::ocr::onnx {

namespace {

// float_tensor and tensor_message copy raw_data with memcpy and swap no bytes, so a big-endian
// build has to fail here.
static_assert(std::endian::native == std::endian::little, "raw tensor data is little-endian");

// Field numbers of onnx.proto.
namespace model_field { constexpr std::uint32_t ir_version = 1, graph = 7, opset_import = 8; }
namespace opset_field { constexpr std::uint32_t domain = 1, version = 2; }
namespace graph_field { constexpr std::uint32_t node = 1, initializer = 5, input = 11, output = 12; }
namespace value_info_field { constexpr std::uint32_t name = 1; }
namespace node_field { constexpr std::uint32_t input = 1, output = 2, name = 3, op_type = 4, attribute = 5, domain = 7; }
namespace attribute_field {
constexpr std::uint32_t name = 1, f = 2, i = 3, s = 4, t = 5, g = 6, ints = 8, graphs = 11, type = 20;
}
namespace attribute_type { constexpr std::uint64_t FLOAT = 1, INT = 2, INTS = 7; }
namespace tensor_field {
constexpr std::uint32_t dims = 1, data_type = 2, float_data = 4, name = 8, raw_data = 9, data_location = 14;
}
constexpr std::uint64_t FLOAT_TYPE = 1;

// The pointer leads into `message` and is good only until that message is changed or destroyed.
const proto::Field* _first(const proto::Message& message, std::uint32_t number) {
    for (const proto::Field& f : message) {
        if (f.number == number) return &f;
    }
    return nullptr;
}

// An absent field and one of another wire type both come back as an empty string. Callers that
// must tell absent from empty ask _first beforehand.
std::string _first_string(const proto::Message& message, std::uint32_t number) {
    const proto::Field* f = _first(message, number);
    return f && f->wire == proto::WireType::bytes ? f->bytes : std::string();
}

// Writers emit fields in the order of their numbers, as protobuf's own serialisers do, so a
// model read and written unchanged keeps its bytes.
std::string _serialize_sorted(proto::Message message) {
    // The sort must be stable: repeated fields share a number, and their order carries meaning, as
    // with a node's inputs, which are matched to the operator by position.
    std::stable_sort(message.begin(), message.end(),
                     [](const proto::Field& a, const proto::Field& b) { return a.number < b.number; });
    return proto::serialize(message);
}

Node _parse_node(std::string_view bytes) {
    Node node;
    for (proto::Field& f : proto::parse(bytes)) {
        // A known number with an unexpected wire type is kept in `rest` too, so it is written back
        // instead of being lost.
        if (f.wire != proto::WireType::bytes) {
            node.rest.push_back(std::move(f));
            continue;
        }
        switch (f.number) {
            // Empty names are kept: ONNX marks an omitted optional input that way, and dropping
            // one would shift the inputs after it.
            case node_field::input: node.inputs.push_back(std::move(f.bytes)); break;
            case node_field::output: node.outputs.push_back(std::move(f.bytes)); break;
            case node_field::name: node.name = std::move(f.bytes); break;
            case node_field::op_type: node.op_type = std::move(f.bytes); break;
            case node_field::attribute: node.attributes.push_back(proto::parse(f.bytes)); break;
            default: node.rest.push_back(std::move(f));
        }
    }
    return node;
}

std::string _serialize_node(const Node& node) {
    proto::Message message;
    for (const std::string& s : node.inputs) message.push_back(proto::bytes_field(node_field::input, s));
    for (const std::string& s : node.outputs) message.push_back(proto::bytes_field(node_field::output, s));
    // A node without a name gets no name field, so one read without it isn't given an empty one on
    // writing.
    if (!node.name.empty()) message.push_back(proto::bytes_field(node_field::name, node.name));
    message.push_back(proto::bytes_field(node_field::op_type, node.op_type));
    for (const proto::Message& a : node.attributes) {
        message.push_back(proto::bytes_field(node_field::attribute, proto::serialize(a)));
    }
    // The domain travels in `rest`; the sort then puts it (7) behind the attributes (5).
    message.insert(message.end(), node.rest.begin(), node.rest.end());
    return _serialize_sorted(std::move(message));
}

Graph _parse_graph(std::string_view bytes) {
    Graph graph;
    for (proto::Field& f : proto::parse(bytes)) {
        if (f.number == graph_field::node && f.wire == proto::WireType::bytes) {
            graph.nodes.push_back(_parse_node(f.bytes));
        } else if (f.number == graph_field::initializer && f.wire == proto::WireType::bytes) {
            graph.initializers.push_back(proto::parse(f.bytes));
        } else {
            graph.rest.push_back(std::move(f));
        }
    }
    return graph;
}

// The order of appending here matters only among fields of one number. The sort interleaves the
// rest: nodes (1) first, initialisers (5) next, inputs (11) and outputs (12) after them.
std::string _serialize_graph(const Graph& graph) {
    proto::Message message;
    for (const Node& n : graph.nodes) message.push_back(proto::bytes_field(graph_field::node, _serialize_node(n)));
    for (const proto::Message& t : graph.initializers) {
        message.push_back(proto::bytes_field(graph_field::initializer, proto::serialize(t)));
    }
    message.insert(message.end(), graph.rest.begin(), graph.rest.end());
    return _serialize_sorted(std::move(message));
}

// Points into node.attributes, so adding or removing attributes invalidates the result.
const proto::Message* _attribute(const Node& node, std::string_view name) {
    for (const proto::Message& a : node.attributes) {
        if (_first_string(a, attribute_field::name) == name) return &a;
    }
    return nullptr;
}

// The make_ functions append the value and then the type (20) to this. _serialize_node writes
// attributes without sorting their fields, so that order is the one that reaches the file.
proto::Message _attribute_head(const std::string& name) {
    return {proto::bytes_field(attribute_field::name, name)};
}

}  // namespace

// Looked up on each call, as _parse_node leaves the domain in `rest`; changing it means changing
// `rest`.
std::string Node::domain() const {
    return _first_string(rest, node_field::domain);
}

// Goes by the fields present, not by the attribute's declared type. Such inner graphs stay
// unparsed within the attribute, and in ONNX they may use values of the outer graph that don't
// appear among this node's inputs, so a rewrite that removes or renames a value has to consider
// them.
bool Node::holds_graphs() const {
    return std::any_of(attributes.begin(), attributes.end(), [](const proto::Message& a) {
        return _first(a, attribute_field::g) || _first(a, attribute_field::graphs);
    });
}

namespace {

// An entry without a name yields an empty string, so positions in the result match those in the
// graph.
std::vector<std::string> _value_names(const proto::Message& graph, std::uint32_t number) {
    std::vector<std::string> names;
    for (const std::string& info : proto::strings(graph, number)) {
        names.push_back(_first_string(proto::parse(info), value_info_field::name));
    }
    return names;
}

}  // namespace

// Models of older IR versions list their initialisers as graph inputs as well, so a name here
// isn't necessarily something the caller feeds.
std::vector<std::string> Graph::input_names() const {
    return _value_names(rest, graph_field::input);
}

std::vector<std::string> Graph::output_names() const {
    return _value_names(rest, graph_field::output);
}

std::int64_t Model::ir_version() const {
    const std::vector<std::int64_t> version = proto::varints(rest, model_field::ir_version);
    return version.empty() ? 0 : version.front();
}

std::int64_t Model::standard_opset() const {
    for (const std::string& bytes : proto::strings(rest, model_field::opset_import)) {
        const proto::Message opset = proto::parse(bytes);
        const std::string domain = _first_string(opset, opset_field::domain);
        // The standard set may be imported under either spelling. With imports ("ai.onnx.ml", 3)
        // and ("", 11) the first is passed over and the result is 11.
        if (domain.empty() || domain == "ai.onnx") {
            const std::vector<std::int64_t> version = proto::varints(opset, opset_field::version);
            return version.empty() ? 0 : version.front();
        }
    }
    return 0;
}

Model parse_model(std::string_view bytes) {
    Model model;
    bool has_graph = false;
    for (proto::Field& f : proto::parse(bytes)) {
        if (f.number == model_field::graph && f.wire == proto::WireType::bytes && !has_graph) {
            model.graph = _parse_graph(f.bytes);
            has_graph = true;
        } else {
            model.rest.push_back(std::move(f));
        }
    }
    // Protobuf has no signature at the start of a file, so bytes of some other kind may parse as
    // fields; the absence of a graph gives them away.
    if (!has_graph) throw OcrError("模型文件格式错误", "model without a graph");
    return model;
}

std::string serialize_model(const Model& model) {
    proto::Message message = model.rest;
    // Appended last, but the sort moves the graph (7) ahead of the operator set imports (8).
    message.push_back(proto::bytes_field(model_field::graph, _serialize_graph(model.graph)));
    return _serialize_sorted(std::move(message));
}

// Returns nothing rather than a partial tensor: the number of values must equal the product of the
// dimensions, whichever field holds them.
std::optional<FloatTensor> float_tensor(const proto::Message& tensor) {
    const std::vector<std::int64_t> type = proto::varints(tensor, tensor_field::data_type);
    if (type.size() != 1 || static_cast<std::uint64_t>(type.front()) != FLOAT_TYPE) return std::nullopt;
    // The mere presence of the field is enough to decline, whatever location it gives.
    if (_first(tensor, tensor_field::data_location)) return std::nullopt;
    FloatTensor result;
    result.dims = proto::varints(tensor, tensor_field::dims);
    // Starting at 1 makes a tensor without dimensions a scalar of one value; dimensions 2 and 3
    // give 6 values, or 24 raw bytes.
    std::size_t count = 1;
    for (std::int64_t d : result.dims) {
        if (d < 0) return std::nullopt;
        const std::size_t side = static_cast<std::size_t>(d);
        // Checks by division that count × side × 4 bytes still fits in size_t, before multiplying.
        // A wrapped count could otherwise match a short buffer. A side of 0 skips the division and
        // makes the count 0.
        if (side != 0 && count > std::numeric_limits<std::size_t>::max() / sizeof(float) / side) return std::nullopt;
        count *= side;
    }
    // raw_data takes precedence; when it is present, float_data isn't looked at.
    if (const proto::Field* raw = _first(tensor, tensor_field::raw_data)) {
        if (raw->bytes.size() != count * sizeof(float)) return std::nullopt;
        result.values.resize(count);
        std::memcpy(result.values.data(), raw->bytes.data(), raw->bytes.size());
        return result;
    }
    for (const proto::Field& f : tensor) {
        if (f.number != tensor_field::float_data) continue;
        // Protobuf allows a repeated float as one fixed32 field per value or packed into one byte
        // block. Both forms are accepted, even mixed, and appended in the order they occur.
        if (f.wire == proto::WireType::fixed32) {
            result.values.push_back(proto::field_float(f));
        } else if (f.wire == proto::WireType::bytes && f.bytes.size() % sizeof(float) == 0) {
            const std::size_t at = result.values.size();
            result.values.resize(at + f.bytes.size() / sizeof(float));
            std::memcpy(result.values.data() + at, f.bytes.data(), f.bytes.size());
        } else {
            return std::nullopt;
        }
    }
    // Also catches a tensor with no data at all, unless its dimensions call for zero values.
    if (result.values.size() != count) return std::nullopt;
    return result;
}

// The caller must supply as many values as the dimensions multiply to; it isn't checked here, and
// float_tensor would decline the result. Fields are appended in the order of their numbers because
// _serialize_graph doesn't sort those of an initialiser.
proto::Message tensor_message(const std::string& name, const FloatTensor& tensor) {
    proto::Message message;
    for (std::int64_t d : tensor.dims) message.push_back(proto::varint_field(tensor_field::dims, static_cast<std::uint64_t>(d)));
    message.push_back(proto::varint_field(tensor_field::data_type, FLOAT_TYPE));
    message.push_back(proto::bytes_field(tensor_field::name, name));
    std::string raw(tensor.values.size() * sizeof(float), '\0');
    std::memcpy(raw.data(), tensor.values.data(), raw.size());
    message.push_back(proto::bytes_field(tensor_field::raw_data, std::move(raw)));
    return message;
}

std::string tensor_name(const proto::Message& tensor) {
    return _first_string(tensor, tensor_field::name);
}

// Nothing comes back both when the attribute is missing and when it holds no integer; the
// operator's default is left to the caller.
std::optional<std::int64_t> int_attribute(const Node& node, std::string_view name) {
    const proto::Message* a = _attribute(node, name);
    if (!a) return std::nullopt;
    const std::vector<std::int64_t> values = proto::varints(*a, attribute_field::i);
    if (values.empty()) return std::nullopt;
    return values.front();
}

std::optional<float> float_attribute(const Node& node, std::string_view name) {
    const proto::Message* a = _attribute(node, name);
    if (!a) return std::nullopt;
    const proto::Field* f = _first(*a, attribute_field::f);
    if (!f || f->wire != proto::WireType::fixed32) return std::nullopt;
    return proto::field_float(*f);
}

// Unlike the accessors returning an optional, this one gives an empty list for a missing attribute
// and for an empty one alike.
std::vector<std::int64_t> ints_attribute(const Node& node, std::string_view name) {
    const proto::Message* a = _attribute(node, name);
    return a ? proto::varints(*a, attribute_field::ints) : std::vector<std::int64_t>{};
}

std::optional<std::string> string_attribute(const Node& node, std::string_view name) {
    const proto::Message* a = _attribute(node, name);
    // The field is tested first so that an attribute set to an empty string is told apart from one
    // that is missing.
    if (!a || !_first(*a, attribute_field::s)) return std::nullopt;
    return _first_string(*a, attribute_field::s);
}

std::optional<proto::Message> tensor_attribute(const Node& node, std::string_view name) {
    const proto::Message* a = _attribute(node, name);
    if (!a || !_first(*a, attribute_field::t)) return std::nullopt;
    // Parsed into a message of its own, so changing the result leaves the node as it was.
    return proto::parse(_first_string(*a, attribute_field::t));
}

proto::Message make_float_attribute(const std::string& name, float value) {
    proto::Message a = _attribute_head(name);
    a.push_back(proto::float_field(attribute_field::f, value));
    a.push_back(proto::varint_field(attribute_field::type, attribute_type::FLOAT));
    return a;
}

proto::Message make_int_attribute(const std::string& name, std::int64_t value) {
    proto::Message a = _attribute_head(name);
    a.push_back(proto::varint_field(attribute_field::i, static_cast<std::uint64_t>(value)));
    a.push_back(proto::varint_field(attribute_field::type, attribute_type::INT));
    return a;
}

proto::Message make_ints_attribute(const std::string& name, const std::vector<std::int64_t>& values) {
    proto::Message a = _attribute_head(name);
    // One field per value, in order. The cast keeps negative numbers intact: -1 becomes 2^64 - 1,
    // the form in which protobuf carries a negative int64.
    for (std::int64_t v : values) a.push_back(proto::varint_field(attribute_field::ints, static_cast<std::uint64_t>(v)));
    a.push_back(proto::varint_field(attribute_field::type, attribute_type::INTS));
    return a;
}

}  // namespace tessavel::ocr::onnx
