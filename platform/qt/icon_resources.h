#pragma once

#include <QIcon>

namespace tavrik {

// An icon resource by id; a null icon for an id that has none.
QIcon LoadIconResource(int iconId);

} // namespace tavrik
