"""What the logs of a compare-parser run say, as the JSON files tools/render/parser_report.py reads:
the text the row crashed on in the agreement run, the fuzzer's summary with what stopped it and a
crash of the user's row, whether the ThreadSanitizer run reached the row."""

import glob
import json
import os
import re


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        return file.read()


def escaped(data):
    """Bytes as the report shows a text: printable ASCII as it is, every other byte as \\xNN."""
    return "".join(chr(b) if 0x20 <= b < 0x7F and b != 0x5C else "\\x%02x" % b for b in data)


def agreement_crash(log, status):
    """The text the row crashed on, from the agreement program's last words, and the signal."""
    found = re.search(r"the row crashed on the text \"(.*)\"", log)
    text = found.group(1) if found else "?"
    return {"stage": "the agreement run, signal %d" % (status - 128), "text": text,
            "bytes": len(re.sub(r"\\x[0-9a-f]{2}", "_", text)) if found else "?", "summary": log[-1500:]}


def fuzz_outcome(run, status, seconds, source, function, crashed):
    """(summary, crash): the fuzzer's summary with the planned seconds, its exit status and, when it
    stopped, what stopped it; crash, for fuzz.json's neighbour crash.json, when the user's row
    crashed (None otherwise, and when the agreement run's crash stands and no frame is the user's).
    """
    summary_path = os.path.join(run, "summary.json")
    summary = {}
    if os.path.exists(summary_path):
        with open(summary_path) as file:
            summary = json.load(file)
    summary["planned_seconds"] = int(seconds)
    summary["status"] = status
    log = read_text(os.path.join(run, "fuzz.log"))
    frames = re.findall(r"^\s*#\d+ 0x[0-9a-f]+ in (.*)$", log, re.M)
    mine = [f for f in frames if source in f]
    # UndefinedBehaviorSanitizer names the place alone: FILE:LINE:COLUMN: runtime error: WHAT.
    mine += [m.group(0) for m in re.finditer(r"^" + re.escape(source) + r":\d+:\d+: runtime error: .*$", log, re.M)]
    artifacts = sorted(glob.glob(os.path.join(run, "crash-*")) + glob.glob(os.path.join(run, "timeout-*")) +
                       glob.glob(os.path.join(run, "oom-*")))
    crash = None
    if status != 0:
        other = re.search(r"field_fuzzer: (\S+) (differs from|threw)", log)
        kind = os.path.basename(artifacts[0]).split("-")[0] if artifacts else "an error"
        if mine or (other and other.group(1) == function):
            data = b""
            if artifacts:
                with open(artifacts[0], "rb") as file:
                    data = file.read()
            start = min([i for i in (log.find("ERROR: "), log.find(source + ":")) if i >= 0] or [-1])
            if not crashed or mine:
                crash = {"stage": "the field fuzzer (%s)" % kind, "text": escaped(data[:400]), "bytes": len(data),
                         "frame": mine[0] if mine else "",
                         "summary": log[start:start + 2500] if start >= 0 else log[-2500:]}
            summary["stopped"] = "%s crashed on an input (%s)" % (function, kind)
        elif other:
            summary["stopped"] = "another row, %s, differs from the reference (a fault of the project: see %s)" % (
                other.group(1), os.path.join(run, "fuzz.log"))
        else:
            summary["stopped"] = "%s, not in %s (see %s)" % (kind, function, os.path.join(run, "fuzz.log"))
    return summary, crash


def tsan_outcome(status, texts, log, function):
    """The ThreadSanitizer run: its status, whether the row ran (the threaded run leaves out a row
    that differs on the tape) and, when it failed, the first report or the log's end."""
    start = log.find("WARNING: ThreadSanitizer")
    ran = re.search(r"^" + re.escape(function) + r"/\S*threads:\d+", log, re.M) is not None or start >= 0
    first = log[start:log.find("==================", start)] if start >= 0 else log[-3000:]
    return {"status": status, "texts": texts, "ran": ran, "first_report": first if status else ""}
