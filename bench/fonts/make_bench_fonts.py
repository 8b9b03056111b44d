"""Writes COUNT renamed copies of the DejaVu and Liberation fonts into OUTDIR.

Each copy is its own family ("QB0001 DejaVu Sans" ...). The sources are first
cut down to printable ASCII, which keeps the glyphs the benchmark draws and
makes 3,000 files small; then only the name table changes per copy.
Usage: make_bench_fonts.py OUTDIR COUNT
"""
import glob
import io
import logging
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCES = sorted(glob.glob("/usr/share/fonts/truetype/dejavu/DejaVu*.ttf") +
                 glob.glob("/usr/share/fonts/truetype/liberation2/Liberation*.ttf"))
SOURCES = [s for s in SOURCES if "MathTeX" not in s]


def subset_font(path):
    opts = subset.Options()
    opts.name_IDs = ["*"]
    opts.notdef_outline = True
    opts.layout_features = []
    font = TTFont(path)
    sub = subset.Subsetter(opts)
    sub.populate(unicodes=range(0x20, 0x7F))
    sub.subset(font)
    buf = io.BytesIO()
    font.save(buf)
    buf.seek(0)
    return buf.getvalue()


def main():
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    out, count = sys.argv[1], int(sys.argv[2])
    os.makedirs(out, exist_ok=True)
    bases = [(os.path.basename(p)[:-4], subset_font(p)) for p in SOURCES]
    for i in range(count):
        stem, data = bases[i % len(bases)]
        font = TTFont(io.BytesIO(data))
        base_family = font["name"].getDebugName(1)
        family = "QB%04d %s" % (i, base_family)
        style = font["name"].getDebugName(2) or "Regular"
        ps = ("QB%04d-%s" % (i, stem)).replace(" ", "")
        for rec in font["name"].names:
            if rec.nameID in (1, 16):
                rec.string = family
            elif rec.nameID in (4, 18):
                rec.string = family + " " + style
            elif rec.nameID == 6:
                rec.string = ps
            elif rec.nameID == 3:
                rec.string = ps + ";bench"
        font.save(os.path.join(out, "%s.ttf" % ps))


if __name__ == "__main__":
    main()
