#pragma once
// What the game may ask about the device it runs on, as given on the command line
// (--device-memory) or by the app; 0 means not known.

namespace mx {

struct DeviceProfile {
    int memory_mb = 0;  // system memory in MB
};

}  // namespace mx
