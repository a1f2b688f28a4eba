"""The claims of the documents: a quote found however its lines wrap, and lost when reworded; the
words' intervals at their edges; and each real claim failing on its own document with one of its
comparison words turned round."""

import os
import re
import unittest

from tools.documents import claim_words, document_blocks, quoted_words, write_documents

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))

PAGE = """# Page

- **For a grammar**, X3 inline is faster than Qi
  inline on `42.5` and on the mix, and
  within a few per cent of it elsewhere.
- Another item, which says slower.

A paragraph of its own.
"""

# A comparison word and its opposite: planting one in place of the other must fail the claim.
OPPOSITES = [("faster", "slower"), ("slower", "faster"), ("fewer", "more"), ("more", "fewer"),
             ("most", "least"), ("least", "most"), ("longest", "shortest"), ("exact", "inexact"),
             ("under", "over"), ("over", "under"), ("within", "beyond"), ("no", "some"),
             ("every", "no"), ("nothing", "something"), ("several", "no")]


class Quotes(unittest.TestCase):
    def test_a_quote_in_one_paragraph_in_order(self):
        cases = [
            ("wrapped across lines", "X3 inline is faster than Qi inline on `42.5`", True),
            ("with a gap", "X3 inline is faster ... within a few per cent", True),
            ("reworded to its opposite", "X3 inline is slower than Qi inline", False),
            ("its parts out of order", "within a few per cent ... X3 inline is faster", False),
            ("across two items of a list", "within a few per cent of it elsewhere. Another item", False),
            ("across two paragraphs", "which says slower. ... A paragraph", False),
            ("gone", "X3 allocates", False),
        ]
        for case, quote, expected in cases:
            with self.subTest(case):
                self.assertEqual(quoted_words.says(PAGE, quote), expected)


class Words(unittest.TestCase):
    def test_intervals_are_no_wider_than_the_words(self):
        cases = [
            ("several times", 3.0, True), ("several times", 2.99, False), ("several times", 10.0, False),
            ("well over ten times", 10.0, False), ("within a fifth", 0.8, True), ("within a fifth", 1.21, False),
            ("few", 1, False),
        ]
        for phrase, value, expected in cases:
            with self.subTest(phrase=phrase, value=value):
                self.assertEqual(claim_words.words(phrase).holds(value), expected)

    def test_no_phrase_over_an_empty_list_holds(self):
        self.assertFalse(claim_words.within("several times", []))


class PlantedRewordings(unittest.TestCase):
    """Every claim of the committed documents, its sentence reworded in the document's text only."""

    def test_each_quote_reworded_fails_its_claim(self):
        self.assertEqual(write_documents.claims_not_borne_out(ROOT), [])
        planted = 0
        for entry in write_documents.CLAIMS:
            for claim in entry.claims(ROOT):
                document, quote = claim[0] if len(claim) == 3 else entry.document, claim[-2]
                word, opposite = next(((w, o) for w, o in OPPOSITES if re.search(r"\b%s\b" % w, quote)),
                                      (None, None))
                if word is None:
                    continue
                reworded = re.sub(r"\b%s\b" % word, opposite, quote, count=1)
                text = document_blocks.read(os.path.join(ROOT, document))
                wrapped = re.compile(r"\s+".join(map(re.escape, quote.split(quoted_words.GAP)[0].split())))
                first = wrapped.search(text)
                self.assertIsNotNone(first, quote)
                part = reworded.split(quoted_words.GAP)[0]
                planted_text = text[:first.start()] + part + text[first.end():]
                if quoted_words.says(planted_text, quote):  # the word sits in a later part of the quote
                    continue
                with self.subTest(document=document, quote=quote, planted=opposite):
                    failures = write_documents.claims_not_borne_out(ROOT, [entry], {document: planted_text})
                    self.assertTrue(any("no longer says" in f and quote in f for f in failures), failures)
                    planted += 1
        self.assertGreater(planted, 3)


if __name__ == "__main__":
    unittest.main()
