"""The project's Python tools, one package: run each from the repository's root as a module,
python3 -m tools.PART.NAME (tools.documents.write_documents, tools.measure.results_provenance, ...)."""
