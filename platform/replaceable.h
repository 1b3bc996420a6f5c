#pragma once

// A service the program reaches through one global accessor, which a test may replace
// by a fake. Replacing with nullptr brings the default back. The default is not owned
// and must outlive the holder (define both at namespace scope of one source file,
// the default first).
template <typename Service>
class Replaceable {
public:
    explicit Replaceable(Service &fallback) : fallback_(fallback), current_(&fallback) {}
    Replaceable(const Replaceable &) = delete;
    Replaceable &operator=(const Replaceable &) = delete;

    Service &get() const { return *current_; }
    void replace(Service *replacement) { current_ = replacement ? replacement : &fallback_; }

private:
    Service &fallback_;
    Service *current_;
};
