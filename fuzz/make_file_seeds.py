#!/usr/bin/env python3
"""Writes the price_file_fuzzer's seeds into fuzz/file_corpus: a few short files of every kind of
line end, and files past the reader's 64 KiB block whose line ends fall on the block's edge."""
import pathlib

BLOCK = 1 << 16
seeds = {
    "lf-and-crlf": b"42.5\n99 17/32\r\n-0.25\n",
    "empty-lines": b"\n42\n\r\n\n\r\n43\n\n",
    "no-final-line-end": b"42\r\n43",
    "lone-crs": b"4\r2\n42\r\r\n\r",
    "nul-inside": b"4\x002\n\x00\n",
    # A byte-order mark, as a Windows tool saves a file, alone on its line and before a text; and
    # lines that no row reads.
    "byte-order-mark": b"\xef\xbb\xbf42.5\r\n\r\nN/A\n1,234.50\n-2 1/32\n",
    "byte-order-mark-alone": b"\xef\xbb\xbf\n42\n",
    "blanks-only": b" \t\n",
    # The CR is the block's last byte, its LF the next block's first.
    "crlf-across-blocks": b"7" * (BLOCK - 1) + b"\r\n42\n",
    # An LF as the block's last byte, then a line without a line end.
    "lf-at-block-end": b"1" * (BLOCK - 1) + b"\n" + b"2" * 100,
    # One line over two blocks and into a third, ending in a lone CR.
    "line-over-three-blocks": b"3" * (2 * BLOCK + 5) + b"\r",
}
folder = pathlib.Path(__file__).resolve().parent / "file_corpus"
folder.mkdir(exist_ok=True)
for name, data in seeds.items():
    (folder / name).write_bytes(data)
