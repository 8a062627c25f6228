#pragma once
// Registers the UI components with the template registry under their class names, with
// their properties under their field names ("sorting_order", "sprite", "font_size", ...).
// Called once at start-up, before templates are instantiated; calling again is harmless.

namespace mx {

void RegisterUiComponents();

}  // namespace mx
