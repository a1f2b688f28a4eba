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
    return "```\n" + "\n".join(lines) + "\n```"
