#pragma once
// Saved records as compact JSON. A record lists its fields once, in declared order, in a
// static Fields() (serializer::Field{"name", &T::member}, ...); the same list writes and
// reads, so the key order is the declaration order. Records then have nlohmann ADL
// to_json / from_json for ordered_json.
//
// Reading never throws on a damaged field: a wrong-typed or out-of-range value reads as
// its zero value, an unknown key is skipped, and each such fault is logged with its path
// and counted in the open ReadReport, so a caller can keep the text aside. A missing key
// reads as the zero value too (not the record's default), which is how old records show
// what they lack. null reads as absent for optionals, empty for lists and strings, zeros
// for nested records. Absent optionals are written as null.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace serializer {

using Json = nlohmann::ordered_json;

template <class C, class M>
struct Field {
    const char* name;
    M C::*member;
};
// Spelt out for compilers without deduction for aggregates (clang before 17).
template <class C, class M>
Field(const char*, M C::*) -> Field<C, M>;

template <class T>
concept Record = requires {
    T::Fields();
};

// Counts the faults met while it is open on this thread (reports nest: an inner one hands
// its count to the outer one when it closes). The first few faults are logged as warnings
// under `what`; the rest only counted, so a shredded record can't flood the log.
class ReadReport {
public:
    explicit ReadReport(std::string what);
    ~ReadReport();
    ReadReport(const ReadReport&) = delete;
    ReadReport& operator=(const ReadReport&) = delete;

    int Faults() const { return faults_; }
    static constexpr int kLoggedFaults = 20;

private:
    friend void Fault(std::string_view why);
    std::string what_;
    int faults_ = 0;
    ReadReport* outer_;
};

// Records one fault at the current read path (also without an open report: then logged).
void Fault(std::string_view why);

namespace detail {

// The key or index being read, kept as cheap segments and turned into text only for a fault.
struct PathScope {
    explicit PathScope(const char* key);
    explicit PathScope(std::size_t index);
    ~PathScope();
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;
};

// The double whose shortest text is the float's shortest text, so 0.1f is written 0.1.
double FloatToJson(float f);

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
constexpr bool kIsWhole = std::is_integral_v<T> && !std::is_same_v<T, bool>;

template <class T>
constexpr std::size_t FieldCount() {
    return std::tuple_size_v<std::decay_t<decltype(T::Fields())>>;
}

template <class T>
void WriteRecord(Json& j, const T& r);
template <class T>
void ReadRecord(const Json* j, T& r);

template <class V>
void WriteValue(Json& j, const V& v) {
    if constexpr (IsOptional<V>::value) {
        if (v)
            WriteValue(j, *v);
        else
            j = nullptr;
    } else if constexpr (IsVector<V>::value) {
        j = Json::array();
        auto& arr = j.template get_ref<Json::array_t&>();
        arr.reserve(v.size());
        for (const auto& e : v) WriteValue(arr.emplace_back(), e);
    } else if constexpr (Record<V>) {
        WriteRecord(j, v);
    } else if constexpr (std::is_same_v<V, float>) {
        j = FloatToJson(v);
    } else {
        j = v;  // bool, whole numbers, strings, types with their own to_json
    }
}

template <class T>
void WriteRecord(Json& j, const T& r) {
    j = Json::object();
    // The object is a vector of pairs; appending straight to it skips a key search per field.
    auto& items = static_cast<Json::object_t::Container&>(j.template get_ref<Json::object_t&>());
    items.reserve(FieldCount<T>());
    std::apply(
        [&](const auto&... f) { (WriteValue(items.emplace_back(f.name, Json()).second, r.*f.member), ...); },
        T::Fields());
}

template <class N>
N ReadWhole(const Json& j) {
    using Lim = std::numeric_limits<N>;
    if (j.is_number_unsigned()) {
        auto u = j.template get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(Lim::max())) return static_cast<N>(u);
    } else if (j.is_number_integer()) {
        auto v = j.template get<std::int64_t>();
        if (v >= static_cast<std::int64_t>(Lim::min()) && v <= static_cast<std::int64_t>(Lim::max()))
            return static_cast<N>(v);
    } else if (j.is_number_float()) {
        // 3.0 is a whole number written by a lenient writer; 3.5 is not.
        double d = j.template get<double>();
        if (std::isfinite(d) && std::floor(d) == d && d >= static_cast<double>(Lim::min()) &&
            d < std::ldexp(1.0, Lim::digits))
            return static_cast<N>(d);
        Fault("not a whole number in range, read as 0");
        return 0;
    } else {
        Fault("not a number, read as 0");
        return 0;
    }
    Fault("number out of range, read as 0");
    return 0;
}

// Types with only hand-written conversions: read them, write them back and compare, so
// their silent leniency still shows up as a fault here.
template <class V>
void ReadForeign(const Json& j, V& v) {
    try {
        v = j.template get<V>();
    } catch (const std::exception&) {
        v = V{};
        Fault("unreadable value, read as 0");
        return;
    }
    Json back = v;
    if (j.is_object() && back.is_object()) {
        for (const auto& [key, value] : j.template get_ref<const Json::object_t&>()) {
            auto it = back.find(key);
            if (it == back.end()) {
                detail::PathScope at(key.c_str());
                Fault("unknown key, skipped");
            } else if (*it != value) {
                detail::PathScope at(key.c_str());
                Fault("wrong type or out of range, read as 0");
            }
        }
    } else if (j != back) {
        Fault("wrong type, read as 0");
    }
}

// j null: the key is missing.
template <class V>
void ReadValue(const Json* j, V& v) {
    if constexpr (IsOptional<V>::value) {
        using U = typename V::value_type;
        if (!j || j->is_null()) {
            v.reset();
            return;
        }
        if constexpr (Record<U>) {
            if (!j->is_object()) {
                Fault("not an object, read as absent");
                v.reset();
                return;
            }
        } else if constexpr (IsVector<U>::value) {
            if (!j->is_array()) {
                Fault("not a list, read as absent");
                v.reset();
                return;
            }
        }
        v.emplace();
        ReadValue(j, *v);
    } else if constexpr (IsVector<V>::value) {
        v.clear();
        if (!j || j->is_null()) return;
        if (!j->is_array()) {
            Fault("not a list, read as empty");
            return;
        }
        const auto& arr = j->template get_ref<const Json::array_t&>();
        v.resize(arr.size());
        for (std::size_t i = 0; i < arr.size(); ++i) {
            PathScope at(i);
            ReadValue(&arr[i], v[i]);
        }
    } else if constexpr (Record<V>) {
        ReadRecord(j, v);
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!j || j->is_null()) {
            v.clear();
        } else if (j->is_string()) {
            v = j->template get_ref<const std::string&>();
        } else {
            v.clear();
            Fault("not a string, read as empty");
        }
    } else if constexpr (std::is_same_v<V, bool>) {
        if (!j) {
            v = false;
        } else if (j->is_boolean()) {
            v = j->template get<bool>();
        } else {
            v = false;
            Fault("not a boolean, read as false");
        }
    } else if constexpr (kIsWhole<V>) {
        v = j ? ReadWhole<V>(*j) : V{0};
    } else if constexpr (std::is_floating_point_v<V>) {
        v = 0;
        if (!j) return;
        if (!j->is_number()) {
            Fault("not a number, read as 0");
            return;
        }
        double d = j->template get<double>();
        if (!(d >= -static_cast<double>(std::numeric_limits<V>::max()) &&
              d <= static_cast<double>(std::numeric_limits<V>::max()))) {
            Fault("number out of range, read as 0");
            return;
        }
        v = static_cast<V>(d);
    } else {
        if (!j || j->is_null()) {
            v = V{};
            return;
        }
        ReadForeign(*j, v);
    }
}

template <class T, std::size_t... I>
void ReadFields(T& r, const Json* const* found, std::index_sequence<I...>) {
    const auto fields = T::Fields();
    (
        [&] {
            const auto& f = std::get<I>(fields);
            PathScope at(f.name);
            ReadValue(found[I], r.*f.member);
        }(),
        ...);
}

template <class T>
void ReadRecord(const Json* j, T& r) {
    constexpr std::size_t n = FieldCount<T>();
    const Json* found[n] = {};
    if (j && !j->is_null()) {
        if (!j->is_object()) {
            Fault("not an object, read as zeros");
        } else {
            static const auto names = std::apply(
                [](const auto&... f) { return std::array<std::string_view, n>{std::string_view(f.name)...}; },
                T::Fields());
            // Keys normally come in field order, so the search starts where the last one matched.
            std::size_t next = 0;
            for (const auto& [key, value] : j->template get_ref<const Json::object_t&>()) {
                std::size_t hit = n;
                for (std::size_t k = 0; k < n; ++k) {
                    std::size_t i = (next + k) % n;
                    if (names[i] == key) {
                        hit = i;
                        break;
                    }
                }
                if (hit == n) {
                    PathScope at(key.c_str());
                    Fault("unknown key, skipped");
                    continue;
                }
                if (!found[hit]) found[hit] = &value;
                next = hit + 1;
            }
        }
    }
    ReadFields(r, found, std::make_index_sequence<n>{});
}

}  // namespace detail

// The record's compact JSON text.
template <Record T>
std::string ToJsonText(const T& r) {
    Json j;
    detail::WriteRecord(j, r);
    // A stray invalid UTF-8 byte in some string must not make the whole save fail.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A record read from a parsed value; faults go to the open report, if any.
template <Record T>
T FromJson(const Json& j) {
    T r;
    detail::ReadRecord(&j, r);
    return r;
}

// A record of zeros: what "{}" reads as (not the record's constructor defaults).
template <Record T>
T Zero() {
    T r;
    detail::ReadRecord<T>(nullptr, r);
    return r;
}

}  // namespace serializer

// ADL hooks for records in the global namespace, so `json = record` and
// `json.get_to(record)` work (SingletonData uses them).
template <serializer::Record T>
void to_json(serializer::Json& j, const T& r) {
    serializer::detail::WriteRecord(j, r);
}

// A value that is not an object throws, so a caller such as SingletonData treats the whole
// text as unreadable; damaged fields inside an object only count as faults.
template <serializer::Record T>
void from_json(const serializer::Json& j, T& r) {
    if (!j.is_object()) throw std::runtime_error("a saved record must be a JSON object");
    serializer::detail::ReadRecord(&j, r);
}
