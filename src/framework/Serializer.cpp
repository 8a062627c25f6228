/*
 * Keeps, per thread, the path of the value being read and the innermost open report, and combines
 * the two into a log line when a fault is met. The header's read templates push a segment through
 * PathScope before they descend into a field or element, so Fault finds the whole path on the
 * stack. Open reports are chained through outer_ and must close in reverse order of opening.
 */
#include "framework/Serializer.hpp"

#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/Log.hpp"

namespace serializer {

namespace {

// Key names point at field-name literals or at keys of the document being read; both
// outlive the scope that pushed them.
struct Segment {
    const char* key = nullptr;
    std::size_t index = 0;
};

thread_local std::vector<Segment> t_path;
thread_local ReadReport* t_report = nullptr;

// Only keys get a dot before them: key "items", index 2, key "id" gives "items[2].id". An empty
// stack means the fault lies with the outermost value itself.
std::string PathText() {
    std::string text;
    for (const Segment& s : t_path) {
        if (s.key) {
            if (!text.empty()) text.push_back('.');
            text += s.key;
        } else {
            text += '[' + std::to_string(s.index) + ']';
        }
    }
    return text.empty() ? std::string("(record)") : text;
}

}  // namespace

ReadReport::ReadReport(std::string what) : what_(std::move(what)), outer_(t_report) {
    t_report = this;
}

ReadReport::~ReadReport() {
    if (faults_ > kLoggedFaults)
        mx::log::Warningf("[Serializer] {}: {} more damaged fields not listed", what_,
                          faults_ - kLoggedFaults);
    t_report = outer_;
    if (outer_) outer_->faults_ += faults_;
}

void Fault(std::string_view why) {
    if (!t_report) {
        mx::log::Warningf("[Serializer] {}: {}", PathText(), why);
        return;
    }
    // The count rises even when nothing is logged, since the destructor needs the full total: 25
    // faults give 20 lines and "5 more".
    if (++t_report->faults_ <= ReadReport::kLoggedFaults)
        mx::log::Warningf("[Serializer] {}: {}: {}", t_report->what_, PathText(), why);
}

namespace detail {

PathScope::PathScope(const char* key) {
    t_path.push_back(Segment{key, 0});
}
PathScope::PathScope(std::size_t index) {
    t_path.push_back(Segment{nullptr, index});
}
PathScope::~PathScope() {
    t_path.pop_back();
}

double FloatToJson(float f) {
    if (!std::isfinite(f)) return 0.0;  // JSON has no infinities; a record never needs one
    char buf[32];
    // Widening 0.1f directly would print as 0.10000000149011612, so the value goes through its
    // shortest text instead.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec != std::errc{}) return static_cast<double>(f);
    double d = 0;
    auto [p, ec2] = std::from_chars(buf, end, d);
    (void)p;
    return ec2 == std::errc{} ? d : static_cast<double>(f);
}

}  // namespace detail

}  // namespace serializer
