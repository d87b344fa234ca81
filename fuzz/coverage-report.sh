#!/usr/bin/env bash
# Source coverage that the fuzz corpora reach (build-fuzz/corpus, as fuzz/run-fuzzers.sh left
# them): builds the targets once more with clang's coverage instrumentation in
# build-fuzz-coverage, replays each corpus and prints line and branch coverage of the code
# each target is for. Not part of CI; the README's figures come from it.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-fuzz-coverage
# Any instrumented program run along the way writes its profile there, not here.
export LLVM_PROFILE_FILE="$PWD/$dir/other-%p.profraw"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTAVRIK_BUILD_FUZZ=ON -DTAVRIK_BUILD_TESTS=OFF -DTAVRIK_BUILD_BENCH=OFF -DTAVRIK_BUILD_GUI=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link -fprofile-instr-generate -fcoverage-mapping" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
cmake --build "$dir" >/dev/null

declare -A sources=(
  [fuzz_mem_point_file]="core/formats/mem/mem_point_file.cpp core/geo/dms_text.cpp core/text/name_transcoding.cpp core/formats/pnt/point_data_file.cpp core/conversion/conversion_run.cpp core/text/sjis.cpp"
  [fuzz_text]="core/geo/dms_text.cpp core/text/name_transcoding.cpp core/formats/pnt/point_data_file.cpp core/text/sjis.cpp core/text/leading_number.h"
  [fuzz_path]="platform/path_split.cpp app/path_helpers.cpp"
  [fuzz_point_data_check]="core/formats/pnt/point_data_check.cpp cli/inspect_command.cpp cli/listing_output.cpp core/text/jis_name_text.cpp core/text/text_escape.cpp core/formats/listing_writers.cpp core/formats/gpx/gpx_writer.cpp core/formats/kml/kml_writer.cpp core/formats/csv/csv_writer.cpp core/formats/map_point.cpp core/formats/gpx/gpx_document.cpp core/geo/coordinate_degrees.cpp core/geo/tokyo_datum.cpp"
  [fuzz_gpx_reader]="core/formats/gpx/gpx_reader.cpp core/formats/map_point.cpp core/points/point_time.cpp core/points/point_fields.cpp platform/xml/expat_parser.cpp core/formats/pnt/pnt_writer.cpp core/text/code_page_932.cpp"
  [fuzz_kml_reader]="core/formats/kml/kml_reader.cpp core/formats/map_point.cpp core/points/point_time.cpp platform/xml/expat_parser.cpp core/formats/gpx/gpx_writer.cpp core/formats/kml/kml_writer.cpp core/formats/csv/csv_writer.cpp core/formats/map_point.cpp"
  [fuzz_kmz_reader]="platform/zip/kmz_archive.cpp platform/zip/zip_archive.cpp platform/zip/zip_entry_name.cpp core/formats/kml/kml_reader.cpp"
  [fuzz_csv_reader]="core/formats/csv/csv_reader.cpp core/formats/map_point.cpp core/points/point_time.cpp core/points/point_fields.cpp core/formats/pnt/pnt_writer.cpp"
)
for target in fuzz_mem_point_file fuzz_text fuzz_path fuzz_point_data_check fuzz_gpx_reader fuzz_kml_reader fuzz_kmz_reader \
  fuzz_csv_reader; do
  [ -x "$dir/bin/$target" ] || continue
  corpus=build-fuzz/corpus/$target
  rm -f "$dir/$target".profraw
  LLVM_PROFILE_FILE="$dir/$target.profraw" "$dir/bin/$target" -runs=0 "$corpus/found" "$corpus/seed" >/dev/null 2>&1
  llvm-profdata merge -sparse "$dir/$target.profraw" -o "$dir/$target.profdata"
  files=()
  for f in ${sources[$target]}; do [ -f "$f" ] && files+=("$f"); done
  echo "== $target"
  llvm-cov report "$dir/bin/$target" -instr-profile="$dir/$target.profdata" "${files[@]}" \
    | awk 'NR==1 || /^[a-z]/ || /^TOTAL/'
done
