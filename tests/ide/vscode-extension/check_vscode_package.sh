#!/usr/bin/env bash
# The built VS Code extension package from outside, with the tools its users
# have: @vscode/vsce lists what the package holds, and code-server installs
# the .vsix and then lists the extension by its id. Both come from the npm
# registry into .cache/vscode-tools/<tool> (kept between runs; a folder per
# tool, as the two checks run side by side and one npm install must not
# rewrite the other's folder); an unreachable registry fails the check, it
# is never skipped.
#   check_vscode_package.sh vsce|code-server <extension source folder> <folder with the .vsix and .json>
# code-server's own install step fetches a search program from outside the
# registry; when only that fetch fails, the code-server check says so and
# ends with 77 (shown as skipped, with the reason).
# With SW_VSCODE_TOOLS_INSTALL_ONLY=1 it only installs the tool, with no time
# limit: the test run does so before the checks, which then stay within
# their minute on a fresh machine too.
set -euo pipefail
check=$1
source_folder=$2
package_folder=$3
root=$(cd "$(dirname "$0")/../../.." && pwd)
tools="$root/.cache/vscode-tools/$check"
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$tools"
vsix="$package_folder/shapewright-vscode.vsix"
[[ -s "$vsix" && -s "$package_folder/shapewright-vscode.json" ]] || fail "no package in $package_folder"
registry=$(npm config get registry)
npm ping --silent > /dev/null 2>&1 || fail "the npm registry $registry is unreachable"
install_log=$(mktemp)
trap 'rm -f "$install_log"' EXIT

if [[ $check == code-server ]]; then
  # An install that failed only for a fetch outside the registry is not
  # tried again at every run (delete the note to try again).
  outside_note="$tools/code-server-outside-fetch.txt"
  if [[ -s "$outside_note" && ! -x "$tools/node_modules/.bin/code-server" ]]; then
    echo "SKIPPED: code-server's install step fetches from outside the npm registry: $(cat "$outside_note")"
    exit 77
  fi
  if [[ ! -x "$tools/node_modules/.bin/code-server" ]]; then
    # code-server builds native modules in its own install step, which
    # asks for these as the superuser runs it. Within the test's time; a
    # slower first install is made by running this script by hand.
    limit=${SW_CODE_SERVER_INSTALL_SECONDS:-40}
    [[ ${SW_VSCODE_TOOLS_INSTALL_ONLY:-} == 1 ]] && limit=1800
    if ! (cd "$tools" && npm_config_unsafe_perm=true npm_config_yes=true \
          timeout "$limit" npm install --no-audit --no-fund --prefix "$tools" code-server) > "$install_log" 2>&1; then
      host=$(echo "$registry" | sed 's|^https\{0,1\}://||; s|/.*||')
      outside=$(grep -o 'ENOTFOUND [A-Za-z0-9.-]*' "$install_log" | sort -u | grep -v "$host" || true)
      if [[ -n "$outside" ]]; then
        echo "$outside" | tr '\n' ' ' > "$outside_note"
        echo "SKIPPED: code-server's install step fetches from outside the npm registry, which this machine cannot reach ($outside)"
        exit 77
      fi
      tail -20 "$install_log"
      fail "npm could not install code-server within $limit s (run this script once with SW_CODE_SERVER_INSTALL_SECONDS=900)"
    fi
  fi
  [[ ${SW_VSCODE_TOOLS_INSTALL_ONLY:-} == 1 ]] && exit 0
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch" "$install_log"' EXIT
  server=("$tools/node_modules/.bin/code-server" --extensions-dir "$scratch/extensions" --user-data-dir "$scratch/data")
  "${server[@]}" --install-extension "$vsix" > "$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; fail "code-server refused the package"; }
  "${server[@]}" --list-extensions > "$scratch/list.log" 2>&1 || { cat "$scratch/list.log"; fail "code-server could not list extensions"; }
  grep -qx "quorvel.shapewright-integration" "$scratch/list.log" || { cat "$scratch/list.log"; fail "code-server does not list quorvel.shapewright-integration"; }
  [[ -f $(ls -d "$scratch"/extensions/quorvel.shapewright-integration-*/extension.js 2>/dev/null | head -1) ]] ||
    fail "the installed extension has no extension.js"
  echo "ok: code-server installs the package and lists quorvel.shapewright-integration"
  exit 0
fi

if [[ ! -x "$tools/node_modules/.bin/vsce" ]]; then
  (cd "$tools" && npm install --no-audit --no-fund --prefix "$tools" @vscode/vsce) > "$install_log" 2>&1 ||
    { tail -20 "$install_log"; fail "npm could not install @vscode/vsce"; }
fi
[[ ${SW_VSCODE_TOOLS_INSTALL_ONLY:-} == 1 ]] && exit 0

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

echo "ok: vsce lists the package's files, and the metadata matches the package"
