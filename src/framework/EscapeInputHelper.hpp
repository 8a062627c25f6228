#pragma once
// The back key's one dispatcher: handlers asked in ascending order until one takes the key,
// and busy keys that mute the key while something must not be interrupted (screen effects,
// tutorials, the capsule machine). Created on first use; main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "framework/PressBackData.hpp"
#include "framework/SingletonBehaviour.hpp"

class EscapeInputHelper : public SingletonBehaviour<EscapeInputHelper> {
public:
    static constexpr std::string_view TypeName = "EscapeInputHelper";

    // A new registration at `order` (equal orders keep the order of adding).
    static PressBackHandle Append(PressBackEventHandler handler, int order, int guid = -1);
    // Moves a registered handler to a new order (and tag); an unknown handle does nothing.
    static void Append(PressBackHandle handle, int order, int guid = -1);
    static void Remove(PressBackHandle handle);
    // Every entry with that tag.
    static void Remove(int guid);
    static void Clear();

    static void AppendBusy(const std::string& key);
    static void RemoveBusy(const std::string& key);
    static void ClearBusy();
    static bool IsBusying();

    // Asks the handlers now, busy keys or not (the debug panel acts as a back press).
    static void EscapeKeyDown();

    const std::vector<PressBackData>& Handlers() const { return handlers; }
    const std::vector<std::string>& Busys() const { return busys; }

    void Update() override;

    std::vector<PressBackData> handlers;
    std::vector<std::string> busys;

private:
    void Insert(PressBackData data);
    static inline int next_handle_ = 0;
};
