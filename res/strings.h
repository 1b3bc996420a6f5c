#pragma once

#include <vector>

// The program's string table: the texts of message boxes, captions, labels and
// list entries, by resource number. The texts are UTF-8; where a text goes to a
// file or the wire it is converted to code page 936 there.

// The text of string `id`, or nullptr when the table has no such entry.
const char *talvoString(int id);

// Every id the table holds, in ascending order.
std::vector<int> talvoStringIds();
