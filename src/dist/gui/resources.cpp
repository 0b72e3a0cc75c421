#include "dist/gui/resources.h"

namespace gui {

Resources resources;

} // namespace gui
