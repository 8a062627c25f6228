/*
 * Passes log lines with their level to one replaceable sink, or to stderr while none is set.
 */
#include "board/core/CoreLog.hpp"

#include <cstdio>
#include <string>

namespace board {

namespace {

LogSink& Sink() {
    // Built on first use, so it exists whenever a line is logged.
    static LogSink sink;
    return sink;
}

void Write(LogLevel level, std::string_view text) {
    if (Sink()) {
        Sink()(level, text);
        return;
    }
    const char* name = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
    // The view need not end in a null, hence the explicit length.
    std::fprintf(stderr, "[%s] %.*s\n", name, static_cast<int>(text.size()), text.data());
}

}  // namespace

void SetLogSink(LogSink sink) {
    Sink() = std::move(sink);
}
void LogInfo(std::string_view text) {
    Write(LogLevel::Info, text);
}
void LogWarning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void LogError(std::string_view text) {
    Write(LogLevel::Error, text);
}

}  // namespace board
