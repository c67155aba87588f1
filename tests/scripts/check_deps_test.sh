#!/usr/bin/env bash
# scripts/check-deps passes with the install list as it is and, with one
# package taken off the list (libopencv-dev, whose OpenCVConfig.cmake the
# configure reads), fails naming that package.
#   check_deps_test.sh <source folder> <scratch folder>
set -euo pipefail
source_dir=$1 scratch=$2
mkdir -p "$scratch"
export VELOTONE_DEPS_BUILD_DIR="$scratch/build"

"$source_dir/scripts/check-deps"

lacking="$scratch/install-deps-lacking"
sed 's/ libopencv-dev\b//' "$source_dir/scripts/install-deps" >"$lacking"
chmod +x "$lacking"
if "$lacking" --list | grep -qx libopencv-dev; then
  echo "the test could not take libopencv-dev off the list" >&2
  exit 1
fi
if "$source_dir/scripts/check-deps" "$lacking" 2>"$scratch/report"; then
  echo "check-deps passed a list without libopencv-dev" >&2
  exit 1
fi
cat "$scratch/report"
grep -q "(OpenCV_DIR), which libopencv-dev owns" "$scratch/report"
