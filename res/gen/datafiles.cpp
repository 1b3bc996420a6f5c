#include "res/gen/datafiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "res/gen/strict_convert.h"
#include "res/gen/writers.h"

bool utf8ToGbk(const std::string &utf8, std::string &gbk, std::string &error) {
    StrictConversion converted = convertStrictly(utf8, "UTF-8", "GBK");
    switch (converted.outcome) {
        case StrictConversion::Outcome::NoConverter:
            error = "this system cannot convert to GBK";
            return false;
        case StrictConversion::Outcome::Refused:
            error = "cannot encode byte " + std::to_string(converted.convertedBytes) + " in GBK";
            return false;
        case StrictConversion::Outcome::Converted:
            break;
    }
    gbk = std::move(converted.text);
    return true;
}

bool copyDataFiles(const std::string &from, const std::string &to, std::string &error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const fs::directory_entry &entry : fs::directory_iterator(from, ec)) {
        if (entry.path().extension() != ".txt") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string gbk;
        if (!utf8ToGbk(text.str(), gbk, error)) {
            error = entry.path().string() + ": " + error;
            return false;
        }
        std::string target = to + "/" + entry.path().filename().string();
        if (!writeBytes(target, gbk)) {
            error = "cannot write " + target;
            return false;
        }
    }
    if (ec) {
        error = "cannot read " + from + ": " + ec.message();
        return false;
    }
    return true;
}
