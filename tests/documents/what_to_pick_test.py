"""What scripts/what-to-pick.sh measures and how it sets this machine's table beside the committed
one, on the committed results: the measuring itself is the test command's smoke run."""

import unittest

from tests.documents.verdicts_test import ROOT
from tools.measure import what_to_pick


class WhatToPick(unittest.TestCase):
    def setUp(self):
        self.base = what_to_pick.committed(ROOT)

    def test_the_rows_weighed_are_those_some_kind_of_user_is_left_with(self):
        picks = self.base.picks
        every = what_to_pick.weighed_rows(picks, True)
        few = what_to_pick.weighed_rows(picks, False)
        for decision in picks.decisions():
            for standing in (decision["pick"], decision["second"]):
                if standing is not None:
                    self.assertIn(standing.name, few)
        self.assertLess(len(few), len(every))
        self.assertTrue(set(few) <= set(every))

    def test_a_place_that_moves_is_said_and_one_that_stays_is_not(self):
        mine = what_to_pick.committed(ROOT)
        regex = "It must be a regular expression"
        decision = next(d for d in mine.picks.decisions() if d["who"] == regex)
        cell = mine.companion.rows[(decision["second"].name, "tape")]
        cell.update(median=1.0, min=0.9, max=1.1)
        mine = what_to_pick.verdicts.load(ROOT, mine.companion)
        lines = {line.split("|")[1].strip(): line for line in
                 what_to_pick.compare(self.base.picks, mine.picks).split("\n")[2:]}
        self.assertIn("the pick differs", lines[regex])
        self.assertNotIn("within a tie", lines[regex])
        self.assertIn("| yes |", lines["Build time"])

    def test_the_processors_are_those_this_process_may_use(self):
        self.assertTrue(what_to_pick.usable_processors())
        self.assertEqual(len(what_to_pick.usable_processors()), len(set(what_to_pick.usable_processors())))


if __name__ == "__main__":
    unittest.main()
