"""The maintainers' page's table of continuous integration's steps and their wall times, from
docs/results/ci_times.json (scripts/measure-ci.sh: .ci/run in a fresh clone, pinned to a few CPUs)."""

import textwrap

from tools.render.number_formats import fixed


def minutes(seconds):
    return fixed(seconds / 60, 1)


def table(times):
    lines = ["| Step | Wall s | Minutes |", "|---|---:|---:|"]
    for step in times["steps"]:
        lines.append(f"| `{step['name']}` | {step['seconds']} | {minutes(step['seconds'])} |")
    lines.append(f"| all | {times['seconds']} | {minutes(times['seconds'])} |")
    load = times.get("load_average_before")
    note = (f"`.ci/run` from a fresh clone of commit `{times['code_commit'][:12]}`, "
            f"{times['date']}, pinned to {times['cpus']} CPUs of \"{times['processor']}\"; the one-minute "
            f"load average was {'?' if load is None else fixed(load, 1)} when it began. Other work shared "
            f"the machine and its cores, so each time is a bound from above.")
    if times.get("uncommitted_changes"):
        note += " The clone had uncommitted changes."
    if times.get("note"):
        note += " " + times["note"]
    return "\n".join(lines) + "\n\n" + textwrap.fill(note, width=99, break_long_words=False,
                                                      break_on_hyphens=False)
