#pragma once
// Composite formatting in the manner of the game's texts: "{index}", "{index,align}",
// "{index:fmt}" and "{index,align:fmt}", with "{{" and "}}" for braces. Integers take
// D, N, F, P and X with an optional digit count; reals take F, N and P, and otherwise
// show their shortest round-trip text. Midpoints round away from zero. A placeholder whose
// argument is missing, and braces that form no placeholder, stay as written. Numbers use
// the given culture, else the process culture (Culture::Current()). Any thread.

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/Culture.hpp"

namespace mx {

// One argument, seen through: it holds a view of a text argument, so it lives only as
// long as the call it is made for.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Real, Text, Bool };

    template <class T>
    requires std::integral<T> &&(!std::same_as<T, bool>)&&(!std::same_as<T, char>)FormatArg(T v)
        : bits_(static_cast<int>(sizeof(T) * 8)) {  // NOLINT: implicit on purpose
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Signed;
            signed_ = v;
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = v;
        }
    }
    template <std::floating_point T>
    FormatArg(T v) : kind_(Kind::Real), real_(static_cast<double>(v)), single_(sizeof(T) == sizeof(float)) {}
    FormatArg(bool v) : kind_(Kind::Bool), unsigned_(v ? 1 : 0) {}
    FormatArg(char c) : kind_(Kind::Text), text_(&char_, 1), char_(c) {}
    FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
    FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}
    FormatArg(const char* s) : kind_(Kind::Text), text_(s ? std::string_view(s) : std::string_view()) {}
    FormatArg(const FormatArg& o) : FormatArg() { *this = o; }
    FormatArg& operator=(const FormatArg& o);

    Kind kind() const { return kind_; }

private:
    friend class Formatter;
    FormatArg() = default;

    Kind kind_ = Kind::Text;
    int bits_ = 64;  // width of the integer type, for X of negative numbers
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double real_ = 0;
    bool single_ = false;  // a float: its shortest text is the float's
    std::string_view text_;
    char char_ = 0;
};

class Formatter {
public:
    template <class... Args>
    static std::string Format(std::string_view format, const Args&... args) {
        return Format(Culture::Current(), format, args...);
    }
    template <class... Args>
    static std::string Format(const Culture& culture, std::string_view format, const Args&... args) {
        const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
        return FormatList(culture, format, list);
    }
    static std::string FormatList(const Culture& culture, std::string_view format,
                                  std::span<const FormatArg> args);

    // One value with one format ("N0", "D2", "" ...), as a placeholder would show it.
    static std::string ToString(const FormatArg& value, std::string_view fmt, const Culture& culture);
    static std::string ToString(const FormatArg& value, std::string_view fmt = {}) {
        return ToString(value, fmt, Culture::Current());
    }
};

}  // namespace mx
