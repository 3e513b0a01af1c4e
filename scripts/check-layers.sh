#!/usr/bin/env bash
# Checks that no source includes a header from a folder above its own. Each folder of src/ is one
# library; a folder may include its own headers and those of the folders it is allowed to use, as
# linked in src/*/CMakeLists.txt. Third-party headers of the core (OpenSSL, ICU, SQLite, libmdb,
# libxlsxwriter) stay in .cpp files. A library split into folders keeps them in layers too: each
# folder may include its own headers and those of the folders listed before it in `inner`.
# Prints every offending line and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [data]="data"
  [transfer]="data requests transfer"
  [requests]="data requests"
  [backup]="data backup"
  [movein]="data backup movein"
  [demo]="data backup movein demo"
  [reports]="data requests reports"
  [printing]="printing"
  [ui]="data transfer requests backup movein demo reports printing ui"
  [app]="data transfer requests backup movein demo reports printing ui app"
)

# The folders inside a library, lowest first. In src/data the small services (errors, messages,
# clock, settings, dates, amounts, files) use nothing else of data; the store engine uses the
# services; the agency's lists use the engine and the services.
declare -A inner=(
  [data]="services store agency"
)

status=0

# Inside a split library: every source lies in one of its folders, and a folder includes only
# itself and the folders below it.
check_inner() {
  local library=$1 below="" folder hit file rest line target
  while IFS= read -r file; do
    echo "$file: a source outside the folders of src/$library (${inner[$library]})"
    status=1
  done < <(find "src/$library" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
  for dir in "src/$library"/*/; do
    folder=$(basename "$dir")
    if [[ " ${inner[$library]} " != *" $folder "* ]]; then
      echo "src/$library/$folder: a folder the layer check does not know; add it to inner in scripts/check-layers.sh"
      status=1
    fi
  done
  for folder in ${inner[$library]}; do
    below+=" $folder"
    [[ -d "src/$library/$folder" ]] || continue
    while IFS= read -r hit; do
      file=${hit%%:*}
      rest=${hit#*:}
      line=${rest%%:*}
      target=$(sed -E "s/.*#include \"$library\/([^/\"]+)\/.*/\1/" <<<"$rest")
      if [[ "$target" == *'#include'* ]]; then
        echo "$file:$line: names no folder of src/$library (${rest#*:})"
        status=1
      elif [[ " $below " != *" $target "* ]]; then
        echo "$file:$line: src/$library/$folder may not include $library/$target/ (${rest#*:})"
        status=1
      fi
    done < <(grep -rnE "^\s*#\s*include \"$library/" "src/$library/$folder" --include='*.h' --include='*.cpp' || true)
  done
}

for library in "${!inner[@]}"; do
  check_inner "$library"
done

for dir in src/*/; do
  folder=$(basename "$dir")
  if [[ -z "${allowed[$folder]+x}" ]]; then
    echo "src/$folder: a folder the layer check does not know; add it to scripts/check-layers.sh"
    status=1
    continue
  fi
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$rest")
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "$file:$line: src/$folder may not include $target/ (${rest#*:})"
      status=1
    fi
  done < <(grep -rnE '^\s*#\s*include "[^/"]+/' "$dir" --include='*.h' --include='*.cpp' || true)
  # Headers are what other libraries see: third-party headers stay behind them.
  while IFS= read -r hit; do
    echo "$hit: a third-party header in a header file"
    status=1
  done < <(grep -rnE '^\s*#\s*include <(openssl|unicode|sqlite3|libpq-fe|mdbtools|xlsxwriter)' "$dir" --include='*.h' || true)
done

# Nothing below the windows may use the widgets library.
while IFS= read -r hit; do
  echo "$hit: widgets below src/ui"
  status=1
done < <(grep -rnE '^\s*#\s*include <(QWidget|QApplication|QDialog|QLabel|QLineEdit|QPushButton|QTableView|QMessageBox|QtWidgets)' \
           src/data src/transfer src/requests src/backup src/movein src/demo src/reports || true)

[[ $status -eq 0 ]] && echo "layers: no include upward"
exit $status
