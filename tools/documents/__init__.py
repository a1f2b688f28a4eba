"""The documents: the one writer of their generated blocks, and the check of them and of the prose."""
