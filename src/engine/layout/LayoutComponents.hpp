#pragma once
// Registers the layout components with the template registry under their class names, with
// their fields as properties ("padding", "child_alignment", "cell_size", ...). Called once
// at start-up, before templates are instantiated; calling again is harmless.

namespace mx {

void RegisterLayoutComponents();

}  // namespace mx
