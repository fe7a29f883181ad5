#!/usr/bin/env bash
# What every build and test needs.
set -euo pipefail
exec "$(dirname "$0")/../install-missing" \
  cmake ninja-build g++ pkg-config \
  googletest libgtest-dev libbenchmark-dev \
  libvterm-dev screen tmux
