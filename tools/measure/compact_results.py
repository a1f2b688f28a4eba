"""The committed form of a results file's figures. Here the file is left as it was written."""


def compact_file(path):
    """Rewrites the results file at `path` in its committed form (here: as it is)."""
    return path
