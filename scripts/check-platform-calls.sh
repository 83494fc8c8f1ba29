#!/usr/bin/env bash
# Fails when a platform facility is used outside the platform implementation folder:
# every other file reaches message boxes, pickers, processes, the desktop and the media
# player through the interfaces in src/platform/.
set -uo pipefail
src=${1:-src}
pattern='QMessageBox|QFileDialog::get|QProcess|QDesktopServices|QMediaPlayer'
hits=$(grep -rnE "$pattern" "$src" --include='*.cpp' --include='*.h' | grep -v "^$src/platform/qt/")
if [[ -n "$hits" ]]; then
  echo "Platform calls outside $src/platform/qt:"
  echo "$hits"
  echo "0 passed, 1 failed"
  exit 1
fi
echo "platform calls confined to $src/platform/qt"
