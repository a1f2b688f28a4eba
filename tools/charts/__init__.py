"""Charts of the committed results (matplotlib)."""
