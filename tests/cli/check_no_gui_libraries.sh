#!/usr/bin/env bash
# ShapewrightCli starts without the desktop toolkit: none of the shared
# libraries it loads, directly or through another library, is GTK, GDK or a
# GUI library of wxWidgets (its base and XML libraries are fine).
# Usage: check_no_gui_libraries.sh path/to/ShapewrightCli
set -euo pipefail
program=$1
loaded=$(ldd "$program")
gui=$(grep -E 'lib(gtk|gdk)-|libwx_gtk' <<<"$loaded" || true)
if [ -n "$gui" ]; then
  echo "ShapewrightCli loads GUI libraries:"
  echo "$gui"
  exit 1
fi
echo "$(wc -l <<<"$loaded") shared libraries, none of them GUI"
