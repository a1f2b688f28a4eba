"""One colour for each companion row, so that a chart of seventeen rows can be read: a family of
techniques (the rows' manifest's, companion_rows.py) one hue, each of its rows a shade of it, dark to
light in the manifest's order; a row of no family (a user's own) a colour of its own."""

from tools.measure import companion_rows

MANIFEST = companion_rows.MANIFEST
HUES = {"hand-written": "Greys", "number converters": "Blues", "Spirit": "Greens",
        "regular expressions": "Reds", "grammar libraries": "Oranges"}
OTHER = "tab:purple"
# The shades span this part of a colour map: lighter ones vanish on white, darker ones turn black.
DARKEST, LIGHTEST = 0.95, 0.4


def families(manifest=MANIFEST):
    """{family: [row, ...]} in the manifest's order."""
    found = {}
    for row in companion_rows.rows(manifest):
        found.setdefault(row["family"], []).append(row["name"])
    return found


def colours(rows, manifest=MANIFEST):
    """{row: colour} for the given rows: matplotlib colours, RGBA or named."""
    from matplotlib import colormaps

    chosen = {}
    for family, members in families(manifest).items():
        present = [row for row in members if row in rows]
        colour_map = colormaps[HUES.get(family, "Purples")]
        for index, row in enumerate(present):
            share = DARKEST if len(present) == 1 else DARKEST - (DARKEST - LIGHTEST) * index / (len(present) - 1)
            chosen[row] = colour_map(share)
    return {row: chosen.get(row, OTHER) for row in rows}
