#!/usr/bin/env bash
# scripts/check-layers passes on the tree as it is; on a small tree of its
# own it names, file:line with both folders, an include that runs up the
# order, includes between two folders of one layer, each pair of folders
# that include each other and a folder the order does not list; it passes
# once those are gone.
#   check_layers_test.sh <source folder> <scratch folder>
set -euo pipefail
source_dir=$1 scratch=$2

"$source_dir/scripts/check-layers"

tree="$scratch/tree"
rm -rf "$tree"
mkdir -p "$tree/scripts" "$tree/src/low" "$tree/src/mid/sub" "$tree/src/side" "$tree/src/high" "$tree/src/extra"
cp "$source_dir/scripts/check-layers" "$tree/scripts/"
printf '%s\n' '# lowest first' 'src/low' 'src/mid src/side   # one layer' 'src/high' >"$tree/scripts/layers.txt"
printf '#include "high/top.h"\n' >"$tree/src/low/base.h"
printf '#include <vector>\n#include "low/base.h"\n#include "side/aside.h"\n' >"$tree/src/mid/middle.h"
printf '#include "mid/middle.h"\n#include "../low/base.h"\n#include "generated/table.h"\n' >"$tree/src/mid/sub/part.cpp"
printf '#pragma once\n#include "mid/middle.h"\n' >"$tree/src/side/aside.h"
printf '#include "low/base.h"\n#include "mid/sub/part.cpp"\n#include "side/aside.h"\n' >"$tree/src/high/top.h"
printf '#include "low/base.h"\n' >"$tree/src/extra/stray.h"

if "$tree/scripts/check-layers" >"$scratch/report" 2>"$scratch/summary"; then
  echo "check-layers passed a tree with includes against its order" >&2
  exit 1
fi
cat >"$scratch/expected" <<'END'
src/low/base.h:1: src/low includes src/high, which is on a higher layer
src/mid/middle.h:3: src/mid includes src/side, which is on its own layer
src/side/aside.h:2: src/side includes src/mid, which is on its own layer
src/extra: not in scripts/layers.txt
src/high and src/low include each other
src/mid and src/side include each other
END
diff -u "$scratch/expected" "$scratch/report"
grep -q "check-layers: 6 fault(s) against the layer order" "$scratch/summary"

rm -r "$tree/src/extra"
printf '#pragma once\n' | tee "$tree/src/low/base.h" >"$tree/src/side/aside.h"
printf '#include "low/base.h"\n' >"$tree/src/mid/middle.h"
"$tree/scripts/check-layers"
