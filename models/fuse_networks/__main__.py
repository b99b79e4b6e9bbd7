"""usage: python3 -m fuse_networks IN.onnx OUT.onnx   (prints the counts of each rewrite)"""
import sys

import onnx

from . import fuse_for_cpu


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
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
