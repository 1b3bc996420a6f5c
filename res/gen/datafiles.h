#pragma once

#include <string>

// Converts a UTF-8 text to code page 936 (GBK). False, with `error` set, when the
// text is not valid UTF-8 or holds a character GBK cannot encode.
bool utf8ToGbk(const std::string &utf8, std::string &gbk, std::string &error);

// Copies every .txt file of `from` into `to`, converted to code page 936.
bool copyDataFiles(const std::string &from, const std::string &to, std::string &error);
