#pragma once
// The payload of a named message: records that travel through MessageCenter derive from
// it. Carries nothing itself; a handler casts to the record it expects.

class IActionable {
public:
    virtual ~IActionable() = default;
};
