#pragma once

#include <deque>

#include "core/random.h"

// Hands out the values a test lines up, then a fixed one.
class ScriptedRandom : public Random {
public:
    explicit ScriptedRandom(int fallback = 0) : fallback_(fallback) {}
    void push(int value) { values_.push_back(value); }
    int next() override {
        if (values_.empty()) return fallback_;
        int value = values_.front();
        values_.pop_front();
        return value;
    }

private:
    std::deque<int> values_;
    int fallback_;
};
