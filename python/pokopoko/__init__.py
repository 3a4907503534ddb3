"""The turtle world of pokopoko for scripts and notebooks, with pokosim's numbers.

World(seed=..., random=30) makes a world as pokosim does; world.step(), world.run(days) and
world.grids() follow it day by day, world.rewind(day) takes it back to a day of its past and
world.set_conditions(...) branches it there; batch(runs=..., sweep=...) runs pokosim's
batches on threads and returns their tables as pandas data frames. See help(World) and
help(batch).
"""

from pokopoko._pokopoko import World, __version__, batch

__all__ = ["World", "batch", "__version__"]
