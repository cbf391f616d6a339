#!/bin/sh
# Runs the four benchmarks as bench/README.md reports them: Release build,
# pinned to one core, each benchmark repeated with its repetitions interleaved
# at random, medians. Usage: bench/run_benchmarks.sh [core] [build folder]
# (defaults: core 2, build). Each run's output goes to <build>/bench-<name>.txt;
# a benchmark whose pictures are wrong stops the script with its exit status.
set -eu
core=${1:-2}
build=${2:-build}
common="--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true"
run() {
  name=$1
  shift
  echo "== $name (core $core, $(date -u '+%H:%M UTC'), load $(cut -d' ' -f1-3 /proc/loadavg))"
  taskset -c "$core" "$build/bin/$name" $common "$@" >"$build/bench-$name.txt"
}
run blit_bench --benchmark_min_time=0.1
run transform_bench --benchmark_min_time=0.2
run frame_step_bench --benchmark_min_time=0.3
run render8bit_bench --benchmark_min_time=0.3
