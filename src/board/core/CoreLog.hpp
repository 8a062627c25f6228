#pragma once
// The rules core's log: a tiny sink that the view layer points at the game log.
// The core cannot include the engine, so it hands finished lines to whatever sink
// is set (stderr until then). Main thread only, like the rest of the core.

#include <functional>
#include <string_view>

namespace board {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// An empty function restores the stderr sink.
void SetLogSink(LogSink sink);

void LogInfo(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);

}  // namespace board
