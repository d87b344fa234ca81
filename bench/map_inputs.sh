# Sourced by the benchmark scripts: write_kml PATH COUNT writes a KML of COUNT placemarks
# ("地点 1", ...) spread over Japan, as the map dialog's benchmarks give it.
write_kml() {
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<kml xmlns="http://www.opengis.net/kml/2.2"><Document>'
    for i in $(seq "$2"); do
      printf '<Placemark><name>地点 %d</name><Point><coordinates>%s,%s,0</coordinates></Point></Placemark>\n' \
        "$i" "$(printf '139.%07d' $((i * 1000)))" "$(printf '35.%07d' $((i * 1000)))"
    done
    echo '</Document></kml>'
  } >"$1"
}
