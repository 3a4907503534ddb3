#!/usr/bin/env bash
# One shard of a pokosim batch, as a task of a Slurm job array:
#   sbatch --array=0-(N-1) scripts/slurm/shard.sh DIR N POKOSIM-OPTIONS...
# Task I runs pokosim --shard I/N with the options and writes DIR/shard-I.csv; merge.sh puts
# the shards together. The options must include --seed. POKOSIM names the program (default:
# pokosim on the PATH).
#SBATCH --job-name=pokosim-shard
#SBATCH --ntasks=1
#SBATCH --output=%x-%A_%a.log
set -euo pipefail

if [ $# -lt 2 ] || [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
    echo "usage: sbatch --array=0-(N-1) $0 DIR N POKOSIM-OPTIONS..." >&2
    exit 2
fi
dir=$1
shards=$2
shift 2
mkdir -p -- "$dir"
task=$SLURM_ARRAY_TASK_ID
# The shard appears whole or not at all: a task that fails or is cut off leaves no file to
# merge, neither its part nor the shard of an earlier batch.
rm -f -- "$dir/shard-$task.csv"
part="$dir/.shard-$task.csv.part"
trap 'rm -f -- "$part"' EXIT
"${POKOSIM:-pokosim}" --shard "$task/$shards" --jobs "${SLURM_CPUS_PER_TASK:-1}" "$@" >"$part"
mv -- "$part" "$dir/shard-$task.csv"
