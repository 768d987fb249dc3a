# Sourced by applyspeed.sh and planspeed.sh: the tree they rename and how they time and sum up.

# prepare_rename_bench WORK: WORK made and its tree of $files files in it (as make_rename_tree
# makes it), renamefloor built there, and work, tree, floor, build and folders set; $here is the
# benchmark's folder.
prepare_rename_bench() {
  build=${BUILD:-$here/../build/default}
  mkdir -p "$1"
  work=$(cd "$1" && pwd)
  tree=$work/tree
  floor=$work/renamefloor
  cc -O2 -o "$floor" "$here/renamefloor.c"
  rm -rf "$tree" "$work/state"
  make_rename_tree "$tree" "$files"
  folders=("$tree"/*/)
  folders=("${folders[@]%/}")
  export LC_ALL=C
}

# make_rename_tree TREE FILES: FILES files in folders of 1,000, each name holding a ':' that
# Windows refuses, so that a plan for Windows renames every one.
make_rename_tree() {
  python3 - "$1" "$2" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    folder = os.path.join(root, "folder %03d" % (i // 1000))
    if i % 1000 == 0:
        os.makedirs(folder)
    open(os.path.join(folder, "report %06d: final version.txt" % i), "w").close()
PY
}

seconds() { # COMMAND...: runs it, its output to /dev/null, and prints the seconds it took
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>"$work/last.err" || { local status=$?; [[ $status == 1 ]] || { cat "$work/last.err" >&2; exit 1; }; }
  echo "$EPOCHREALTIME - $start" | bc -l
}

median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
