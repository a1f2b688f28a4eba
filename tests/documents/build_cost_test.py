"""The build-cost measurement's parts that need no compiler, on fixtures: the build's compile
commands, the library headers read from a -H trace, the defines a headers-alone unit keeps, a
technique's figures from its units' and the multiples of the baseline."""

import json
import os
import tempfile
import textwrap
import unittest

from tools.measure import measure_build_cost as cost


def compiles(seconds, peak):
    return {"seconds": seconds, "peak_kib": peak}


class CompileCommands(unittest.TestCase):
    def test_database_without_dependency_flags_and_units_by_source(self):
        with tempfile.TemporaryDirectory() as build:
            source = os.path.join(cost.ROOT, "bench", "companion", "techniques", "hand_written", "hand_written.cpp")
            entries = [
                {"directory": build, "file": source,
                 "command": f"/usr/bin/c++ -O2 -MD -MT a.o -MF a.o.d -o a.o -c {source}"},
                {"directory": build, "file": "other.cpp", "arguments": ["c++", "-MMD", "-c", "other.cpp"]},
            ]
            with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as file:
                json.dump(entries, file)
            database = cost.compile_database(build)
            self.assertEqual(database[0]["arguments"], ["/usr/bin/c++", "-O2", "-o", "a.o", "-c", source])
            self.assertEqual(database[1]["file"], os.path.realpath(os.path.join(build, "other.cpp")))
            self.assertEqual(database[1]["arguments"], ["c++", "-c", "other.cpp"])

            path = os.path.relpath(source, cost.ROOT)
            units = cost.units_of_build(database, [path], build)
            self.assertEqual((units[0]["source"], units[0]["file"]), (path, source))
            with self.assertRaises(SystemExit):
                cost.units_of_build(database, ["bench/companion/techniques/none.cpp"], build)

            self.assertEqual(cost.flags_of(database[0]["arguments"], source), ["-O2"])
            self.assertEqual(cost.with_output(database[0]["arguments"], build, source, "h.cpp", "h.o"),
                             ["/usr/bin/c++", "-O2", "-o", "h.o", "-c", "h.cpp"])


class LibraryHeaders(unittest.TestCase):
    def test_headers_a_project_file_includes_from_outside_it(self):
        root = "/repo"
        unit = "/repo/bench/row.cpp"
        # The unit's own header brings in Boost, which brings in more of itself; the fetched
        # headers under the repository's build folder count as outside it; a second include of
        # a header is listed once.
        trace = textwrap.dedent("""\
            . /repo/bench/row.hpp
            .. /usr/include/boost/spirit/qi.hpp
            ... /usr/include/boost/config.hpp
            .. /usr/include/c++/12/string
            . /repo/build/third_party/ctre/usr/include/ctre.hpp
            .. /repo/build/third_party/ctre/usr/include/ctre/literals.hpp
            . /usr/include/c++/12/string
            Multiple include guards may be useful for:
            /usr/include/boost/config.hpp
            """).splitlines()
        dirs = ["/repo/build/third_party/ctre/usr/include", "/usr/include/c++/12", "/usr/include"]
        found = cost.headers_of_trace(trace, unit, "/repo/build", dirs, ["/repo/build/third_party/ctre/usr/include"],
                                      root=root)
        self.assertEqual(found, ["boost/spirit/qi.hpp", "string", "ctre.hpp"])

    def test_defines_before_the_code_only(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "unit.cpp")
            with open(path, "w", encoding="utf-8") as file:
                file.write(textwrap.dedent("""\
                    /* A comment
                       #define NOT_THIS */
                    // #define NOR_THIS
                    #define BOOST_SPIRIT_X3_UNICODE
                    #include <boost/spirit/home/x3.hpp>
                    #  define ALSO 1

                    namespace row {
                    #define TOO_LATE
                    }
                    """))
            self.assertEqual(cost.leading_defines(path), ["#define BOOST_SPIRIT_X3_UNICODE", "#  define ALSO 1"])
            unit = {"file": os.path.join(cost.ROOT, "bench", "unit.cpp")}
            self.assertEqual(cost.headers_unit_text(unit, ["a.hpp"], ["#define X"]).splitlines()[1:],
                             ["#define X", "#include <a.hpp>"])


class Figures(unittest.TestCase):
    def test_a_group_adds_its_units_round_by_round(self):
        # Two units, three rounds: the seconds of a round add up, the peak is the larger unit's.
        first = dict(compiles([1.0, 2.0, 1.5], [1024, 2048, 1024]), text_bytes=100,
                     headers_alone=compiles([0.5, 0.5, 0.5], [512, 512, 512]))
        second = dict(compiles([3.0, 1.0, 2.0], [3072, 1024, 1024]), text_bytes=50,
                      headers_alone=compiles([0.25, 1.0, 0.25], [1024, 1024, 1024]))
        figures = cost.group_figures([first, second], 3)
        self.assertEqual(figures["compile_seconds"], {"median": 3.5, "min": 3.0, "max": 4.0})
        self.assertEqual(figures["peak_mib"], 2.0)  # the median of 3072, 2048, 1024 KiB
        self.assertEqual(figures["text_bytes"], 150)
        self.assertEqual(figures["headers_alone_seconds"], {"median": 0.75, "min": 0.75, "max": 1.5})
        self.assertEqual(figures["headers_alone_peak_mib"], 1.0)
        self.assertAlmostEqual(figures["headers_share"], 0.75 / 3.5)

    def test_multiples_of_the_baseline(self):
        def entry(name, seconds, peak, text, headers):
            return {"name": name, "figures": {"g++": {
                "compile_seconds": {"median": seconds}, "peak_mib": peak, "text_bytes": text,
                "headers_alone_seconds": {"median": headers}}}}

        entries = [entry("hand_written", 2.0, 100.0, 0, 1.0), entry("spirit", 10.0, 250.0, 400, 8.0)]
        cost.add_times_baseline(entries, "hand_written")
        self.assertEqual(entries[1]["figures"]["g++"]["times_baseline"],
                         {"compile_seconds": 5.0, "peak_mib": 2.5, "text_bytes": None, "headers_alone_seconds": 8.0})
        cost.add_times_baseline(entries, "absent")
        self.assertIsNone(entries[1]["figures"]["g++"]["times_baseline"])

    def test_units_of_several_groups_once_and_floats_rounded(self):
        groups = [{"units": ["a.cpp", "b.cpp"]}, {"units": ["b.cpp", "c.cpp"]}]
        self.assertEqual(cost.unit_sources(groups), ["a.cpp", "b.cpp", "c.cpp"])
        self.assertEqual(cost.round_floats({"x": [0.123456, 123456.78], "n": 3}), {"x": [0.1235, 123456.8], "n": 3})


if __name__ == "__main__":
    unittest.main()
