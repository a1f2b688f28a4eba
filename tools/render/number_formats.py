"""How the pages write a number. Every renderer formats through these, so that one figure reads
the same wherever it is shown."""


def whole_or_three(value):
    """Whole from 100 on, three significant digits below: 1234, 123, 12.3, 0.123."""
    return "%.0f" % value if value >= 100 else "%.3g" % value


def grouped_whole_or_three(value):
    """As whole_or_three, with thousands grouped: 1,234, 123, 12.3."""
    return "{:,.0f}".format(value) if value >= 100 else "%.3g" % value


def grouped(value):
    """Rounded to a whole number, thousands grouped: 12,345."""
    return "{:,.0f}".format(value)


def three_or_grouped(value):
    """Three significant digits, or whole and grouped from 1000 on; – for a missing figure."""
    if value is None:
        return "–"
    if value >= 1000:
        return "{:,.0f}".format(value)
    text = "%.3g" % value
    return "{:,}".format(float(text)) if "e" in text else text


def ratio(value):
    """A multiple: whole from 10 on, two significant digits below: 12, 3.4, 0.56."""
    return "%.0f" % value if value >= 9.95 else "%#.2g" % value


def times(value):
    """A multiple with its sign, ×; – for a missing figure."""
    return "–" if value is None else ratio(value) + "×"


def significant(value, digits=2, zeros=False):
    """digits significant digits: 0.46, 3, 12; with zeros, trailing zeros kept (50.0). From
    10**digits on, whole and grouped (1,234), never an exponent."""
    if abs(value) >= 10 ** digits:
        return grouped(value)
    # With zeros, "%#g" keeps a point that no digit follows (250.): the figure is whole.
    return (("%#.*g" if zeros else "%.*g") % (digits, value)).rstrip(".")


def fixed(value, places=0, group=False):
    """A fixed number of decimals: 3.14, 1234.5; with group, thousands grouped: 1,234.5."""
    return ("{:,.{}f}" if group else "{:.{}f}").format(value, places)


def percent(share, places=0):
    """A share as a percentage: 0.123 is 12%, or 12.3% with one place."""
    return fixed(100 * share, places) + "%"


def as_printed(value):
    """A double as the C++ programs print one, std::ostream's default: six significant digits,
    an exponent where %g takes one (0.0123457, 1.5e-05)."""
    return "%g" % value


def short_rate(value):
    """A rate with three significant digits and a unit: 54.2 M, 812 k."""
    for scale, unit in ((1e9, " G"), (1e6, " M"), (1e3, " k")):
        if value >= scale:
            return "%.3g%s" % (value / scale, unit)
    return "%.3g" % value
