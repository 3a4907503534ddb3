#!/usr/bin/env python3
"""The page's texts from the translation file of the windows: every context's source texts
(Japanese) and their English translations, written as a script the page loads."""
import json
import sys
import xml.etree.ElementTree as ET


def main(ts_path: str, out_path: str) -> int:
    root = ET.parse(ts_path).getroot()
    texts: dict[str, dict[str, str]] = {}
    for context in root.iter("context"):
        name = context.findtext("name")
        table = texts.setdefault(name, {})
        for message in context.iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            if source is None or translation is None:
                continue
            if translation.get("type") in ("unfinished", "obsolete", "vanished"):
                continue
            table[source] = translation.text or ""
    with open(out_path, "w", encoding="utf-8") as out:
        out.write("// Generated from translations/pokopoko_en.ts: context -> Japanese -> English.\n")
        out.write("export const english = ")
        json.dump(texts, out, ensure_ascii=False, indent=0, sort_keys=True)
        out.write(";\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
