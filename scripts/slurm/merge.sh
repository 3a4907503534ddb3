#!/usr/bin/env bash
# The merge step of a sharded pokosim batch, run once every shard task has ended:
#   sbatch --dependency=afterok:ARRAY-JOB-ID scripts/slurm/merge.sh DIR [--summary]
# Writes DIR/merged.csv, the bytes the batch prints unsharded; pokosim merge refuses a missing,
# doubled, truncated or changed shard. A merge that fails leaves no merged.csv at all, not even
# an older one that would look current. POKOSIM names the program (default: pokosim on the
# PATH).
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
rm -f -- "$dir/merged.csv"
if [ ${#shards[@]} -eq 0 ]; then
    echo "merge.sh: no shard-*.csv in $dir" >&2
    exit 2
fi
part="$dir/.merged.csv.part"
trap 'rm -f -- "$part"' EXIT
# "--": the folder's name may start with '-'.
"${POKOSIM:-pokosim}" merge "$@" -- "${shards[@]}" >"$part"
mv -- "$part" "$dir/merged.csv"
