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
    return "%.0f" % value if value >= 10 else "%.2g" % value


def times(value):
    """A multiple with its sign, ×; – for a missing figure."""
    return "–" if value is None else ratio(value) + "×"


def short_rate(value):
    """A rate with three significant digits and a unit: 54.2 M, 812 k."""
    for scale, unit in ((1e9, " G"), (1e6, " M"), (1e3, " k")):
        if value >= scale:
            return "%.3g%s" % (value / scale, unit)
    return "%.3g" % value
