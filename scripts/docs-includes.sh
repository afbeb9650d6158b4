#!/usr/bin/env bash
# The architecture page's picture of the floors (docs/architecture-layers.png):
# the includes between the folders and board's rooms, read from the tree by
# cmake/check_include_floors.cmake and laid out by Graphviz's dot. Needs
# neither a build nor Wine; a tree whose includes break the floors is not
# drawn.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if ! command -v dot >/dev/null; then
  echo "docs-includes: needs Graphviz's dot (Debian: apt-get install graphviz, which scripts/setup.sh does)" >&2
  exit 1
fi
graph=$(mktemp)
trap 'rm -f "$graph"' EXIT
cmake -DROOT="$root" -DDOT="$graph" -P cmake/check_include_floors.cmake >/dev/null
dot -Tpng "$graph" -o docs/architecture-layers.png
echo "docs-includes: docs/architecture-layers.png"
