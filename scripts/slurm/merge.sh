#!/usr/bin/env bash
# The merge step of a sharded pokosim batch, run once every shard task has ended:
#   sbatch --dependency=afterok:ARRAY-JOB-ID scripts/slurm/merge.sh DIR [--summary]
# Writes DIR/merged.csv, the bytes the batch prints unsharded; pokosim merge refuses a missing,
# doubled or truncated shard. POKOSIM names the program (default: pokosim on the PATH).
#SBATCH --job-name=pokosim-merge
#SBATCH --ntasks=1
#SBATCH --output=%x-%j.log
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: sbatch --dependency=afterok:JOB $0 DIR [--summary]" >&2
    exit 2
fi
dir=$1
shift
shopt -s nullglob
shards=("$dir"/shard-*.csv)
if [ ${#shards[@]} -eq 0 ]; then
    echo "merge.sh: no shard-*.csv in $dir" >&2
    exit 2
fi
"${POKOSIM:-pokosim}" merge "$@" "${shards[@]}" >"$dir/.merged.csv.part"
mv "$dir/.merged.csv.part" "$dir/merged.csv"
