#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/zyn_window.h"

// Registry windows that behave as toolkit windows do: close() leaves the registry at
// once and the object lives on until the toolkit destroys it. Every call lands in the
// shared log as "<name> <event>".
class FakeWindow : public ZynWindow {
public:
    FakeWindow(std::vector<std::string> &log, std::string name, int type, const QID *qid)
        : ZynWindow(type, qid), log_(log), name_(std::move(name)) {}
    ~FakeWindow() override { log_.push_back(name_ + " destroyed"); }

    void onAck(uint32_t seq) override { log_.push_back(name_ + " ack " + std::to_string(seq)); }
    void onSendError(uint32_t seq) override {
        log_.push_back(name_ + " error " + std::to_string(seq));
    }
    void close() override {
        unregister();
        closed = true;
        log_.push_back(name_ + " closed");
    }

    bool closed = false;

private:
    std::vector<std::string> &log_;
    std::string name_;
};

// A modeless window that is gone as soon as it is closed. Make it with new.
class SelfDeletingWindow : public FakeWindow {
public:
    using FakeWindow::FakeWindow;
    void close() override {
        FakeWindow::close();
        delete this;
    }
};

class FakeGroupWindow : public GroupWindow {
public:
    FakeGroupWindow(std::vector<std::string> &log, std::string name, uint32_t groupId)
        : GroupWindow(groupId), log_(log), name_(std::move(name)) {}

    void onAck() override { log_.push_back(name_ + " ack"); }
    void onSendError() override { log_.push_back(name_ + " error"); }
    void close() override {
        unregister();
        closed = true;
        log_.push_back(name_ + " closed");
    }

    bool closed = false;

private:
    std::vector<std::string> &log_;
    std::string name_;
};
