"""The call-cost budget against the toolchains' counts, on a budget file and results of its own."""

import json
import os
import tempfile
import unittest

from tools.measure import call_budget_check
from tools.render import call_cost_table

BUDGET = """# comment
toolchain: GNU 12.2.0 | Boost 1.81.0 | Release | -O3 -DNDEBUG
processor: AMD64
parse_spirit_quick             362             362     381
parse_xpressive               5513            5773    5789
"""


class CallBudget(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        path = os.path.join(self.root, call_cost_table.BUDGET)
        os.makedirs(os.path.dirname(path))
        with open(path, "w", encoding="utf-8") as file:
            file.write(BUDGET)

    def tearDown(self):
        self.folder.cleanup()

    def failures(self, counts, gxx="g++ (Debian 12.2.0-14+deb12u1) 12.2.0", boost="1.81"):
        loops = [{"entry": entry, "instructions": count} for entry, count in counts.items()]
        results = {"machine": {"gxx": gxx, "boost": boost}, "toolchains": [{"name": "gcc-O3", "loops": loops}]}
        path = os.path.join(self.root, call_budget_check.TOOLCHAINS)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as file:
            json.dump(results, file)
        return call_budget_check.failures(self.root)

    def test_counts_against_the_budget(self):
        cases = [
            ("the counts the budget was set from", {"parse_spirit_quick": 362, "parse_xpressive": 5513}, None),
            ("a count the budget file does not hold", {"parse_spirit_quick": 370, "parse_xpressive": 5513},
             "the two disagree"),
            ("a count over its budget", {"parse_spirit_quick": 390, "parse_xpressive": 5513}, "over its budget"),
            ("a count more than 5% below", {"parse_spirit_quick": 362, "parse_xpressive": 5200}, "budget is stale"),
            ("an entry without a count", {"parse_spirit_quick": 362}, "has no count for parse_xpressive"),
            ("an entry without a budget", {"parse_spirit_quick": 362, "parse_xpressive": 5513, "parse_new": 9},
             "does not budget"),
        ]
        for case, counts, expected in cases:
            with self.subTest(case):
                failures = self.failures(counts)
                if expected is None:
                    self.assertEqual(failures, [])
                else:
                    self.assertTrue(any(expected in failure for failure in failures), failures)

    def test_another_toolchain(self):
        failures = self.failures({"parse_spirit_quick": 362, "parse_xpressive": 5513}, gxx="g++ 13.1.0")
        self.assertEqual(len(failures), 1)
        self.assertIn("measure them with one toolchain", failures[0])


if __name__ == "__main__":
    unittest.main()
