// The saved player record: any text decodes without a crash, and what the game writes
// reads back to itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.hpp"
#include "app/GameData.hpp"
#include "engine/Log.hpp"
#include "framework/Serializer.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mx::log::SetConsole(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const GameData first = GameData::LoadString(text);
    const std::string written = serializer::ToJsonText(first);
    const GameData again = GameData::LoadString(written);
    fuzz::Check(again == first, "a written record does not read back to itself");
    fuzz::Check(serializer::ToJsonText(again) == written, "a record is written two ways");
    return 0;
}
