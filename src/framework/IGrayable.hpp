#pragma once
// A component with a gray look of its own (the gray label family): SetGrayTransform
// switches every component offering this on or off along with the images.

class IGrayable {
public:
    virtual ~IGrayable() = default;
    virtual void SetGray(bool gray) = 0;
};
