#pragma once

// The command line's choices take the same values as the map formats' fields.
#include "core/points/point_fields.h"
