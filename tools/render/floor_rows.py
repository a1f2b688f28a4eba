"""The floor rows of the rows' manifest (floor: true): what reading each text's bytes costs, timed
as the rows are but no parser. The speed tables set each row beside the floor's figure on the same
input ("× floor"); every pick, verdict, ranking and tally leaves the floor out, and a table that
shows the floor's own line says that it is the floor."""

from tools.measure import companion_rows
from tools.render.number_formats import ratio

NO_FIGURE = "—"  # the cell of a multiple whose floor (or row) has no figure on the input
FLOORS = frozenset(companion_rows.floors())
# The one floor the "× floor" columns divide by; None when the manifest has none.
FLOOR = next(iter(companion_rows.floors()), None)


def parsers(names):
    """`names` without the floor rows, in their order."""
    return [name for name in names if name not in FLOORS]


def label(name, shown=None):
    """A row's name as a table's first cell: `name`, and for a floor row `name` (the floor, no parser)."""
    text = "`%s`" % name if shown is None else shown
    return text + " (the floor, no parser)" if name in FLOORS else text


def times_floor(value, floor_value):
    """A row's figure over the floor's on the same input, "2.4×"; NO_FIGURE without either figure."""
    if value is None or not floor_value:
        return NO_FIGURE
    return ratio(value / floor_value) + "×"


def over_inputs(row, inputs, figure):
    """A row's multiples of the floor over `inputs` as one cell: "1.2× to 4.5×", the one multiple where
    they agree as shown, NO_FIGURE on no input where both have a figure. `figure(row, input)` is the
    figure or None."""
    if FLOOR is None:
        return NO_FIGURE
    multiples = []
    for name in inputs:
        value, floor_value = figure(row, name), figure(FLOOR, name)
        if value is not None and floor_value:
            multiples.append(value / floor_value)
    if not multiples:
        return NO_FIGURE
    low, high = ratio(min(multiples)) + "×", ratio(max(multiples)) + "×"
    return low if low == high else "%s to %s" % (low, high)
