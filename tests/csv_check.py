#!/usr/bin/python3
"""Reads each file named as a CSV table, as a researcher's tools would: Python's csv module and
pandas with no options. Each must be one table: one header, no blank line, every row as many
fields as the header. Prints what is wrong with each file that fails; exit status 1 if any."""
import csv
import sys

import pandas as pd

failed = False
for name in sys.argv[1:]:
    with open(name, newline="") as f:
        rows = list(csv.reader(f))
    faults = []
    if len(rows) < 2:
        faults.append("fewer than a header and one row")
    else:
        header = rows[0]
        if any(not field or field[0].isdigit() or field[0] == "-" for field in header):
            faults.append("the first line is no header: %r" % header)
        for number, row in enumerate(rows[1:], start=2):
            if not row:
                faults.append("line %d is blank" % number)
            elif row == header:
                faults.append("line %d repeats the header" % number)
            elif len(row) != len(header):
                faults.append("line %d has %d fields, the header %d" % (number, len(row), len(header)))
        try:
            frame = pd.read_csv(name)
            if list(frame.columns) != header or frame.shape != (len(rows) - 1, len(header)):
                faults.append("pandas reads %r with columns %r" % (frame.shape, list(frame.columns)))
        except Exception as error:  # pandas' parser errors have no common base worth naming
            faults.append("pandas: %s" % error)
    for fault in faults[:3]:
        print("%s: %s" % (name, fault))
    failed = failed or bool(faults)
sys.exit(1 if failed else 0)
