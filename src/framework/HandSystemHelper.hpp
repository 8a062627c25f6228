#pragma once
// The global touch switch: while any busy key is held the UI event system is off and no
// screen receives touches. Keys are counted once however often they are added. Created on
// first use; main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "framework/SingletonBehaviour.hpp"

class HandSystemHelper : public SingletonBehaviour<HandSystemHelper> {
public:
    static constexpr std::string_view TypeName = "HandSystemHelper";

    static void AppendBusy(const std::string& key);
    // Applies the state even when the key was not held.
    static void RemoveBusy(const std::string& key);
    static void ClearBusy();
    static bool IsBusying();

    std::vector<std::string> disable_busys;

private:
    void Apply();
};
