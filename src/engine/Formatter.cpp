/*
 * Fills {index,alignment:format} placeholders in a text with values laid out by a culture's rules.
 * FormatList scans the text and calls ToString for each valid placeholder; ToString parses the
 * format into a Spec and goes on by the value's kind to FormatInteger or FormatReal. Apart from
 * hex and shortest real output, numbers become a Decimal of plain digit strings first, and Fixed
 * or Percent then adds signs, separators and symbols. Malformed placeholders stay in the output as
 * written and unknown formats fall back to the plain value, so a bad text still shows something.
 * The state kept between calls is the mutex-guarded set of formats already warned about.
 */
#include "engine/Formatter.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <mutex>
#include <set>

#include "engine/Log.hpp"

namespace mx {

// A memberwise copy would leave text_ pointing at the other object's char_, which dangles once
// that object is gone. Other texts are still only viewed, so their characters must outlive the
// argument.
FormatArg& FormatArg::operator=(const FormatArg& o) {
    kind_ = o.kind_;
    bits_ = o.bits_;
    signed_ = o.signed_;
    unsigned_ = o.unsigned_;
    real_ = o.real_;
    single_ = o.single_;
    char_ = o.char_;
    // A character argument views its own copy of the character.
    text_ = o.text_.data() == &o.char_ ? std::string_view(&char_, 1) : o.text_;
    return *this;
}

namespace {

// Together with the buffer in FixedDigits this is a size contract. P asks for two more places and
// a midpoint for one more, so 309 + 1 + 1002 = 1312 characters must fit in 1400; raising the limit
// means growing the buffer.
constexpr int kMaxPrecision = 999;
// The limits for index and alignment are tested after each digit, so a long run of digits is
// refused well before the number could overflow.
constexpr long kMaxIndex = 999999;
constexpr long kMaxAlignment = 999999;

struct Spec {
    char letter = 0;       // upper case; 0 when there is no standard format
    int precision = -1;    // -1 when no digit count is given
    bool lower = false;    // "x" rather than "X"
    bool standard = true;  // false for a format this formatter does not know
};

// "N2" gives letter N with precision 2, and "x4" gives X, lower, with precision 4. "0.00" and
// "D1000" come back with standard false, the first for not starting with a letter, the second for
// passing kMaxPrecision.
Spec ParseSpec(std::string_view fmt) {
    Spec s;
    if (fmt.empty()) return s;
    const char c = fmt[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
        s.standard = false;
        return s;
    }
    s.letter = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    s.lower = c >= 'a';
    if (fmt.size() > 1) {
        int p = 0;
        for (std::size_t i = 1; i < fmt.size(); ++i) {
            if (fmt[i] < '0' || fmt[i] > '9') {
                // The letter is already set at this point, so a caller must test standard before
                // using the rest; ToString puts a default Spec in its place.
                s.standard = false;
                return s;
            }
            p = p * 10 + (fmt[i] - '0');
            // Testing inside the loop keeps p at 9999 or less, so the multiplication can't
            // overflow however many digits follow.
            if (p > kMaxPrecision) {
                s.standard = false;
                return s;
            }
        }
        s.precision = p;
    }
    return s;
}

// Formats this formatter does not know show the value as if unformatted; say so once per
// format, not once per frame.
void WarnUnknownFormat(std::string_view fmt) {
    static std::mutex m;
    static std::set<std::string, std::less<>> seen;
    {
        std::lock_guard lock(m);
        // The set stops growing at 257 entries, which bounds its memory when formats are built at
        // run time; after that no further warning is given. The lock ends before the log call, so
        // logging never happens under it.
        if (seen.size() > 256 || !seen.insert(std::string(fmt)).second) return;
    }
    log::Warningf("[Formatter] unsupported format \"{}\"; the value is shown unformatted", fmt);
}

std::string Grouped(std::string_view digits, const Culture& c) {
    // A group size of 0 or less turns grouping off and also keeps the modulo below from dividing
    // by zero.
    if (c.group_size <= 0 || digits.size() <= static_cast<std::size_t>(c.group_size))
        return std::string(digits);
    std::string out;
    out.reserve(digits.size() + digits.size() / c.group_size * c.group_separator.size());
    const std::size_t g = static_cast<std::size_t>(c.group_size);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come, so groups line up from the right: in "1234567" with
        // groups of 3, separators go in before index 1 (6 left) and index 4 (3 left), giving
        // 1,234,567 with a comma.
        if (i > 0 && (digits.size() - i) % g == 0) out += c.group_separator;
        out += digits[i];
    }
    return out;
}

// A number split into its shown parts, before the culture's layout.
struct Decimal {
    std::string integer = "0";
    std::string fraction;  // exactly the digits to show after the separator
    bool negative = false;
};

// Works on the digits after rounding, not the source value, so -0.004 at two places counts as
// zero.
bool AllZero(const Decimal& d) {
    return d.integer.find_first_not_of('0') == std::string::npos &&
           d.fraction.find_first_not_of('0') == std::string::npos;
}

std::string Fixed(const Decimal& d, const Culture& c, bool group) {
    std::string out;
    // A value that rounds to zero shows no sign: "-0.00" reads as a fault to a player.
    if (d.negative && !AllZero(d)) out += c.negative_sign;
    out += group ? Grouped(d.integer, c) : d.integer;
    if (!d.fraction.empty()) {
        out += c.decimal_separator;
        out += d.fraction;
    }
    return out;
}

std::string Percent(Decimal d, const Culture& c) {
    // The sign is taken off before Fixed runs, since the culture's pattern decides where it goes;
    // otherwise a negative value would show it twice.
    const bool negative = d.negative && !AllZero(d);
    d.negative = false;
    const std::string number = Fixed(d, c, true);
    std::string out;
    // In a pattern 'n' stands for the number, '%' for the percent symbol and '-' for the negative
    // sign; other characters are copied. "-n %" with 12.5 gives the sign, 12.5, a space and the
    // symbol.
    for (char p : negative ? c.percent_negative_pattern : c.percent_positive_pattern) {
        if (p == 'n') {
            out += number;
        } else if (p == '%') {
            out += c.percent_symbol;
        } else if (p == '-') {
            out += c.negative_sign;
        } else {
            out += p;
        }
    }
    return out;
}

// The decimal digits of a finite, non-negative double at `precision` places, exactly
// rounded, midpoints away from zero.
Decimal FixedDigits(double a, int precision) {
    // Buffer: 309 integer digits, the separator and up to kMaxPrecision + 1 places.
    char buf[1400];
    bool midpoint = false;
    if (a != 0) {
        // a is a midpoint at `precision` places exactly when its lowest set bit is worth
        // 2^-(precision + 1); to_chars would round such a value to even, so it is written
        // with one more place (exact then, ending in 5) and rounded up by hand.
        int exp = 0;
        const double f = std::frexp(a, &exp);
        const auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
        // m holds the 53 significant bits, so its trailing zeros locate the lowest set bit. For
        // 0.125 at 2 places, exp is -2 and m is 2^52: -2 - 53 + 52 = -3, which equals -(2 + 1), so
        // it is a midpoint.
        midpoint = exp - 53 + std::countr_zero(m) == -(precision + 1);
    }
    auto res =
        std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, precision + (midpoint ? 1 : 0));
    std::string text(buf, res.ptr);
    if (midpoint) {
        // 0.125 at 2 places was written as "0.125"; dropping the 5 leaves "0.12", and adding one
        // to the last digit gives "0.13".
        text.pop_back();  // the 5
        // At zero places the separator is left hanging: "2.5" becomes "2." and then "2", which
        // rounds up to "3".
        if (!text.empty() && text.back() == '.') text.pop_back();
        int i = static_cast<int>(text.size()) - 1;
        for (; i >= 0; --i) {
            if (text[i] == '.') continue;
            if (text[i] == '9') {
                text[i] = '0';
            } else {
                ++text[i];
                break;
            }
        }
        // The carry ran past the first digit because all of them were nines: 9.5 at zero places
        // goes from "9" to "0" and then "10".
        if (i < 0) text.insert(text.begin(), '1');
    }
    Decimal d;
    const std::size_t dot = text.find('.');
    d.integer = text.substr(0, dot);
    if (dot != std::string::npos) d.fraction = text.substr(dot + 1);
    return d;
}

// The shortest text that reads back as the same value, in the layout C#-style code
// expects: plain digits for exponents -4..14, else "d.dddE+XX".
std::string Shortest(double v, bool single, const Culture& c) {
    char buf[64];
    const double a = std::fabs(v);
    // A single must be printed as a float: widened to double, 0.1f would need digits such as
    // 0.10000000149011612 to read back the same.
    auto res =
        single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(a), std::chars_format::scientific)
               : std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = text.find('e');
    std::string digits;
    for (char ch : text.substr(0, e)) {
        if (ch != '.') digits += ch;
    }
    int exponent = 0;
    // from_chars doesn't accept a leading '+', so that is skipped, while a '-' is left for it to
    // read.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    std::string out;
    if (std::signbit(v) && a != 0) out += c.negative_sign;
    // Both zeros show as a bare "0"; the sign test above leaves negative zero out as well.
    if (a == 0) return "0";
    // 1e14 still prints as 1 and fourteen zeros, while 1e15 prints as 1E+15. At the small end
    // 0.0001 stays plain and 0.00001 becomes 1E-05, its exponent padded to two digits.
    if (exponent >= 15 || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) {
            out += c.decimal_separator;
            out += digits.substr(1);
        }
        out += exponent < 0 ? "E-" : "E+";
        const std::string ex = std::to_string(exponent < 0 ? -exponent : exponent);
        if (ex.size() < 2) out += '0';
        out += ex;
        return out;
    }
    if (exponent < 0) {
        out += '0';
        out += c.decimal_separator;
        // For 0.00012 the digits are "12" and the exponent is -4, so three zeros go between the
        // separator and the digits.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    // The exponent plus one is the number of digits before the separator. 1500 has digits "15" and
    // exponent 3, so two zeros are appended; 12.5 has "125" and exponent 1, so it splits after
    // two.
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
        out += digits;
        out.append(whole - digits.size(), '0');
    } else {
        out += digits.substr(0, whole);
        out += c.decimal_separator;
        out += digits.substr(whole);
    }
    return out;
}

std::string Hex(std::uint64_t bits, int width_bits, bool lower, int precision) {
    // Negative values arrive sign-extended to 64 bits; the mask cuts them back to the argument's
    // own width, so a 32-bit -1 shows as FFFFFFFF. Width 64 is left out because shifting by 64 is
    // undefined.
    if (width_bits < 64) bits &= (std::uint64_t{1} << width_bits) - 1;
    const char* alphabet = lower ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string out;
    // The body runs at least once, so zero gives "0" and not an empty text.
    do {
        out.insert(out.begin(), alphabet[bits & 15]);
        bits >>= 4;
    } while (bits != 0);
    // The size is cast to int because an unsigned comparison would turn the -1 for "no precision"
    // into a huge number.
    if (precision > static_cast<int>(out.size()))
        out.insert(0, static_cast<std::size_t>(precision) - out.size(), '0');
    return out;
}

// Takes the value in two forms: magnitude and sign for decimal layouts, and raw bits with their
// width for hex, where a negative number shows its two's complement.
std::string FormatInteger(std::uint64_t magnitude, bool negative, std::uint64_t raw_bits, int width_bits,
                          const Spec& s, std::string_view fmt, const Culture& c) {
    Decimal d;
    d.integer = std::to_string(magnitude);
    d.negative = negative;
    switch (s.letter) {
        case 'D':
            // The precision counts digits without the sign, which Fixed adds afterwards: -42 with
            // D5 is -00042.
            if (s.precision > static_cast<int>(d.integer.size()))
                d.integer.insert(0, static_cast<std::size_t>(s.precision) - d.integer.size(), '0');
            return Fixed(d, c, false);
        case 'X':
            return Hex(raw_bits, width_bits, s.lower, s.precision);
        case 'F':
        case 'N':
            d.fraction.assign(
                static_cast<std::size_t>(s.precision < 0 ? c.number_decimal_digits : s.precision), '0');
            return Fixed(d, c, s.letter == 'N');
        case 'P':
            // Appending two zeros multiplies by 100 without any overflow, even for the largest
            // 64-bit value. Zero is left alone so that it doesn't read "000".
            if (magnitude != 0) d.integer += "00";
            d.fraction.assign(
                static_cast<std::size_t>(s.precision < 0 ? c.percent_decimal_digits : s.precision), '0');
            return Percent(d, c);
        case 'G':
        case 0:
            return Fixed(d, c, false);
        default:
            WarnUnknownFormat(fmt);
            return Fixed(d, c, false);
    }
}

std::string FormatReal(double v, bool single, const Spec& s, std::string_view fmt, const Culture& c) {
    // NaN and the infinities must leave first, since the digit code below expects a finite number.
    if (std::isnan(v)) return std::string(c.nan_symbol);
    if (std::isinf(v)) return std::string(v < 0 ? c.negative_infinity_symbol : c.positive_infinity_symbol);
    const double a = std::fabs(v);
    switch (s.letter) {
        case 'F':
        case 'N': {
            // Rounding works on the magnitude, so midpoints move away from zero on both sides:
            // -2.5 with F0 gives -3. The sign is put back afterwards, and Fixed drops it if only
            // zeros are left.
            Decimal d = FixedDigits(a, s.precision < 0 ? c.number_decimal_digits : s.precision);
            d.negative = std::signbit(v);
            return Fixed(d, c, s.letter == 'N');
        }
        case 'P': {
            // Two more places, then the separator moves: no rounding error from a * 100.
            const int places = s.precision < 0 ? c.percent_decimal_digits : s.precision;
            Decimal d = FixedDigits(a, places + 2);
            // 0.125 with P1 is taken at 3 places as "0" and "125"; moving two digits over gives
            // "012" and "5".
            d.integer += d.fraction.substr(0, 2);
            d.fraction.erase(0, 2);
            const std::size_t lead = d.integer.find_first_not_of('0');
            // Removes the zeros that came in front, turning "012" into "12", but keeps one digit
            // when there is nothing else.
            d.integer = lead == std::string::npos ? "0" : d.integer.substr(lead);
            d.negative = std::signbit(v);
            return Percent(d, c);
        }
        case 'G':
        case 'R':
        case 0:
            return Shortest(v, single, c);
        // Letters meant for integers, such as D and X, also end up here for a real value.
        default:
            WarnUnknownFormat(fmt);
            return Shortest(v, single, c);
    }
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so an accented letter stored
// in two bytes takes one column of padding. Combining marks and wide characters still count as one
// each.
std::size_t CodePoints(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char ch : s) {
        if ((ch & 0xC0) != 0x80) ++n;
    }
    return n;
}

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

}  // namespace

std::string Formatter::ToString(const FormatArg& value, std::string_view fmt, const Culture& c) {
    const Spec s = ParseSpec(fmt);
    switch (value.kind_) {
        // Texts and booleans ignore the format altogether, without a warning.
        case FormatArg::Kind::Text:
            return std::string(value.text_);
        case FormatArg::Kind::Bool:
            return value.unsigned_ ? "True" : "False";
        case FormatArg::Kind::Real:
            if (!s.standard) WarnUnknownFormat(fmt);
            // An unknown format is replaced by a default Spec, whose letter 0 selects the plain
            // layout; fmt is still passed on for the warning about unknown letters.
            return FormatReal(value.real_, value.single_, s.standard ? s : Spec{}, fmt, c);
        case FormatArg::Kind::Signed: {
            if (!s.standard) WarnUnknownFormat(fmt);
            const std::int64_t v = value.signed_;
            // Magnitude taken in unsigned arithmetic: the smallest value has no positive twin.
            const std::uint64_t magnitude =
                v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
            return FormatInteger(magnitude, v < 0, static_cast<std::uint64_t>(v), value.bits_,
                                 s.standard ? s : Spec{}, fmt, c);
        }
        case FormatArg::Kind::Unsigned:
            if (!s.standard) WarnUnknownFormat(fmt);
            return FormatInteger(value.unsigned_, false, value.unsigned_, value.bits_,
                                 s.standard ? s : Spec{}, fmt, c);
    }
    return {};
}

std::string Formatter::FormatList(const Culture& culture, std::string_view format,
                                  std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    const std::size_t n = format.size();
    std::size_t i = 0;
    while (i < n) {
        const char ch = format[i];
        if (ch == '}') {
            out += '}';
            i += (i + 1 < n && format[i + 1] == '}') ? 2 : 1;  // "}}" is one brace; a lone one stays
            continue;
        }
        if (ch != '{') {
            out += ch;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // A placeholder: {index[ ][,[ ]alignment[ ]][:format]}
        std::size_t p = i + 1;
        long index = 0;
        // The index must follow the brace at once: "{ 0}" is not a placeholder and stays as text.
        bool ok = p < n && IsDigit(format[p]);
        while (ok && p < n && IsDigit(format[p])) {
            index = index * 10 + (format[p++] - '0');
            if (index > kMaxIndex) ok = false;
        }
        while (ok && p < n && format[p] == ' ') ++p;
        long alignment = 0;
        if (ok && p < n && format[p] == ',') {
            ++p;
            while (p < n && format[p] == ' ') ++p;
            bool left = false;
            if (p < n && format[p] == '-') {
                left = true;
                ++p;
            }
            // After the comma at least one digit is required, so "{0,}" and "{0,-}" are left as
            // written.
            ok = p < n && IsDigit(format[p]);
            while (ok && p < n && IsDigit(format[p])) {
                alignment = alignment * 10 + (format[p++] - '0');
                if (alignment > kMaxAlignment) ok = false;
            }
            while (ok && p < n && format[p] == ' ') ++p;
            if (left) alignment = -alignment;
        }
        std::string_view fmt;
        if (ok && p < n && format[p] == ':') {
            // The format runs up to the next brace of either kind, so it can't contain one;
            // stopping at '{' makes the placeholder invalid.
            const std::size_t start = ++p;
            while (p < n && format[p] != '}' && format[p] != '{') ++p;
            fmt = format.substr(start, p - start);
        }
        ok = ok && p < n && format[p] == '}';
        if (!ok) {
            // Not a placeholder: the brace stays as written and the scan goes on after it.
            out += '{';
            // Moving on by just this one brace lets a valid placeholder further along still be
            // found: "{a {0}" keeps "{a " and then fills in the value.
            ++i;
            continue;
        }
        const std::size_t end = p + 1;
        if (static_cast<std::size_t>(index) >= args.size()) {
            // An index with no argument keeps the whole placeholder in view, alignment and format
            // included, so the gap can be seen in the output.
            out.append(format.substr(i, end - i));
            i = end;
            continue;
        }
        const std::string text = ToString(args[static_cast<std::size_t>(index)], fmt, culture);
        const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
        const std::size_t shown = CodePoints(text);
        const std::size_t pad = width > shown ? width - shown : 0;
        // A positive alignment pads on the left, a negative one on the right: 42 in {0,5} gets
        // three spaces before it, in {0,-5} three after. Text longer than the width is never cut.
        if (alignment > 0) out.append(pad, ' ');
        out += text;
        if (alignment < 0) out.append(pad, ' ');
        i = end;
    }
    return out;
}

}  // namespace mx
