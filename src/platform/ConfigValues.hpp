#pragma once
// Flat configuration documents (one JSON object of strings, numbers and booleans) read
// as key -> text, as remote configuration keeps its values: strings unchanged, numbers
// in decimal (whole numbers without a ".0", so they still read as integers), booleans
// as "true" / "false". Members of other kinds are skipped with a warning.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mx::platform {

class ConfigValues {
public:
    using Map = std::map<std::string, std::string, std::less<>>;

    // Parses text into out (cleared first). False, with an error line naming source,
    // when the text is not a JSON object; out then stays empty.
    static bool Parse(std::string_view text, std::string_view source, Map& out);
    // The text form of one member; false for null, arrays and objects.
    static bool ToText(const nlohmann::json& value, std::string& out);
};

}  // namespace mx::platform
