# One world, two futures from day 500: as it ran, and with the red turtles made peaceful and
# barren there. The chart of docs/python.md, drawn into the PNG named on the command line.
import sys

import matplotlib.pyplot as plt
from matplotlib.lines import Line2D

import pokopoko

w = pokopoko.World(seed=6)
original = w.run(1500)               # days 0..1500
w.rewind(500)                        # back to day 500: days 501..1500 are forgotten
w.set_conditions(red=(0, 0, 0, 0))   # no fighting, no flocking, no moving, no eggs
branch = w.run(1000)                 # days 500..1500 once more, another future

# Up to day 500 the two are one run: the branch's first row is the original's row 500.
assert branch.iloc[0].equals(original.iloc[500])

fig, ax = plt.subplots(figsize=(6.6, 3.4), dpi=80)
kinds = [("blue", "#0097a7"), ("red", "#d84343"), ("yellow", "#c9a400")]
for kind, colour in kinds:
    ax.plot(original["day"][:501], original[kind][:501], color=colour, linewidth=1)
    ax.plot(original["day"][500:], original[kind][500:], color=colour, linewidth=1,
            linestyle=":")
    ax.plot(branch["day"], branch[kind], color=colour, linewidth=1.6)
ax.axvline(500, color="#777777", linewidth=0.8)
ax.annotate("rewind(500)", xy=(500, 450), xytext=(510, 450), fontsize=8, va="top")
ax.set_xlabel("day")
ax.set_ylabel("turtles of the kind")
ax.set_xlim(0, 1500)
ax.set_title("seed 6: the future as it ran (dotted) and the branch from day 500", fontsize=10)
handles = [Line2D([], [], color=colour, label=kind) for kind, colour in kinds] + [
    Line2D([], [], color="#444444", linestyle=":", label="as it ran"),
    Line2D([], [], color="#444444", linewidth=1.6, label="branch")]
ax.legend(handles=handles, loc="upper left", bbox_to_anchor=(1.01, 1), fontsize=8)
fig.tight_layout()
fig.savefig(sys.argv[1] if len(sys.argv) > 1 else "branch.png")
