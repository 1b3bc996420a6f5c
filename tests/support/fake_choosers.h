#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "platform/gui/choosers.h"

// Answers the file, font and colour choosers from scripts (nothing, as if cancelled,
// when a script is empty) and records the file requests; installs itself while it
// lives.
class FakeChoosers : public Choosers {
public:
    FakeChoosers() { setChoosers(this); }
    ~FakeChoosers() override { setChoosers(nullptr); }

    std::optional<wxString> chooseFile(const FileChoice &request) override {
        fileRequests.push_back(request);
        return next(files);
    }
    std::optional<FontChoice> chooseFont(wxWindow *, const FontChoice &initial) override {
        fontsAsked.push_back(initial);
        return next(fonts);
    }
    std::optional<wxColour> chooseColour(wxWindow *, const wxColour &initial) override {
        coloursAsked.push_back(initial);
        return next(colours);
    }

    std::deque<std::optional<wxString>> files;
    std::deque<std::optional<FontChoice>> fonts;
    std::deque<std::optional<wxColour>> colours;
    std::vector<FileChoice> fileRequests;
    std::vector<FontChoice> fontsAsked;
    std::vector<wxColour> coloursAsked;

private:
    template <typename T>
    static std::optional<T> next(std::deque<std::optional<T>> &script) {
        if (script.empty()) return std::nullopt;
        std::optional<T> answer = script.front();
        script.pop_front();
        return answer;
    }
};
