"""The counting of count_instructions.py on a callgrind dump written by hand: each heap allocation
counts once, however many of the listed functions it passes through."""

import os
import tempfile
import unittest

from tools.measure import count_instructions

# parse() allocates three times through operator new and twice through realloc, whose malloc is
# the same allocation; engine() once through aligned_alloc. Names compressed as callgrind writes them.
DUMP = """\
events: Ir
desc: Trigger: Client Request: row/mix/20480
fn=(1) parse()
0 10
cfn=(2) operator new(unsigned long)
calls=3 0
0 30
cfn=(3) realloc
calls=2 0
0 20
fn=(2)
0 5
cfn=(4) malloc
calls=3 0
0 30
fn=(3)
0 4
cfn=(4)
calls=2 0
0 20
fn=(5) engine()
0 1
cfn=(6) aligned_alloc
calls=1 0
0 9
summary: 1234
"""


class AllocationCounts(unittest.TestCase):
    def test_each_allocation_counts_once(self):
        allocators = count_instructions.read_allocation_functions()
        self.assertTrue({"malloc", "realloc", "aligned_alloc", "__libc_malloc"} <= allocators)
        self.assertNotIn("free", allocators)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "callgrind.out.1")
            with open(path, "w", encoding="utf-8") as file:
                file.write(DUMP)
            self.assertEqual(count_instructions.read_dump(path, allocators), ("row/mix/20480", 1234, 6))


if __name__ == "__main__":
    unittest.main()
