/*
 * Builds the web-code HTML snippet and reads the dialog's number fields. MakeWebCode joins a
 * chat-opening link and a status-picture script address from the user's number, the stamp and the
 * fields. Both ReadNumberField overloads share one trimmed, range-checked parse.
 */
#include "ui/main/web_code_model.h"

#include <limits>

#include "core/records.h"

namespace {

constexpr const char *kChatWindowFeatures =
    "menubar=no,location=no,width=703,height=469,resizable=no,alwaysRaised=yes,z-look=yes,"
    "top=100,left=200";

// The number text holds between optional blanks, within [low, high].
bool readNumber(const wxString &text, long long low, long long high, long long &value) {
    // Blanks are trimmed from both ends; ToLongLong then rejects any other leftover text, so "4x"
    // fails and " 42 " gives 42.
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    long long number = 0;
    if (trimmed.empty() || !trimmed.ToLongLong(&number)) return false;
    if (number < low || number > high) return false;
    value = number;
    return true;
}

}  // namespace

std::string MakeWebCode(uint32_t uin, int32_t stamp, const WebCodeFields &fields) {
    const std::string site = std::string("http://") + kWebVisitorDomain + "/talvo/chat/";
    const std::string open = "javascript:window.open('" + site +
                             "svr.html?qid=" + std::to_string(uin) + "', '', '" +
                             kChatWindowFeatures + "');";
    // A stamp of 5 gives id=img5, and image 1 with the default size adds
    // &img=1&width=120&height=65.
    const std::string status = site + "svr.php?act=4&qid=" + std::to_string(uin) + "&id=img" +
                               std::to_string(stamp) + "&img=" + std::to_string(fields.image) +
                               "&width=" + std::to_string(fields.width) +
                               "&height=" + std::to_string(fields.height);
    return "<span onclick=\"" + open + "\">\r\n" + "<script language=\"javascript\" src=\"" +
           status + "\"></script>\r\n" + "</span>";
}

bool ReadNumberField(const wxString &text, unsigned &value) {
    long long number = 0;
    // The range runs from 0 to the unsigned maximum, so "-5" fails and the cast below cannot wrap.
    if (!readNumber(text, 0, std::numeric_limits<unsigned>::max(), number)) return false;
    value = static_cast<unsigned>(number);
    return true;
}

bool ReadNumberField(const wxString &text, int &value) {
    long long number = 0;
    // A value such as "3000000000" is rejected here rather than wrapping to a negative int.
    if (!readNumber(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), number))
        return false;
    value = static_cast<int>(number);
    return true;
}
