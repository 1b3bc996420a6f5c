#pragma once

// One running program seen through the accessibility bus (AT-SPI): its windows and
// controls found by the id the program gives them (its window ids) or by role and
// text, and worked with as assistive tools work them. The bus library caches what it
// has read and keeps the cache current from the program's events, which only arrive
// while pumpAccessibility() runs: waits call it. (Turning the cache off deadlocks the
// library when an event arrives during a call.)
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

typedef struct _AtspiAccessible AtspiAccessible;

// A reference to one accessible object; copies share it.
class Accessible {
public:
    Accessible() = default;
    explicit Accessible(AtspiAccessible *adopted);
    Accessible(const Accessible &other);
    Accessible &operator=(const Accessible &other);
    ~Accessible();

    explicit operator bool() const { return object_ != nullptr; }
    AtspiAccessible *get() const { return object_; }

    std::string id() const;
    std::string name() const;
    std::string roleName() const;
    bool showing() const;
    bool enabled() const;
    bool checked() const;
    std::vector<Accessible> children() const;

    // The text of a text field or text view, without the pictures in it, and the count
    // of its characters, in which each picture counts as one.
    std::string text() const;
    int characterCount() const;
    // Replaces the contents of an editable text.
    bool setText(const std::string &utf8) const;
    // Runs the named action ("click", "press", "activate", "toggle"): the first of
    // those it has when the name is empty.
    bool act(const std::string &action = {}) const;
    bool focus() const;
    // On screen: x, y, width, height.
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Box extents() const;

private:
    AtspiAccessible *object_ = nullptr;
};

// The objects below root, depth first, for which match is true; only those showing
// when onlyShowing (hidden wizard pages keep their controls).
std::vector<Accessible> findAll(const Accessible &root,
                                const std::function<bool(const Accessible &)> &match,
                                bool onlyShowing = true);

// The application of the process on the accessibility bus, or an empty reference.
Accessible applicationOf(pid_t pid);

// True when this process reaches an accessibility bus.
bool accessibilityBusAvailable();

// Lets the bus connection handle what has arrived (events that change cached state).
void pumpAccessibility();
