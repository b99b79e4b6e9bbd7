#!/usr/bin/python3
"""The CPU rewrites of fuse_networks on small graphs built here: each pattern as the
exporter writes it is rewritten and computes the same (checked by a small numpy evaluator of the
few operators involved), and each near miss is left as it is."""
import os
import sys
import unittest

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import fuse_networks  # noqa: E402

CHANNELS = 8
SIDE = 12
RNG = np.random.default_rng(11)


class Net:
    """A network of one input "x" [1, CHANNELS, SIDE, SIDE], built node by node."""

    def __init__(self, opset=11, constant_nodes=False):
        self.opset, self.constant_nodes = opset, constant_nodes
        self.nodes, self.initializers, self.inputs, self.outputs = [], [], [], []

    def constant(self, name, value, as_node=None):
        value = np.asarray(value, dtype=np.float32)
        if self.constant_nodes if as_node is None else as_node:
            self.nodes.append(helper.make_node("Constant", [], [name], value=numpy_helper.from_array(value, name)))
        else:
            self.initializers.append(numpy_helper.from_array(value, name))
        return name

    def scalar(self, name, value):
        return self.constant(name, np.array([value]))

    def node(self, op, inputs, output, **attributes):
        self.nodes.append(helper.make_node(op, inputs, [output], name=output + "_op", **attributes))

    def conv(self, source, output, kernel, pad, group, bias=True):
        w = RNG.normal(0, 0.5, (CHANNELS, CHANNELS // group, kernel, kernel))
        inputs = [source, self.constant(output + ".w", w)]
        if bias:
            inputs.append(self.constant(output + ".b", RNG.normal(0, 0.5, CHANNELS)))
        self.node("Conv", inputs, output, kernel_shape=[kernel, kernel], pads=[pad] * 4, group=group)

    def scale_shift(self, source, output, scale, shift):
        self.node("Mul", [source, self.scalar(output + ".scale", scale)], output + ".scaled")
        self.node("Add", [output + ".scaled", self.scalar(output + ".shift", shift)], output)

    def hard_swish(self, source, output, plus=3.0, divisor=6.0):
        self.node("Add", [source, self.scalar(output + ".three", plus)], output + ".plus")
        if self.opset >= 11:
            self.node("Clip", [output + ".plus", self.scalar(output + ".lo", 0.0), self.scalar(output + ".hi", 6.0)],
                      output + ".clip")
        else:
            self.node("Clip", [output + ".plus"], output + ".clip", min=0.0, max=6.0)
        self.node("Mul", [source, output + ".clip"], output + ".product")
        self.node("Div", [output + ".product", self.scalar(output + ".six", divisor)], output)

    def input(self, name, dims):
        self.inputs.append(helper.make_tensor_value_info(name, TensorProto.FLOAT, dims))

    def output(self, name, dims=None):
        self.outputs.append(helper.make_tensor_value_info(name, TensorProto.FLOAT, dims or [1, CHANNELS, SIDE, SIDE]))

    def model(self):
        x = helper.make_tensor_value_info("x", TensorProto.FLOAT, [1, CHANNELS, SIDE, SIDE])
        graph = helper.make_graph(self.nodes, "net", [x] + self.inputs, self.outputs, self.initializers)
        return helper.make_model(graph, opset_imports=[helper.make_opsetid("", self.opset)], ir_version=7)


def _attribute(node, name, default=None):
    for a in node.attribute:
        if a.name == name:
            return helper.get_attribute_value(a)
    return default


def _conv(x, w, b, pads, group):
    x = np.pad(x, ((0, 0), (0, 0), (pads[0], pads[2]), (pads[1], pads[3])))
    out_c, per_group, kh, kw = w.shape
    h, wd = x.shape[2] - kh + 1, x.shape[3] - kw + 1
    y = np.zeros((x.shape[0], out_c, h, wd), dtype=np.float64)
    per_out = out_c // group
    for o in range(out_c):
        g = o // per_out
        for i in range(per_group):
            for dy in range(kh):
                for dx in range(kw):
                    y[:, o] += w[o, i, dy, dx] * x[:, g * per_group + i, dy:dy + h, dx:dx + wd]
    return y + (b.reshape(1, -1, 1, 1) if b is not None else 0)


def _conv_transpose(x, w, b, k):
    n, _, h, wd = x.shape
    y = np.zeros((n, w.shape[1], h * k, wd * k))
    for dy in range(k):
        for dx in range(k):
            y[:, :, dy::k, dx::k] = np.einsum("nihw,io->nohw", x, w[:, :, dy, dx])
    return y + (b.reshape(1, -1, 1, 1) if b is not None else 0)


def _depth_to_space(x, k, mode):
    n, c, h, w = x.shape
    if mode == "DCR":
        y = x.reshape(n, k, k, c // (k * k), h, w).transpose(0, 3, 4, 1, 5, 2)
    else:
        y = x.reshape(n, c // (k * k), k, k, h, w).transpose(0, 1, 4, 2, 5, 3)
    return y.reshape(n, c // (k * k), h * k, w * k)


def _batch_norm(x, gamma, beta, mean, var, epsilon):
    shape = (1, -1, 1, 1)
    return (x - mean.reshape(shape)) / np.sqrt(var.reshape(shape) + epsilon) * gamma.reshape(shape) + beta.reshape(shape)


def evaluate(model, feeds):
    """The graph's outputs, for the operators the rewrites read and write."""
    values = {t.name: numpy_helper.to_array(t).astype(np.float64) for t in model.graph.initializer}
    values.update(feeds)
    for n in model.graph.node:
        a = [values[i] if i else None for i in n.input]
        if n.op_type == "Constant":
            y = numpy_helper.to_array(_attribute(n, "value")).astype(np.float64)
        elif n.op_type in ("Add", "Mul", "Div"):
            y = {"Add": np.add, "Mul": np.multiply, "Div": np.divide}[n.op_type](a[0], a[1])
        elif n.op_type == "Clip":
            lo = a[1] if len(a) > 1 else _attribute(n, "min")
            hi = a[2] if len(a) > 2 else _attribute(n, "max")
            y = np.clip(a[0], np.asarray(lo).reshape(()), np.asarray(hi).reshape(()))
        elif n.op_type == "HardSigmoid":
            y = np.clip(_attribute(n, "alpha") * a[0] + _attribute(n, "beta"), 0, 1)
        elif n.op_type == "Conv":
            y = _conv(a[0], a[1], a[2] if len(a) > 2 else None, _attribute(n, "pads", [0, 0, 0, 0]),
                      _attribute(n, "group", 1))
        elif n.op_type == "ConvTranspose":
            assert _attribute(n, "strides") == list(a[1].shape[2:]) and not any(_attribute(n, "pads", [0]))
            y = _conv_transpose(a[0], a[1], a[2] if len(a) > 2 else None, a[1].shape[2])
        elif n.op_type == "DepthToSpace":
            y = _depth_to_space(a[0], _attribute(n, "blocksize"), _attribute(n, "mode", b"DCR").decode())
        elif n.op_type == "BatchNormalization":
            y = _batch_norm(*a, _attribute(n, "epsilon", 1e-5))
        elif n.op_type == "Relu":
            y = np.maximum(a[0], 0)
        elif n.op_type == "Sigmoid":
            y = 1 / (1 + np.exp(-a[0]))
        elif n.op_type == "GlobalAveragePool":
            y = a[0].mean(axis=(2, 3), keepdims=True)
        else:
            raise AssertionError(f"no evaluator for {n.op_type}")
        values[n.output[0]] = y
    return [values[o.name] for o in model.graph.output]


def _ops(model):
    ops = {}
    for n in model.graph.node:
        ops[n.op_type] = ops.get(n.op_type, 0) + 1
    return ops


def _fused(net):
    before = net.model()
    after = onnx.ModelProto()
    after.CopyFrom(before)
    counts = fuse_networks.fuse_for_cpu(after)
    onnx.checker.check_model(after)
    return before, after, counts


def _block(net):
    """The block of the networks as exported: conv, scale-and-shift, hard-swish,
    scale-and-shift, a pointwise conv (it pads nothing), hard-swish, scale-and-shift, and a padded
    depthwise conv."""
    net.conv("x", "c1", 3, 1, 1)
    net.scale_shift("c1", "s1", 0.7, -0.2)
    net.hard_swish("s1", "h1")
    net.scale_shift("h1", "s2", 1.3, 0.4)
    net.conv("s2", "c2", 1, 0, 1)
    net.hard_swish("c2", "h2")
    net.scale_shift("h2", "s3", 0.9, 0.1)
    net.conv("s3", "y", 3, 1, CHANNELS)
    net.output("y")


class FusionOfBlock(unittest.TestCase):
    def test_rewrites_every_pattern_and_keeps_the_output(self):
        for name, opset, constant_nodes in [("opset_11_initialisers", 11, False), ("opset_11_constant_nodes", 11, True),
                                            ("opset_10_clip_attributes", 10, False)]:
            with self.subTest(name):
                net = Net(opset, constant_nodes)
                _block(net)
                before, after, counts = _fused(net)
                self.assertEqual(counts, {"scale_shift_after_conv": 1, "hard_swish": 2, "scale_shift_before_conv": 2,
                                          "residual_gates": 0, "conv_transpose_blocks": 0, "depth_to_space_chains": 0,
                                          "activations_before_depth_to_space": 0})
                # The padded conv keeps its border: its scale-and-shift becomes a per-channel conv.
                # Only its own weights stay constants of the graph.
                ops = {"Conv": 4, "HardSigmoid": 2, "Mul": 2}
                if constant_nodes:
                    ops["Constant"] = 2
                self.assertEqual(_ops(after), ops)
                left = [t.name for t in after.graph.initializer if t.name.startswith(("s1.", "h1.", "h2.", "s2.", "s3."))]
                self.assertEqual(left, [])
                x = RNG.normal(0, 2, (1, CHANNELS, SIDE, SIDE))
                for want, got in zip(evaluate(before, {"x": x}), evaluate(after, {"x": x})):
                    np.testing.assert_allclose(got, want, rtol=1e-5, atol=1e-5 * np.abs(want).max())


def _upsampling_head(net, out_channels=1):
    """The detector's head as exported: two 2x2 ConvTransposes of stride 2, the first with its bias
    added, a batch normalisation and a Relu after it, the second with its bias and a Sigmoid."""
    net.node("ConvTranspose", ["x", net.constant("t1.w", RNG.normal(0, 0.5, (CHANNELS, CHANNELS, 2, 2)))], "t1",
             kernel_shape=[2, 2], strides=[2, 2])
    net.node("Add", ["t1", net.constant("t1.b", RNG.normal(0, 0.5, (1, CHANNELS, 1, 1)))], "b1")
    net.node("BatchNormalization", ["b1", net.constant("bn.g", RNG.uniform(0.5, 2, CHANNELS)),
                                    net.constant("bn.b", RNG.normal(0, 0.5, CHANNELS)),
                                    net.constant("bn.m", RNG.normal(0, 0.5, CHANNELS)),
                                    net.constant("bn.v", RNG.uniform(0.5, 2, CHANNELS))], "n1", epsilon=1e-5)
    net.node("Relu", ["n1"], "r1")
    net.node("ConvTranspose", ["r1", net.constant("t2.w", RNG.normal(0, 0.5, (CHANNELS, out_channels, 2, 2)))], "t2",
             kernel_shape=[2, 2], strides=[2, 2])
    net.node("Add", ["t2", net.constant("t2.b", np.full((1, 1, 1, 1), 0.3))], "b2")
    net.node("Sigmoid", ["b2"], "y")
    net.output("y", [1, out_channels, 4 * SIDE, 4 * SIDE])


def _gated(net):
    """A squeeze-and-excitation gate added back to its input: x + x * HardSigmoid(W * mean(x))."""
    net.node("GlobalAveragePool", ["x"], "pooled")
    net.conv("pooled", "squeezed", 1, 0, 1)
    net.node("HardSigmoid", ["squeezed"], "gate", alpha=0.2, beta=0.5)
    net.node("Mul", ["x", "gate"], "gated")
    net.node("Add", ["gated", "x"], "y")
    net.output("y")


def _same_outputs(test, before, after):
    x = RNG.normal(0, 2, (1, CHANNELS, SIDE, SIDE))
    for want, got in zip(evaluate(before, {"x": x}), evaluate(after, {"x": x})):
        test.assertEqual(got.shape, want.shape)
        np.testing.assert_allclose(got, want, rtol=1e-5, atol=1e-5 * np.abs(want).max())


class FusionOfHeadAndGates(unittest.TestCase):
    def test_upsampling_head_becomes_two_pointwise_convs_and_one_depth_to_space(self):
        for out_channels in (1, 3):
            with self.subTest(out_channels=out_channels):
                net = Net()
                _upsampling_head(net, out_channels)
                before, after, counts = _fused(net)
                self.assertEqual((counts["conv_transpose_blocks"], counts["activations_before_depth_to_space"],
                                  counts["depth_to_space_chains"]), (2, 2, 1))
                self.assertEqual(_ops(after), {"Conv": 2, "Relu": 1, "Sigmoid": 1, "DepthToSpace": 1})
                self.assertEqual([_attribute(n, "blocksize") for n in after.graph.node if n.op_type == "DepthToSpace"], [4])
                _same_outputs(self, before, after)

    def test_a_lone_upsampling_conv_transpose_keeps_its_output_name(self):
        net = Net()
        net.node("ConvTranspose", ["x", net.constant("t.w", RNG.normal(0, 0.5, (CHANNELS, 2, 3, 3))),
                                   net.constant("t.b", RNG.normal(0, 0.5, 2))], "y", kernel_shape=[3, 3], strides=[3, 3])
        net.output("y", [1, 2, 3 * SIDE, 3 * SIDE])
        before, after, counts = _fused(net)
        self.assertEqual(counts["conv_transpose_blocks"], 1)
        self.assertEqual([n.op_type for n in after.graph.node], ["Conv", "DepthToSpace"])
        self.assertEqual(after.graph.node[-1].output[0], "y")
        _same_outputs(self, before, after)

    def test_gate_added_to_its_input_becomes_one_product(self):
        net = Net()
        _gated(net)
        before, after, counts = _fused(net)
        self.assertEqual(counts["residual_gates"], 1)
        self.assertEqual(_ops(after), {"GlobalAveragePool": 1, "Conv": 1, "HardSigmoid": 1, "Add": 1, "Mul": 1})
        product = [n for n in after.graph.node if n.op_type == "Mul"][0]
        self.assertEqual((product.input[0], product.output[0]), ("x", "y"))
        _same_outputs(self, before, after)


def _near_misses():
    def per_channel_scale(n):
        n.conv("x", "c", 3, 1, 1)
        n.node("Mul", ["c", n.constant("s", np.full((1, CHANNELS, 1, 1), 0.5))], "m")
        n.node("Add", ["m", n.scalar("t", 0.1)], "y")
        n.output("y")

    def scale_of_rank_four(n):
        n.conv("x", "c", 3, 1, 1)
        n.node("Mul", ["c", n.constant("s", np.full((1, 1, 1, 1), 0.5))], "m")
        n.node("Add", ["m", n.scalar("t", 0.1)], "y")
        n.output("y")

    def scale_the_caller_may_replace(n):
        n.conv("x", "c", 3, 1, 1)
        n.scale_shift("c", "y", 0.5, 0.1)
        n.input("y.scale", [1])
        n.output("y")

    def clip_of_x_plus_two(n):
        n.hard_swish("x", "y", plus=2.0)
        n.output("y")

    def divided_by_five(n):
        n.hard_swish("x", "y", divisor=5.0)
        n.output("y")

    def shifted_value_also_an_output(n):
        n.scale_shift("x", "s", 0.5, 0.1)
        n.conv("s", "y", 1, 0, 1)
        n.output("y")
        n.output("s")

    def conv_output_read_twice(n):
        n.conv("x", "c", 3, 1, 1)
        n.scale_shift("c", "y", 0.5, 0.1)
        n.node("Add", ["c", "y"], "z")
        n.output("z")

    def weights_not_constant(n):
        n.input("w", [CHANNELS, CHANNELS, 1, 1])
        n.node("Conv", ["x", "w"], "c", kernel_shape=[1, 1])
        n.scale_shift("c", "y", 0.5, 0.1)
        n.output("y")

    def conv_transpose_blocks_that_overlap(n):
        n.node("ConvTranspose", ["x", n.constant("t.w", np.ones((CHANNELS, 2, 4, 4)))], "y", kernel_shape=[4, 4],
               strides=[2, 2], pads=[1, 1, 1, 1])
        n.output("y", [1, 2, 2 * SIDE, 2 * SIDE])

    def conv_transpose_in_groups(n):
        n.node("ConvTranspose", ["x", n.constant("t.w", np.ones((CHANNELS, 1, 2, 2)))], "y", kernel_shape=[2, 2],
               strides=[2, 2], group=2)
        n.output("y", [1, 2, 2 * SIDE, 2 * SIDE])

    def relu_after_depth_to_space_in_crd_order(n):
        n.node("DepthToSpace", ["x"], "d", blocksize=2, mode="CRD")
        n.node("Relu", ["d"], "y")
        n.output("y", [1, CHANNELS // 4, 2 * SIDE, 2 * SIDE])

    def product_also_an_output(n):
        n.node("Mul", ["x", n.constant("g", np.full((1, CHANNELS, 1, 1), 0.5))], "m")
        n.node("Add", ["x", "m"], "y")
        n.output("y")
        n.output("m")

    def square_added_to_its_input(n):
        n.node("Mul", ["x", "x"], "m")
        n.node("Add", ["m", "x"], "y")
        n.output("y")

    return [f for f in locals().values() if callable(f)]


class FusionLeaves(unittest.TestCase):
    def test_the_graph_as_it_is(self):
        for build in _near_misses():
            with self.subTest(build.__name__):
                net = Net()
                build(net)
                before, after, counts = _fused(net)
                self.assertEqual(sum(counts.values()), 0)
                self.assertEqual(after.SerializeToString(), before.SerializeToString())

    def test_models_with_subgraphs_and_old_operator_sets(self):
        net = Net(opset=5)
        _block(net)
        self.assertEqual(sum(_fused(net)[2].values()), 0)
        net = Net()
        _block(net)
        branch = helper.make_graph([helper.make_node("Identity", ["y"], ["z"])], "branch", [],
                                   [helper.make_tensor_value_info("z", TensorProto.FLOAT, None)])
        net.nodes.append(helper.make_node("If", [net.constant("cond", np.array([True]).astype(np.float32))], ["w"],
                                          then_branch=branch, else_branch=branch))
        model = net.model()
        self.assertEqual(sum(fuse_networks.fuse_for_cpu(model).values()), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
