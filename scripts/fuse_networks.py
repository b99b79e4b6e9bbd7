#!/usr/bin/python3
"""Rewrites a PP-OCR network as exported into one the CPU runs faster, with the same arithmetic.

The exporter writes hard-swish as four element-wise steps and the learnable scale-and-shift as
two more around every convolution; ONNX Runtime fuses none of them, so they cost as much time
as the convolutions. Three rewrites, in this order:
  Conv -> Mul(a) -> Add(b)                  one Conv: W*a, bias*a + b
  Add(x, 3) -> Clip(0, 6) -> Mul(x) -> Div(6)  Mul(x, HardSigmoid(x))
  Mul(c) -> Add(d) -> Conv                  folded into the Conv when it pads nothing, else one
                                            1x1 per-channel Conv (it keeps the runtime's layout)
Outputs differ from the original's only by float rounding.

usage: fuse_networks.py IN.onnx OUT.onnx   (prints the counts of each rewrite)
"""
import sys

import numpy as np
import onnx
from onnx import helper, numpy_helper

GRAPH_OUTPUT = -1
# HardSigmoid is max(0, min(1, alpha*x + beta)): with these, x*HardSigmoid(x) is hard-swish.
HARD_SWISH_ALPHA = 1.0 / 6.0
HARD_SWISH_BETA = 0.5
# HardSigmoid is in the standard set from version 6; initialisers need not be graph inputs
# from IR version 4.
MIN_OPSET = 6
MIN_IR_VERSION = 4


def _standard(node, op):
    return node.op_type == op and node.domain in ("", "ai.onnx")


def _float_tensor(tensor):
    if tensor.data_type != onnx.TensorProto.FLOAT or tensor.data_location == onnx.TensorProto.EXTERNAL:
        return None
    return numpy_helper.to_array(tensor).astype(np.float32)


def _attribute(node, name):
    for a in node.attribute:
        if a.name == name:
            return a
    return None


class Rewriter:
    def __init__(self, graph):
        self.graph = graph
        self.names = set()
        self.removed = set()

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
            value = _attribute(self.nodes[self.constants[name]], "value")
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

    def finish(self):
        """Drops the removed nodes, then constants and initialisers nothing reads any more."""
        kept = [n for i, n in enumerate(self.nodes) if i not in self.removed]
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


def _pass(r, op, rewrite):
    """One pass: `rewrite` tries every node of type `op` and says whether it rewrote there."""
    r.index()
    count = 0
    for i in range(len(r.nodes)):
        if r.available(i, op) and rewrite(i):
            count += 1
    r.finish()
    return count


def _fold_scale_shift_after_conv(r):
    def rewrite(i):
        conv = r.nodes[i]
        if len(conv.output) != 1:
            return False
        conv_out = conv.output[0]
        mul = r.sole_reader(conv_out, "Mul")
        step = r.scale_shift_at(mul, conv_out) if mul is not None else None
        if step is None:
            return False
        parts = r.conv_parts(conv)
        if parts is None:
            return False
        mul, add, scale, shift, output = step
        weights, bias = parts
        r.set_conv_parts(conv, conv.input[0], weights * scale, bias * scale + shift)
        conv.output[0] = output
        r.touch(i)
        r.remove(mul)
        r.remove(add)
        return True

    return _pass(r, "Conv", rewrite)


def _clip_bounds(r, clip):
    if len(clip.input) == 1:
        lo, hi = _attribute(clip, "min"), _attribute(clip, "max")
        if lo is None or hi is None:
            return None
        return np.float32(lo.f), np.float32(hi.f)
    if len(clip.input) != 3:
        return None
    lo, hi = r.scalar(clip.input[1]), r.scalar(clip.input[2])
    if lo is None or hi is None:
        return None
    return lo, hi


def _fuse_hard_swish(r):
    def rewrite(i):
        three = r.scalar_operand(r.nodes[i])
        if three is None or three[0] != np.float32(3):
            return False
        x = three[1]
        clip = r.sole_reader(r.nodes[i].output[0], "Clip")
        if clip is None or len(r.nodes[clip].output) != 1:
            return False
        if _clip_bounds(r, r.nodes[clip]) != (np.float32(0), np.float32(6)):
            return False
        clip_out = r.nodes[clip].output[0]
        mul = r.sole_reader(clip_out, "Mul")
        if mul is None:
            return False
        product = r.nodes[mul]
        if len(product.input) != 2 or len(product.output) != 1 or sorted(product.input) != sorted([x, clip_out]):
            return False
        div = r.sole_reader(product.output[0], "Div")
        if div is None:
            return False
        quotient = r.nodes[div]
        if len(quotient.input) != 2 or quotient.input[0] != product.output[0] or len(quotient.output) != 1:
            return False
        if r.scalar(quotient.input[1]) != np.float32(6):
            return False

        gate = r.fresh_name(r.nodes[i].output[0] + "/hard_sigmoid")
        sigmoid = r.nodes[i]
        sigmoid.op_type = "HardSigmoid"
        del sigmoid.input[:]
        sigmoid.input.append(x)
        del sigmoid.output[:]
        sigmoid.output.append(gate)
        del sigmoid.attribute[:]
        sigmoid.attribute.extend([helper.make_attribute("alpha", HARD_SWISH_ALPHA),
                                  helper.make_attribute("beta", HARD_SWISH_BETA)])
        swish_output = quotient.output[0]
        del product.input[:]
        product.input.extend([x, gate])
        product.output[0] = swish_output
        r.touch(i)
        r.touch(mul)
        r.remove(clip)
        r.remove(div)
        return True

    return _pass(r, "Add", rewrite)


def _pads_nothing(conv):
    pad = _attribute(conv, "auto_pad")
    if pad is not None and pad.s.decode() not in ("NOTSET", "VALID"):
        return False
    pads = _attribute(conv, "pads")
    return pads is None or all(p == 0 for p in pads.ints)


def _fold_scale_shift_before_conv(r):
    def rewrite(i):
        operand = r.scalar_operand(r.nodes[i])
        step = r.scale_shift_at(i, operand[1]) if operand is not None else None
        if step is None:
            return False
        _, add, scale, shift, output = step
        conv = r.sole_reader(output, "Conv")
        if conv is None or r.nodes[conv].input[0] != output:
            return False
        parts = r.conv_parts(r.nodes[conv])
        if parts is None:
            return False
        weights, bias = parts
        group_attribute = _attribute(r.nodes[conv], "group")
        group = group_attribute.i if group_attribute is not None else 1
        channels = weights.shape[1] * group
        # The group divides the output channels, which bounds the per-channel step's size too.
        if group <= 0 or weights.shape[0] % group != 0 or channels <= 0:
            return False
        if _pads_nothing(r.nodes[conv]):
            sums = weights.reshape(weights.shape[0], -1).astype(np.float64).sum(axis=1).astype(np.float32)
            r.set_conv_parts(r.nodes[conv], operand[1], weights * scale, bias + shift * sums)
            r.touch(conv)
            r.remove(i)
            r.remove(add)
        else:
            per_channel = r.nodes[i]
            per_channel.op_type = "Conv"
            per_channel.output[0] = output
            del per_channel.attribute[:]
            per_channel.attribute.extend([helper.make_attribute("group", int(channels)),
                                          helper.make_attribute("kernel_shape", [1, 1])])
            r.set_conv_parts(per_channel, operand[1], np.full((channels, 1, 1, 1), scale, dtype=np.float32),
                             np.full(channels, shift, dtype=np.float32))
            r.touch(i)
            r.remove(add)
        return True

    return _pass(r, "Mul", rewrite)


def fuse_for_cpu(model):
    """Rewrites `model` in place; returns the counts of each rewrite."""
    counts = {"scale_shift_after_conv": 0, "hard_swish": 0, "scale_shift_before_conv": 0}
    opset = max((o.version for o in model.opset_import if o.domain in ("", "ai.onnx")), default=0)
    # Nodes holding graphs of their own (If, Loop) may read any value by name from inside them,
    # which the readers counted here would not see.
    has_subgraphs = any(a.type in (onnx.AttributeProto.GRAPH, onnx.AttributeProto.GRAPHS)
                        for n in model.graph.node for a in n.attribute)
    if opset < MIN_OPSET or model.ir_version < MIN_IR_VERSION or has_subgraphs:
        return counts
    r = Rewriter(model.graph)
    counts["scale_shift_after_conv"] = _fold_scale_shift_after_conv(r)
    counts["hard_swish"] = _fuse_hard_swish(r)
    counts["scale_shift_before_conv"] = _fold_scale_shift_before_conv(r)
    return counts


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    model = onnx.load(argv[1])
    counts = fuse_for_cpu(model)
    onnx.checker.check_model(model)
    with open(argv[2], "wb") as out:
        out.write(model.SerializeToString())
    print(" ".join(f"{k}={v}" for k, v in counts.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
