#!/usr/bin/env bash
# Builds the Windows executables (preset windows) and packs them with a Japanese read-me into
# dist/tavrik-<version>-windows-x64.zip. tavrik.exe goes in when the build made it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh windows

bin=build-windows/bin
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
[ -n "$version" ] || { echo "package-windows: no project version in build-windows" >&2; exit 1; }
name="tavrik-$version-windows-x64"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"

programs=(tavrik-cli.exe)
[ -f "$bin/tavrik.exe" ] && programs=(tavrik.exe "${programs[@]}")
for program in "${programs[@]}"; do
  x86_64-w64-mingw32-strip -o "$stage/$name/$program" "$bin/$program"
done

# The read-me in UTF-8 with a byte-order mark and CRLF line ends, as Notepad reads it best.
{
  printf '\xEF\xBB\xBF'
  cat <<TEXT
Tavrik $version（Windows 64 ビット版）

メモリーポイントファイル（.mem）をポイントデータファイル（.PNT）に変換します。
インストールは不要です。このフォルダーをどこに置いても、そのまま動きます。
Windows 10 と Windows 11 で動きます。ほかのソフトウェアは要りません。

TEXT
  if [ -f "$bin/tavrik.exe" ]; then
    cat <<'TEXT'
tavrik.exe
  変換のウィンドウです。ダブルクリックして開き、.mem ファイルを選ぶか、
  ウィンドウにドラッグして、アイコンと音声案内を選び、「変換」を押します。
  出力先は入力と同じフォルダーの、拡張子を .PNT にしたファイルです。

TEXT
  fi
  cat <<'TEXT'
tavrik-cli.exe
  コマンド プロンプトや PowerShell から使う変換プログラムです。
    tavrik-cli.exe convert 入力.mem                 入力.PNT を作ります
    tavrik-cli.exe convert --icon 12 --voice 怪獣 入力.mem
    tavrik-cli.exe list 入力.mem                    地点の一覧を表示します
    tavrik-cli.exe inspect 出力.PNT                 書き出したファイルを検査します
    tavrik-cli.exe --help                           すべてのコマンドとオプション
  出力を別のファイルに送ると（> 一覧.txt）、文字は UTF-8 で書かれます。
TEXT
} | sed 's/$/\r/' > "$stage/$name/お読みください.txt"

mkdir -p dist
zip_path="$PWD/dist/$name.zip"
rm -f "$zip_path"
# Python's zipfile marks the Japanese file name as UTF-8, which Windows' Explorer reads.
(cd "$stage" && python3 - "$zip_path" "$name" <<'PY'
import os, sys, zipfile
target, folder = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
    for entry in sorted(os.listdir(folder)):
        archive.write(os.path.join(folder, entry), f"{folder}/{entry}")
PY
)
echo "$zip_path"
