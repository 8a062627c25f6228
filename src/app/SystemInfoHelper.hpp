#pragma once
// The device tier, decided once per process from the system memory (capable above
// 3072 MB, else low-end), and the device report sent once per install to the cloud table
// "SystemInfo". On a low-end device the default layer draws only its top screen. All
// static; main thread only.

#include <string>
#include <string_view>

class SystemInfoHelper {
public:
    // Above this many MB of system memory a device is capable.
    static constexpr int kCapableMemoryMb = 3072;
    // Absent until the report has been made, then "Available" or "Disable".
    static constexpr std::string_view kPreferenceKey = "string_system_info";
    static constexpr std::string_view kTableName = "SystemInfo";
    static constexpr std::string_view kPartitionKey = "marivex";

    // True on a capable device; set by StartInitialized.
    static inline bool system_available = true;

    // Reads the memories of the device profile, logs them and decides the tier; then lets
    // the scene manager keep the low tier's drawing rule after each change of a stack.
    static void StartInitialized();
    static bool IsHighEquipment() { return system_available; }

    // The device report, once per install: marks it sent (and saves the preference store),
    // then uploads one row; its result is not awaited and a failure is not repeated. With
    // no usable web API address nothing is marked or sent.
    static void UploadToAzure();
    // The report row, keys in order: PartitionKey, RowKey, Available, DeviceModel.
    static std::string BuildRow(const std::string& playerId, bool available, const std::string& model);

    // The top `number` screens of the default layer have their screen and background
    // canvases drawn, every screen below them neither.
    static void UpdateBackground(int number);
    // Low-end devices only: UpdateBackground(1).
    static void UpdateBackground();
    // Every screen of the default layer drawn again.
    static void RevertBackground();

    // What a new process starts with (capable, no scene-manager hook); for test harnesses.
    static void ResetForTests();
};
