#pragma once
// The first object of a run (main() creates it): prepares the process (culture, texts,
// device tier, portrait, the shipped "local" and "config" bundles, the camera of the
// device tier) and creates the persistent application object, then removes itself. A
// missing camera or application template is logged and made in code instead.

#include <string_view>

#include "engine/Routine.hpp"
#include "framework/DelayBehaviour.hpp"

namespace mx {
class Node;
}

class SolitaireSplash : public DelayBehaviour {
public:
    static constexpr std::string_view kNodeName = "SolitaireSplash";
    static constexpr std::string_view kHighCamera = "Hight Camera.prefab";
    static constexpr std::string_view kLowCamera = "Low Camera.prefab";
    static constexpr std::string_view kApplication = "SoliatirePet.prefab";
    static constexpr std::string_view kBuildTime = "build_version_time.txt";

    static mx::Node* Create();

    void Start() override;

private:
    mx::Routine Splash();
};
