#pragma once
// Null checks and random picks over lists, generic over the element type. Draws are uniform
// from mx::Random; "the default" is T{} (null for pointers, 0 for numbers).

#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/Random.hpp"

class NormalExtensions {
public:
    // False for null; otherwise calls action(value) when given and answers true.
    template <class T>
    static bool IfNoNull(T* value, const std::function<void(T*)>& action = {}) {
        if (!value) return false;
        if (action) action(value);
        return true;
    }
    template <class T>
    static bool IfNoNull(T* value, T*& result) {
        result = value;
        return value != nullptr;
    }

    // Drops random elements until at most `number` remain; the rest keep their order.
    template <class T>
    static std::vector<T>& Random(std::vector<T>& arrays, int number) {
        while (static_cast<int>(arrays.size()) > number && !arrays.empty())
            arrays.erase(arrays.begin() + mx::Random::Range(0, static_cast<int>(arrays.size())));
        return arrays;
    }

    template <class Seq>
    static auto RandomOne(const Seq& arrays) -> std::decay_t<decltype(*std::begin(arrays))> {
        using T = std::decay_t<decltype(*std::begin(arrays))>;
        const auto count = static_cast<int>(std::size(arrays));
        if (count == 0) return T{};
        return *std::next(std::begin(arrays), mx::Random::Range(0, count));
    }
    template <class T>
    static T RandomOne(const std::vector<T>* arrays) {
        return arrays ? RandomOne(*arrays) : T{};
    }

    // Picks one, removes the first element equal to it, returns it.
    template <class T>
    static T RandomOneAndRemove(std::vector<T>& arrays) {
        if (arrays.empty()) return T{};
        T picked = arrays[static_cast<std::size_t>(mx::Random::Range(0, static_cast<int>(arrays.size())))];
        for (auto it = arrays.begin(); it != arrays.end(); ++it) {
            if (*it == picked) {
                arrays.erase(it);
                break;
            }
        }
        return picked;
    }

    // r uniform below the weight sum; the first entry of weight >= 1 that takes r below 0.
    template <class T>
    static T WeightRandom(const std::vector<std::pair<T, int>>& weights) {
        long long sum = 0;
        for (const auto& w : weights) sum += w.second;
        long long r = sum > 0 ? mx::Random::Range(0, static_cast<int>(sum)) : 0;
        for (const auto& w : weights) {
            r -= w.second;
            if (r < 0 && w.second >= 1) return w.first;
        }
        return T{};
    }
};
