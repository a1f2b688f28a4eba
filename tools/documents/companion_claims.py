"""What the prose of the project's README, the Windows page and the methods page says in words, each
as a test on the committed results: the documents' check fails, quoting the words, when a new run no
longer bears them out. The companion's guide and the findings page hold no such sentence: their
comparisons are generated (render/verdicts.py)."""

from tools.documents import claim_words as W
from tools.render.companion_tables import REFERENCE

TAPE_TEXTS = 1000000  # the tape's length, fixed in workloads/price_tape.cpp
RANGE_BYTES = 16      # one text's range, as the rows read it


def methods_claims(results, toolchains):
    """The methods page on the tape's size and the empty loop."""
    rows = results.rows

    def get(technique, input_name, key="median"):
        return rows[(technique, input_name)][key]

    caches = {cache["level"]: cache["size"] for cache in results.context.get("caches", [])
              if cache["type"] in ("Unified", "Data")}
    tape_bytes = TAPE_TEXTS * (get(REFERENCE, "tape", "bytes_per_second") / get(REFERENCE, "tape", "items_per_second")
                               + 1 + RANGE_BYTES)
    mhz = results.context.get("mhz_per_cpu", 0)
    return [
        ("tape's characters, their NULs and their ranges ... more than the L2 of our machine, less than its L3",
         caches.get(2, 0) < tape_bytes < caches.get(3, float("inf"))),
        ("`empty_loop/sample` costs well under a nanosecond per iteration, under one cycle",
         results.empty_loop * mhz / 1000 < 1),
    ]


def wine_claims(toolchains):
    """The Windows page on the .exe under wine."""
    rows = {t["name"]: {row["entry"]: row for row in t["loops"]} for t in toolchains["toolchains"]}
    wine, native = rows["mingw-O3"], rows["gcc-O3"]
    qi = ["parse_spirit_quick", "parse_spirit_quick_new", "parse_spirit_grammar"]
    return [
        ("the regex loop runs several times slower than natively",
         W.words("several times").holds(wine["parse_xpressive"]["median_s"] / native["parse_xpressive"]["median_s"])),
        ("the Qi loops run at native speed or up to an eighth slower",
         W.within("native speed or up to an eighth slower", [wine[e]["median_s"] / native[e]["median_s"] for e in qi])),
    ]


def toolchain_claims(toolchains):
    """The project's README on the report of each toolchain."""
    rows = {t["name"]: {row["entry"]: row for row in t["loops"]} for t in toolchains["toolchains"]}
    qi = ["parse_spirit_quick", "parse_spirit_quick_new", "parse_spirit_grammar"]
    native = [name for name in rows if name != "mingw-O3"]

    def spread(entry):
        values = [rows[name][entry]["median_s"] for name in native]
        return max(values) / min(values)

    return [
        ("the regex parser takes well over ten times as long as each Qi parser",
         W.within("well over ten times", [rows["gcc-O3"]["parse_xpressive"]["median_s"] / rows["gcc-O3"][e]["median_s"] for e in qi])),
        ("The toolchain moves the Qi loops far more than the regex loop",
         W.words("far more").holds(min(spread(e) - 1 for e in qi) / (spread("parse_xpressive") - 1))),
    ]


