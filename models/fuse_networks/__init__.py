"""Rewrites a PP-OCR network as exported into one the CPU runs faster, with the same arithmetic.

The exporter writes hard-swish as four element-wise steps and the learnable scale-and-shift as
two more around every convolution; ONNX Runtime fuses none of them, so they cost as much time
as the convolutions. The detector's head upsamples with ConvTranspose, which the runtime runs
on one thread through a buffer as large as its output, and its squeeze-and-excitation gates are
added back to their inputs, one more pass over the largest maps. The rewrites are listed in
passes.py; the graph edits they share are in rewriter.py.

usage: python3 -m fuse_networks IN.onnx OUT.onnx   (with models/ on PYTHONPATH; prints the counts
of each rewrite)
"""
from .passes import fuse_for_cpu

__all__ = ["fuse_for_cpu"]
