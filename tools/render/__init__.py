"""Rendering: functions from the committed results to Markdown; they read and write no document."""
