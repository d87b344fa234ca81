#pragma once

#include "core/geo/lat_lon.h"

namespace tavrik {

// Tokyo datum (Bessel 1841 ellipsoid) to WGS 84 by the three-parameter shift: the position,
// at height 0, to geocentric X Y Z on Bessel 1841, moved by (-146.414, +507.337, +680.507) m,
// and back to latitude and longitude on the WGS 84 ellipsoid (the height that results is
// dropped). On the main islands of Japan the point moves by some 450 m.
//
// A position outside -90..90 degrees of latitude or -180..180 of longitude, or not a finite
// number, is returned unchanged, so that the GPX writer still recognises it and leaves it out
// instead of writing a shifted copy of nonsense.
LatLon TokyoToWgs84(LatLon tokyo);

// The reverse three-parameter shift: the position at height 0 on WGS 84, moved by the opposite
// translation, back to Bessel 1841, as PROJ's cs2cs does it. Taken after TokyoToWgs84 it lands
// a few millimetres from where it started (each drops a different height, along slightly
// different normals), within the point data file's 1/2048 arc-second (some 15 mm). A position
// off the globe is returned unchanged as above.
LatLon Wgs84ToTokyo(LatLon wgs84);

} // namespace tavrik
