"""Measuring: programs that run the project's code and write a committed results file."""
