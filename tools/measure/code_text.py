"""What of a source file can move a figure: its text with the comments and blank lines taken out.
Two versions of a file that differ only in those build and run the same, so a change to them does
not void the results measured from the other. Anything this cannot read is compared whole."""

import os
import re

C_LIKE = (".cpp", ".hpp", ".h", ".cc", ".cxx", ".hxx", ".ipp", ".inl", ".c")
HASH_COMMENTS = (".py", ".sh", ".cmake", ".txt", ".dict")


def _c_like(text):
    """C and C++ without comments; string and character literals (raw strings too) kept whole."""
    out = []
    index, length = 0, len(text)
    while index < length:
        char = text[index]
        if text.startswith("//", index):
            end = text.find("\n", index)
            index = length if end < 0 else end
        elif text.startswith("/*", index):
            end = text.find("*/", index + 2)
            index = length if end < 0 else end + 2
            out.append(" ")
        elif char == "R" and text.startswith('R"', index) and not (index and (text[index - 1].isalnum()
                                                                            or text[index - 1] == "_")):
            opening = text.find("(", index + 2)
            delimiter = text[index + 2:opening] if opening >= 0 else ""
            end = text.find(")" + delimiter + '"', opening + 1) if opening >= 0 else -1
            stop = length if end < 0 else end + len(delimiter) + 2
            out.append(text[index:stop])
            index = stop
        elif char in "\"'":
            stop = index + 1
            while stop < length and text[stop] != char and text[stop] != "\n":
                stop += 2 if text[stop] == "\\" else 1
            out.append(text[index:stop + 1])
            index = stop + 1
        else:
            out.append(char)
            index += 1
    return "".join(out)


def _hash_comments(text):
    """Shell, Python, CMake and list files without their comment lines and trailing comments; the
    first line kept when it names the interpreter. A '#' inside quotes is kept."""
    lines = text.split("\n")
    kept = []
    for number, line in enumerate(lines):
        if number == 0 and line.startswith("#!"):
            kept.append(line)
            continue
        quote = None
        for index, char in enumerate(line):
            if quote:
                if char == quote:
                    quote = None
            elif char in "\"'":
                quote = char
            elif char == "#" and (index == 0 or line[index - 1] in " \t"):
                line = line[:index]
                break
        kept.append(line)
    return "\n".join(kept)


def code_text(path, text):
    """The lines of `text` (the file at `path`) that can move a figure, each stripped of the
    white space at its ends where the language lets it be (not Python's indentation)."""
    name = os.path.basename(path)
    extension = os.path.splitext(name)[1]
    if extension in C_LIKE:
        text = _c_like(text)
    elif extension in HASH_COMMENTS or name == "CMakeLists.txt":
        text = _hash_comments(text)
    keep_indent = extension == ".py"
    lines = [line.rstrip() if keep_indent else line.strip() for line in text.split("\n")]
    return "\n".join(line for line in lines if line.strip())
