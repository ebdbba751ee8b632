#!/usr/bin/env bash
# An example Slurm job array over a sweep manifest (see scripts/sweep): task
# k runs the k-th instance line of the manifest, with as many parallel runs
# as the task has CPUs and a total budget a minute below the task's time
# limit, so that Slurm's SIGTERM at the limit is rarely needed (and, when it
# comes, stops the instance in order). Adapt the #SBATCH lines, then:
#
#   sbatch --array=1-$(grep -cv '^\s*\(#\|$\)' manifest.txt) scripts/slurm-array.sh manifest.txt
#
# Results go where scripts/sweep puts them (SWEEP_DIR, default the manifest's
# name with .sweep), one NNN-REGION-N-FLAG directory with start.json per task;
# a table of them: jq -r '[.region, .n, .flag, .best, .mean, .worst] | @csv' */start.json
#SBATCH --job-name=polycover
#SBATCH --time=01:00:00
#SBATCH --cpus-per-task=4
#SBATCH --output=polycover-%A_%a.out
set -euo pipefail
manifest="$1"
root="${POLYCOVER_ROOT:-$(cd "$(dirname "$(realpath "$0")")/.." && pwd)}"
polycover="${POLYCOVER:-$root/build/src/polycover}"
data_dir="${DATA_DIR:-$root/data}"
sweep_dir="${SWEEP_DIR:-${manifest%.*}.sweep}"
budget="${TOTAL_TIME:-3540}"
task="${SLURM_ARRAY_TASK_ID:?run this as a Slurm array task}"

line="$(awk -v k="$task" '!/^[[:space:]]*(#|$)/ && ++n == k' "$manifest")"
[[ -n "$line" ]] || { echo "no instance $task in $manifest" >&2; exit 2; }
read -r -a fields <<<"$line"
dir="$sweep_dir/$(printf '%03d' "$task")-${fields[0]}-${fields[1]}-${fields[2]}"
mkdir -p "$dir"
# The manifest's own options come last, so they win over these defaults.
exec "$polycover" "${fields[@]:0:3}" --jobs "${SLURM_CPUS_PER_TASK:-1}" --total-time "$budget" "${fields[@]:3}" \
    --data-dir "$data_dir" --results-dir "$dir/results" --json "$dir/start.json" --quiet >"$dir/console.txt" 2>&1
