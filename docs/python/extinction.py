# How often each kind dies out as the red turtles grow more aggressive: the chart of
# docs/python.md, drawn into the PNG named on the command line.
import sys

import matplotlib.pyplot as plt

import pokopoko

# 11 values of red.at, 20 runs of 2000 days each: 220 runs spread over the cores.
runs, combinations = pokopoko.batch(
    sweep={"red.at": range(0, 101, 10)}, runs=20, days=2000, seed=1, summary=True)

# The same fractions from the per-run table: a kind died out where its *_died day is given.
by_value = runs.groupby("red.at")[["blue_died", "red_died", "yellow_died"]]
assert (by_value.count().to_numpy() / 20 == combinations[
    ["blue_died", "red_died", "yellow_died"]].to_numpy()).all()

fig, ax = plt.subplots(figsize=(6.6, 3.4), dpi=80)
for kind, colour in [("blue", "#0097a7"), ("red", "#d84343"), ("yellow", "#c9a400")]:
    ax.plot(combinations["red.at"], combinations[f"{kind}_died"], marker="o", color=colour,
            label=kind)
ax.set_xlabel("aggressiveness of the red kind (red.at)")
ax.set_ylabel("runs in which it dies out")
ax.set_ylim(-0.05, 1.05)
ax.set_title("20 runs of 2000 days for each value, seeds 1..220", fontsize=10)
ax.legend(title="kind", loc="upper left", bbox_to_anchor=(1.01, 1))
fig.tight_layout()
fig.savefig(sys.argv[1] if len(sys.argv) > 1 else "extinction.png")
