#!/usr/bin/env bash
# The built VS Code extension package from outside, with the tools its users
# have: @vscode/vsce lists what the package holds, and code-server installs
# the .vsix and then lists the extension by its id. Both come from the npm
# registry into .cache/vscode-tools (kept between runs); an unreachable
# registry fails the check, it is never skipped.
#   check_vscode_package.sh <extension source folder> <folder with the .vsix and .json>
set -euo pipefail
source_folder=$1
package_folder=$2
root=$(cd "$(dirname "$0")/../../.." && pwd)
tools="$root/.cache/vscode-tools"
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$tools"
for tool in vsce code-server; do
  if [[ ! -x "$tools/node_modules/.bin/$tool" ]]; then
    package=$([[ $tool == vsce ]] && echo @vscode/vsce || echo code-server)
    (cd "$tools" && npm install --silent --no-audit --no-fund --prefix "$tools" "$package") ||
      fail "npm could not install $package (is the registry reachable?)"
  fi
done

vsix="$package_folder/shapewright-vscode.vsix"
[[ -s "$vsix" && -s "$package_folder/shapewright-vscode.json" ]] || fail "no package in $package_folder"

# What vsce would pack is what the package holds.
listed=$(cd "$source_folder" && "$tools/node_modules/.bin/vsce" ls | sort)
held=$(python3 -c 'import sys, zipfile
names = zipfile.ZipFile(sys.argv[1]).namelist()
print("\n".join(sorted(n[len("extension/"):] for n in names if n.startswith("extension/"))))' "$vsix")
[[ "$listed" == "$held" ]] || fail "vsce lists '$listed' but the package holds '$held'"

# The metadata the editor checks matches the package.
python3 - "$package_folder" <<'PY' || fail "the metadata does not match the package"
import hashlib, json, os, sys
folder = sys.argv[1]
meta = json.load(open(os.path.join(folder, "shapewright-vscode.json")))
data = open(os.path.join(folder, "shapewright-vscode.vsix"), "rb").read()
assert meta["extensionId"] == "quorvel.shapewright-integration", meta
assert meta["packageSize"] == len(data) and meta["sha256"] == hashlib.sha256(data).hexdigest(), meta
PY

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
server=("$tools/node_modules/.bin/code-server" --extensions-dir "$scratch/extensions" --user-data-dir "$scratch/data")
"${server[@]}" --install-extension "$vsix" > "$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; fail "code-server refused the package"; }
"${server[@]}" --list-extensions > "$scratch/list.log" 2>&1 || { cat "$scratch/list.log"; fail "code-server could not list extensions"; }
grep -qx "quorvel.shapewright-integration" "$scratch/list.log" || { cat "$scratch/list.log"; fail "code-server does not list quorvel.shapewright-integration"; }
[[ -f $(ls -d "$scratch"/extensions/quorvel.shapewright-integration-*/extension.js 2>/dev/null | head -1) ]] ||
  fail "the installed extension has no extension.js"
echo "ok: vsce lists the package's files; code-server installs and lists quorvel.shapewright-integration"
