#!/usr/bin/env bash
# The editor starts without the web view and the browser engine under it:
# What's New loads them from the module beside the program when it opens.
# The module itself must be there and link them.
# Usage: check_no_web_view_libraries.sh path/to/Shapewright path/to/libShapewrightWebView.so
set -euo pipefail
program=$1
module=$2
loaded=$(ldd "$program")
web=$(grep -E 'libwx_gtk3u_webview|libwebkit|libjavascriptcore' <<<"$loaded" || true)
if [ -n "$web" ]; then
  echo "Shapewright loads the web view at start:"
  echo "$web"
  exit 1
fi
# Read whole before it is searched: grep -q leaves at its first match, and
# under pipefail the ldd it cut off would fail the check.
linked=$(ldd "$module" 2>&1 || true)
if ! grep -q 'libwx_gtk3u_webview' <<<"$linked"; then
  echo "$module is missing or does not link the web view"
  exit 1
fi
echo "$(wc -l <<<"$loaded") shared libraries, no web view"
