/*
 * Cuts reply lines longer than kMenuLineBytes with cutGbk and adds "...".
 */
#include "core/gbk_text.h"
#include "ui/widgets/menu_entries.h"

std::string menuLineText(const std::string &gbkLine) {
    if (gbkLine.size() <= kMenuLineBytes) return gbkLine;
    return cutGbk(gbkLine, kMenuLineBytes) + "...";
}
