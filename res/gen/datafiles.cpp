#include "res/gen/datafiles.h"

#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "res/gen/writers.h"

bool utf8ToGbk(const std::string &utf8, std::string &gbk, std::string &error) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        error = "this system cannot convert to GBK";
        return false;
    }
    std::string in = utf8;
    std::string out(in.size() * 2 + 16, '\0');
    char *inPtr = in.data();
    std::size_t inLeft = in.size();
    char *outPtr = out.data();
    std::size_t outLeft = out.size();
    bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
              inLeft == 0;
    iconv_close(cd);
    if (!ok) {
        error = "cannot encode byte " + std::to_string(in.size() - inLeft) + " in GBK";
        return false;
    }
    out.resize(out.size() - outLeft);
    gbk = std::move(out);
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
