#pragma once
// Where the feature initialisers get the text of their configuration tables: the asset
// lookup by name (loaded bundles first, then shipped resources), and the loading of a
// shipped bundle a table lives in. Tests replace the source with tables of their own.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Routine.hpp"

class TableAsset {
public:
    using Source = std::function<std::optional<std::string>(std::string_view name)>;

    // The text asset of that name, or nothing when no bundle or resource holds it.
    static std::optional<std::string> Text(std::string_view name);
    // Loads the bundle when it is on the device and not loaded yet (a table inside it
    // is read right after); nothing when it is not on the device.
    static void LoadBundleIfLocal(std::string_view bundle_file);
    // The same as a wait: when the bundle is on the device, ends once it is loaded.
    static mx::Routine WaitForBundle(std::string bundle_file);

    // Replaces the lookup (tests); an empty function restores the asset lookup.
    static void SetSourceForTests(Source source);

private:
    static inline Source source_;
};
