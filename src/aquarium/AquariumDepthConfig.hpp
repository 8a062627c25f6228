#pragma once
// One depth band of the loaded aquarium, a row of its "aquarium_depth_config.csv": the
// z and y limits (world units) between which a fish of that band swims. The first row is
// the top band, the last the deepest.

struct AquariumDepthConfig {
    float start_position_z = 0;
    float limit_position_z = 0;
    float start_position_y = 0;
    float limit_position_y = 0;
};
