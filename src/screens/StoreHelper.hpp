#pragma once
// The coin store. Until that feature arrives opening it is a placeholder line.

class StoreHelper {
public:
    static void ShowStore();
};
