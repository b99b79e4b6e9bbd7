"""The rewrites, in the order fuse_for_cpu runs them:
  Conv -> Mul(a) -> Add(b)                  one Conv: W*a, bias*a + b
  Add(x, 3) -> Clip(0, 6) -> Mul(x) -> Div(6)  Mul(x, HardSigmoid(x))
  Mul(c) -> Add(d) -> Conv                  folded into the Conv when it pads nothing, else one
                                            1x1 per-channel Conv (it keeps the runtime's layout)
  x + x * g                                 x * (g + 1)
  ConvTranspose(k x k blocks) -> per-channel Add, BatchNormalization
                                            1x1 Conv making each block's pixels as channels,
                                            then DepthToSpace(k)
  DepthToSpace -> Relu or Sigmoid           the activation first (it joins the Conv before)
  DepthToSpace(k1) -> 1x1 Conv (-> activation) -> DepthToSpace(k2)
                                            1x1 Conv on the smaller image, DepthToSpace(k1*k2)
Outputs differ from the original's only by float rounding.
"""
import numpy as np
import onnx
from onnx import helper

from .rewriter import Rewriter, attribute, run_pass, set_attributes

# HardSigmoid is max(0, min(1, alpha*x + beta)): with these, x*HardSigmoid(x) is hard-swish.
HARD_SWISH_ALPHA = 1.0 / 6.0
HARD_SWISH_BETA = 0.5
# HardSigmoid is in the standard set from version 6; initialisers need not be graph inputs
# from IR version 4.
MIN_OPSET = 6
MIN_IR_VERSION = 4
# DepthToSpace reads its channels in a named order from version 11.
MIN_DEPTH_TO_SPACE_OPSET = 11
BATCH_NORM_EPSILON = 1e-5
ELEMENTWISE_ACTIVATIONS = ("Relu", "Sigmoid")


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

    return run_pass(r, "Conv", rewrite)


def _clip_bounds(r, clip):
    if len(clip.input) == 1:
        lo, hi = attribute(clip, "min"), attribute(clip, "max")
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
        set_attributes(sigmoid, alpha=HARD_SWISH_ALPHA, beta=HARD_SWISH_BETA)
        swish_output = quotient.output[0]
        del product.input[:]
        product.input.extend([x, gate])
        product.output[0] = swish_output
        r.touch(i)
        r.touch(mul)
        r.remove(clip)
        r.remove(div)
        return True

    return run_pass(r, "Add", rewrite)


def _pads_nothing(conv):
    pad = attribute(conv, "auto_pad")
    if pad is not None and pad.s.decode() not in ("NOTSET", "VALID"):
        return False
    pads = attribute(conv, "pads")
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
        group_attribute = attribute(r.nodes[conv], "group")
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
            set_attributes(per_channel, group=int(channels), kernel_shape=[1, 1])
            r.set_conv_parts(per_channel, operand[1], np.full((channels, 1, 1, 1), scale, dtype=np.float32),
                             np.full(channels, shift, dtype=np.float32))
            r.touch(i)
            r.remove(add)
        return True

    return run_pass(r, "Mul", rewrite)


def _ints(node, name, default):
    a = attribute(node, name)
    return list(a.ints) if a is not None else default


def _one_group(node):
    group = attribute(node, "group")
    return group is None or group.i == 1


def _upsampling_blocks(r, node):
    """(side k, weights, bias) of a ConvTranspose that writes every input pixel as a k x k block of
    its own (kernel as large as its square strides, nothing padded, one group), else None."""
    if len(node.output) != 1 or not 2 <= len(node.input) <= 3 or not _one_group(node):
        return None
    weights = r.constant(node.input[1])
    if weights is None or weights.ndim != 4 or weights.size == 0:
        return None
    k = weights.shape[2]
    if weights.shape[3] != k or _ints(node, "strides", [1, 1]) != [k, k] or _ints(node, "kernel_shape", [k, k]) != [k, k]:
        return None
    if _ints(node, "dilations", [1, 1]) != [1, 1] or any(_ints(node, "pads", [])) or any(_ints(node, "output_padding", [])):
        return None
    pad = attribute(node, "auto_pad")
    if attribute(node, "output_shape") is not None or (pad is not None and pad.s.decode() not in ("NOTSET", "VALID")):
        return None
    bias = np.zeros(weights.shape[1], dtype=np.float32)
    if len(node.input) == 3 and node.input[2]:
        given = r.constant(node.input[2])
        if given is None or given.size != weights.shape[1]:
            return None
        bias = given.reshape(-1)
    return k, weights, bias


def _per_channel(r, name, channels):
    """A constant that adds one value a channel to an N x C x H x W tensor, as `channels` values."""
    t = r.constant(name)
    if t is None or t.ndim > 4:
        return None
    if t.size == 1:
        return np.full(channels, t.reshape(-1)[0], dtype=np.float64)
    if t.ndim < 3 or t.shape[-3:] != (channels, 1, 1) or t.size != channels:
        return None
    return t.reshape(-1).astype(np.float64)


def _batch_norm_affine(r, node, channels):
    """(scale, shift) of an inference BatchNormalization with constant statistics."""
    if len(node.input) != 5 or len(node.output) != 1:
        return None
    for name, wanted in (("training_mode", 0), ("spatial", 1)):
        a = attribute(node, name)
        if a is not None and a.i != wanted:
            return None
    stats = [r.constant(name) for name in node.input[1:]]
    if any(s is None or s.size != channels for s in stats):
        return None
    gamma, beta, mean, var = (s.reshape(-1).astype(np.float64) for s in stats)
    epsilon = attribute(node, "epsilon")
    scale = gamma / np.sqrt(var + (epsilon.f if epsilon is not None else BATCH_NORM_EPSILON))
    return scale, beta - mean * scale


def _following_affine(r, output, channels):
    """Per-channel additions and batch normalisations that read `output` one after the other:
    (their nodes, scale, shift, the last one's output)."""
    nodes, scale, shift = [], np.ones(channels), np.zeros(channels)
    while True:
        add = r.sole_reader(output, "Add")
        if add is not None and len(r.nodes[add].input) == 2 and len(r.nodes[add].output) == 1:
            inputs = list(r.nodes[add].input)
            other = inputs[1] if inputs[0] == output else inputs[0]
            values = _per_channel(r, other, channels) if output in inputs and other != output else None
            if values is not None:
                nodes.append(add)
                shift = shift + values
                output = r.nodes[add].output[0]
                continue
        norm = r.sole_reader(output, "BatchNormalization")
        affine = _batch_norm_affine(r, r.nodes[norm], channels) if norm is not None else None
        if affine is not None and r.nodes[norm].input[0] == output:
            nodes.append(norm)
            scale, shift = scale * affine[0], shift * affine[0] + affine[1]
            output = r.nodes[norm].output[0]
            continue
        return nodes, scale, shift, output


def _depth_to_space(name, source, output, block):
    return helper.make_node("DepthToSpace", [source], [output], name=name, blocksize=int(block), mode="DCR")


def _conv_transpose_blocks(r):
    """ConvTranspose writing k x k blocks (and the per-channel steps after it) as a 1x1 Conv
    making the k*k pixels of each block as channels, then DepthToSpace: the runtime's ConvTranspose
    works on one thread through a buffer the size of its output, which is the largest of the network."""
    def rewrite(i):
        node = r.nodes[i]
        blocks = _upsampling_blocks(r, node)
        if blocks is None:
            return False
        k, weights, bias = blocks
        inputs, channels = weights.shape[0], weights.shape[1]
        folded, scale, shift, output = _following_affine(r, node.output[0], channels)
        shift = shift + bias.astype(np.float64) * scale
        # Channel (y * k + x) * channels + c is pixel (y, x) of channel c's block, as DepthToSpace
        # reads them in its DCR order.
        w = (weights.astype(np.float64) * scale[None, :, None, None]).transpose(2, 3, 1, 0)
        w = w.reshape(k * k * channels, inputs, 1, 1)
        blocks_out = r.fresh_name(output + "/blocks")
        node.op_type = "Conv"
        set_attributes(node, kernel_shape=[1, 1])
        node.output[0] = blocks_out
        r.set_conv_parts(node, node.input[0], w, np.tile(shift, k * k))
        r.touch(i)
        for f in folded:
            r.remove(f)
        r.insert_after(folded[-1] if folded else i,
                       _depth_to_space(r.fresh_name(output + "/depth_to_space"), blocks_out, output, k))
        return True

    return run_pass(r, "ConvTranspose", rewrite)


def _dcr_block(node):
    """The block size of a DepthToSpace in DCR order with one input and output, else None."""
    mode = attribute(node, "mode")
    block = attribute(node, "blocksize")
    if len(node.input) != 1 or len(node.output) != 1 or block is None or block.i < 1:
        return None
    if mode is not None and mode.s.decode() != "DCR":
        return None
    return block.i


def _activations_before_depth_to_space(r):
    """Relu or Sigmoid after DepthToSpace moved before it: the same values, rearranged, and the
    activation then joins the Conv that makes them."""
    def rewrite(i):
        d2s = r.nodes[i]
        if _dcr_block(d2s) is None:
            return False
        for op in ELEMENTWISE_ACTIVATIONS:
            act = r.sole_reader(d2s.output[0], op)
            if act is not None:
                break
        else:
            return False
        a = r.nodes[act]
        if len(a.input) != 1 or len(a.output) != 1 or a.attribute:
            return False
        source, output, block = d2s.input[0], a.output[0], _dcr_block(d2s)
        activated = r.fresh_name(source + "/" + a.op_type.lower())
        # The two nodes trade places in the graph's order, so each still follows its input.
        d2s.op_type, a.op_type = a.op_type, "DepthToSpace"
        set_attributes(d2s)
        set_attributes(a, blocksize=block, mode="DCR")
        d2s.input[0], d2s.output[0] = source, activated
        a.input[0], a.output[0] = activated, output
        r.touch(i)
        r.touch(act)
        return True

    return run_pass(r, "DepthToSpace", rewrite)


def _pointwise(r, conv):
    """(weights [out, in], bias) of a 1x1 Conv over one group that strides and pads nothing."""
    parts = r.conv_parts(conv)
    if parts is None or parts[0].shape[2:] != (1, 1) or not _one_group(conv) or not _pads_nothing(conv):
        return None
    if _ints(conv, "strides", [1, 1]) != [1, 1] or _ints(conv, "dilations", [1, 1]) != [1, 1]:
        return None
    return parts[0].reshape(parts[0].shape[:2]).astype(np.float64), parts[1].astype(np.float64)


def _depth_to_space_chains(r):
    """DepthToSpace(k1) -> 1x1 Conv (-> activation) -> DepthToSpace(k2) as one 1x1 Conv on the smaller image (each
    of its k1*k1 pixels of a block read by the same weights) and one DepthToSpace(k1*k2): the
    largest tensor of the chain is never made."""
    def rewrite(i):
        first = r.nodes[i]
        k1 = _dcr_block(first)
        conv = r.sole_reader(first.output[0], "Conv") if k1 is not None else None
        pointwise = _pointwise(r, r.nodes[conv]) if conv is not None and r.nodes[conv].input[0] == first.output[0] else None
        second = None
        if pointwise is not None:
            made = r.nodes[conv].output[0]
            # An activation between works on each value alone: it does not mind the new order.
            for op in ELEMENTWISE_ACTIVATIONS:
                act = r.sole_reader(made, op)
                if act is not None and len(r.nodes[act].input) == 1 and not r.nodes[act].attribute:
                    made = r.nodes[act].output[0]
                    break
            second = r.sole_reader(made, "DepthToSpace")
        k2 = _dcr_block(r.nodes[second]) if second is not None else None
        if k2 is None:
            return False
        v, bias = pointwise
        if v.shape[0] % (k2 * k2):
            return False
        inputs, outputs, k = v.shape[1], v.shape[0] // (k2 * k2), k1 * k2
        w = np.zeros((k * k * outputs, k1 * k1 * inputs))
        b = np.zeros(k * k * outputs)
        for y1 in range(k1):
            for x1 in range(k1):
                for y2 in range(k2):
                    for x2 in range(k2):
                        rows = ((y1 * k2 + y2) * k + x1 * k2 + x2) * outputs + np.arange(outputs)
                        made = (y2 * k2 + x2) * outputs + np.arange(outputs)
                        w[rows, (y1 * k1 + x1) * inputs:(y1 * k1 + x1 + 1) * inputs] = v[made]
                        b[rows] = bias[made]
        r.set_conv_parts(r.nodes[conv], first.input[0], w.reshape(w.shape + (1, 1)), b)
        set_attributes(r.nodes[second], blocksize=k, mode="DCR")
        r.remove(i)
        r.touch(conv)
        r.touch(second)
        return True

    return run_pass(r, "DepthToSpace", rewrite)


def _residual_gates(r):
    """x + x * g as x * (g + 1): one pass over x instead of two where g is a gate of one value a
    channel (squeeze-and-excitation)."""
    def rewrite(i):
        mul = r.nodes[i]
        if len(mul.input) != 2 or len(mul.output) != 1 or mul.input[0] == mul.input[1]:
            return False
        add = r.sole_reader(mul.output[0], "Add")
        if add is None or len(r.nodes[add].input) != 2 or r.nodes[add].input[0] == r.nodes[add].input[1]:
            return False
        inputs = list(r.nodes[add].input)
        x = inputs[1] if inputs[0] == mul.output[0] else inputs[0]
        if x not in mul.input:
            return False
        gate = mul.input[1] if mul.input[0] == x else mul.input[0]
        one = r.add_initializer(gate + "/one", np.ones(1, dtype=np.float32))
        opened = r.fresh_name(gate + "/plus_one")
        # The Mul's place becomes g + 1 and the Add's x * (g + 1): each still follows its inputs.
        mul.op_type = "Add"
        del mul.input[:]
        mul.input.extend([gate, one])
        mul.output[0] = opened
        r.nodes[add].op_type = "Mul"
        del r.nodes[add].input[:]
        r.nodes[add].input.extend([x, opened])
        r.touch(i)
        r.touch(add)
        return True

    return run_pass(r, "Mul", rewrite)


def fuse_for_cpu(model):
    """Rewrites `model` in place; returns the counts of each rewrite."""
    counts = {"scale_shift_after_conv": 0, "hard_swish": 0, "scale_shift_before_conv": 0, "residual_gates": 0,
              "conv_transpose_blocks": 0, "depth_to_space_chains": 0, "activations_before_depth_to_space": 0}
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
    counts["residual_gates"] = _residual_gates(r)
    if opset >= MIN_DEPTH_TO_SPACE_OPSET:
        counts["conv_transpose_blocks"] = _conv_transpose_blocks(r)
        counts["activations_before_depth_to_space"] = _activations_before_depth_to_space(r)
        counts["depth_to_space_chains"] = _depth_to_space_chains(r)
    return counts

