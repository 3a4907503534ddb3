#!/usr/bin/env python3
"""The page's texts: each id of translations/page-texts.tsv with its context and Japanese source,
and every context's English translations from the translation file of the windows, written as
a script the page loads. Fails, writing nothing, when an id names a text the translations lack
(or have left unfinished), or when the page's files name an id the table lacks.
usage: texts.py TS IDS OUT PAGE_FILE..."""
import json
import re
import sys
import xml.etree.ElementTree as ET

# How the page names a text: t('id') in its script, data-text="id" in its markup; and the
# kinds of text the script keeps in lists of ids ('board.blue', ...).
USES = [re.compile(r"\bt\('([a-z0-9.-]+)'\)"), re.compile(r'data-text="([^"]+)"'),
        re.compile(r"'((?:about|board|conditions|files|game|graph|help|layout|recording|speed|spoken|start)\.[a-z0-9-]+)'")]


def main(ts_path: str, ids_path: str, out_path: str, page_files: list[str]) -> int:
    root = ET.parse(ts_path).getroot()
    english: dict[str, dict[str, str]] = {}
    for context in root.iter("context"):
        name = context.findtext("name")
        table = english.setdefault(name, {})
        for message in context.iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            if source is None or translation is None:
                continue
            if translation.get("type") in ("unfinished", "obsolete", "vanished"):
                continue
            table[source] = translation.text or ""

    errors = []
    texts: dict[str, dict[str, str]] = {}
    with open(ids_path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 3:
                errors.append(f"{ids_path}:{number}: not an id, a context and a source")
                continue
            text_id, context, source = fields
            source = source.replace("\\n", "\n")
            if source not in english.get(context, {}):
                errors.append(f"{ids_path}:{number}: {text_id}: no finished translation of "
                              f"{source!r} in {context}")
            texts[text_id] = {"context": context, "source": source}
    for page_file in page_files:
        with open(page_file, encoding="utf-8") as page:
            for number, line in enumerate(page, 1):
                for use in USES:
                    for text_id in use.findall(line):
                        if text_id not in texts:
                            errors.append(f"{page_file}:{number}: the text {text_id} is not in "
                                          f"{ids_path}")
    if errors:
        for error in errors:
            print(error, file=sys.stderr)
        return 1

    with open(out_path, "w", encoding="utf-8") as out:
        out.write("// Generated from translations/page-texts.tsv and translations/pokopoko_en.ts:\n"
                  "// each text's id -> its context and Japanese source; context -> Japanese -> English.\n")
        out.write("export const texts = ")
        json.dump(texts, out, ensure_ascii=False, indent=0, sort_keys=True)
        out.write(";\nexport const english = ")
        json.dump(english, out, ensure_ascii=False, indent=0, sort_keys=True)
        out.write(";\n")
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]))
