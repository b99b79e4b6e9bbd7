"""The graph rewriter every pass works through: an index of the graph taken before each pass
(who reads what, where constants come from), the checks a pattern's nodes must pass, and the
edits, applied when the pass ends."""
import numpy as np
import onnx
from onnx import helper, numpy_helper

GRAPH_OUTPUT = -1


def _standard(node, op):
    return node.op_type == op and node.domain in ("", "ai.onnx")


def _float_tensor(tensor):
    if tensor.data_type != onnx.TensorProto.FLOAT or tensor.data_location == onnx.TensorProto.EXTERNAL:
        return None
    return numpy_helper.to_array(tensor).astype(np.float32)


def set_attributes(node, **values):
    """Replaces every attribute of `node` by `values`."""
    del node.attribute[:]
    node.attribute.extend(helper.make_attribute(k, v) for k, v in values.items())


def attribute(node, name):
    for a in node.attribute:
        if a.name == name:
            return a
    return None



class Rewriter:
    def __init__(self, graph):
        self.graph = graph
        self.names = set()
        self.removed = set()
        self.inserted = {}

    def index(self):
        """Before each pass: who reads what, where constants come from."""
        self.nodes = list(self.graph.node)
        self.readers, self.constants, self.initializers = {}, {}, {}
        self.touched = set()
        for i, n in enumerate(self.nodes):
            for name in n.input:
                if name:
                    self.readers.setdefault(name, []).append(i)
                self.names.add(name)
            self.names.update(n.output)
            if _standard(n, "Constant") and len(n.output) == 1:
                self.constants[n.output[0]] = i
        for out in self.graph.output:
            self.readers.setdefault(out.name, []).append(GRAPH_OUTPUT)
        # An initialiser that is also a graph input is only a default the caller may replace.
        overridable = {i.name for i in self.graph.input}
        for t in self.graph.initializer:
            if t.name not in overridable:
                self.initializers[t.name] = t
            self.names.add(t.name)

    def available(self, i, op):
        return i not in self.removed and i not in self.touched and _standard(self.nodes[i], op)

    def sole_reader(self, name, op):
        """The one node that reads `name`, when it is an `op` and nothing else reads it."""
        readers = self.readers.get(name, [])
        if len(readers) != 1 or readers[0] == GRAPH_OUTPUT or not self.available(readers[0], op):
            return None
        return readers[0]

    def constant(self, name):
        if name in self.initializers:
            return _float_tensor(self.initializers[name])
        if name in self.constants:
            value = attribute(self.nodes[self.constants[name]], "value")
            if value is not None and value.type == onnx.AttributeProto.TENSOR:
                return _float_tensor(value.t)
        return None

    def scalar(self, name):
        """One value of rank 0 or 1: it broadcasts without changing the other operand's shape."""
        t = self.constant(name)
        if t is None or t.size != 1 or t.ndim > 1:
            return None
        return np.float32(t.reshape(-1)[0])

    def scalar_operand(self, n):
        """(value, other input) of a binary node with one scalar operand."""
        if len(n.input) != 2 or len(n.output) != 1:
            return None
        for k in (1, 0):
            v = self.scalar(n.input[k])
            if v is not None:
                return v, n.input[1 - k]
        return None

    def scalar_operand_with(self, n, other):
        s = self.scalar_operand(n)
        return s[0] if s is not None and s[1] == other else None

    def scale_shift_at(self, mul, source):
        """Mul(source, scale) -> Add(., shift) from the Mul at `mul`: (mul, add, scale, shift, output)."""
        if not self.available(mul, "Mul"):
            return None
        scale = self.scalar_operand_with(self.nodes[mul], source)
        if scale is None:
            return None
        product = self.nodes[mul].output[0]
        add = self.sole_reader(product, "Add")
        if add is None:
            return None
        shift = self.scalar_operand_with(self.nodes[add], product)
        if shift is None:
            return None
        return mul, add, scale, shift, self.nodes[add].output[0]

    def conv_parts(self, conv):
        """A convolution's constant weights and bias (zeros when it has none)."""
        if not 2 <= len(conv.input) <= 3 or len(conv.output) != 1:
            return None
        weights = self.constant(conv.input[1])
        if weights is None or weights.ndim != 4 or weights.size == 0:
            return None
        bias = np.zeros(weights.shape[0], dtype=np.float32)
        if len(conv.input) == 3 and conv.input[2]:
            given = self.constant(conv.input[2])
            if given is None or given.size != weights.shape[0]:
                return None
            bias = given.reshape(-1).astype(np.float32)
        return weights, bias

    def set_conv_parts(self, conv, source, weights, bias):
        base = conv.output[0]
        names = [source, self.add_initializer(base + "/weights", weights), self.add_initializer(base + "/bias", bias)]
        del conv.input[:]
        conv.input.extend(names)

    def add_initializer(self, base, values):
        name = self.fresh_name(base)
        self.graph.initializer.append(numpy_helper.from_array(np.ascontiguousarray(values, dtype=np.float32), name))
        return name

    def fresh_name(self, base):
        name, k = base, 1
        while name in self.names:
            name, k = f"{base}_{k}", k + 1
        self.names.add(name)
        return name

    def touch(self, i):
        self.touched.add(i)

    def remove(self, i):
        self.removed.add(i)
        self.touched.add(i)

    def insert_after(self, i, node):
        """A new node, placed after node `i` in the graph's order."""
        self.inserted.setdefault(i, []).append(node)

    def finish(self):
        """Drops the removed nodes, then constants and initialisers nothing reads any more."""
        kept = []
        for i, n in enumerate(self.nodes):
            if i not in self.removed:
                kept.append(n)
            kept.extend(self.inserted.get(i, []))
        read = {name for n in kept for name in n.input}
        read.update(o.name for o in self.graph.output)
        read.update(i.name for i in self.graph.input)
        kept = [n for n in kept if not (_standard(n, "Constant") and len(n.output) == 1 and n.output[0] not in read)]
        copies = []
        for n in kept:
            c = onnx.NodeProto()
            c.CopyFrom(n)
            copies.append(c)
        del self.graph.node[:]
        self.graph.node.extend(copies)
        initializers = []
        for t in self.graph.initializer:
            if t.name in read:
                c = onnx.TensorProto()
                c.CopyFrom(t)
                initializers.append(c)
        del self.graph.initializer[:]
        self.graph.initializer.extend(initializers)
        self.removed = set()
        self.inserted = {}


def run_pass(r, op, rewrite):
    """One pass: `rewrite` tries every node of type `op` and says whether it rewrote there."""
    r.index()
    count = 0
    for i in range(len(r.nodes)):
        if r.available(i, op) and rewrite(i):
            count += 1
    r.finish()
    return count

