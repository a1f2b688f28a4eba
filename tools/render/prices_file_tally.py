"""The tally of a file of prices (bench/companion/results/prices_file.json, written by
`price_companion_benchmark --prices=FILE --tally_out=...`) as the table the benchmark prints."""


def table(tally):
    """The tally's table in a code fence: for each technique how many texts it reads as a price,
    how many of those differ from the reference's price and how many threw."""
    techniques = tally["techniques"]
    width = max([len("technique")] + [len(row["name"]) for row in techniques])
    lines = ["%d texts; per technique, how many it reads as a price, and how many of those differ from "
             "%s's price:" % (tally["texts"], tally["reference"]),
             "%-*s%12s%12s%12s" % (width, "technique", "accepted", "differing", "threw")]
    lines += ["%-*s%12d%12d%12d" % (width, row["name"], row["accepted"], row["differing"], row["threw"])
              for row in techniques]
    lines.append("%d of the %d texts are read to the same price by every technique; each is timed on those."
                 % (tally["common"], tally["texts"]))
    lines += notes(tally)
    return "```\n" + "\n".join(lines) + "\n```"


def line_list(numbers):
    return ", ".join(str(number) for number in numbers)


def notes(tally):
    """What the tally says beyond its table, as the benchmark prints it: what reading the file
    skipped, the lines no technique reads and the negative mixed numbers. Nothing for a tally
    written before it said these."""
    said = []
    skipped = []
    if tally.get("empty_lines"):
        skipped.append("%d empty line%s" % (tally["empty_lines"], "" if tally["empty_lines"] == 1 else "s"))
    if tally.get("byte_order_mark"):
        skipped.append("a UTF-8 byte-order mark at the start")
    if skipped:
        said.append("Skipped: " + "; ".join(skipped) + ".")
    if tally.get("unread_lines"):
        said.append("No technique reads line%s %s." % ("" if len(tally["unread_lines"]) == 1 else "s",
                                                       line_list(tally["unread_lines"])))
    mixed = tally.get("negative_mixed", {})
    if mixed.get("lines"):
        said.append("Negative mixed numbers at line%s %s, the sign belonging to the whole number for the reference; "
                    "read otherwise by %s." % ("" if len(mixed["lines"]) == 1 else "s", line_list(mixed["lines"]),
                                               ", ".join(mixed["read_otherwise"]) or "no technique"))
    return said
