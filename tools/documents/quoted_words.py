"""Whether a document still says what a claim quotes from it. A quote is the sentence's own text,
with " ... " where words are left out; every part must stand, in order, in one paragraph or one
item of a list of the document, however its lines are wrapped. So a sentence reworded, moved to
another page or removed fails its claim, and the claim is written anew with it."""

import re

GAP = " ... "
# A blank line or the start of a list item ends a paragraph.
PARAGRAPH_END = re.compile(r"\n\s*\n|\n(?=\s*(?:[-*+]|\d+\.) )")


def paragraphs(text):
    return [" ".join(part.split()) for part in PARAGRAPH_END.split(text)]


def parts(quote):
    return [" ".join(part.split()) for part in quote.split(GAP) if part.strip()]


def says(text, quote):
    """True when one paragraph of `text` holds every part of `quote` in order."""
    wanted = parts(quote)
    for paragraph in paragraphs(text):
        at = 0
        for part in wanted:
            found = paragraph.find(part, at)
            if found < 0:
                break
            at = found + len(part)
        else:
            return True
    return False
