/*
 * Tests the pure helpers behind the web-code dialog: MakeWebCode, which builds the three-line HTML
 * snippet from a user number, a stamp and the picture fields, and ReadNumberField, which parses a
 * typed field into an unsigned or int. statusQuery pulls the status script's query string out of a
 * snippet, so the table cases compare only the part the fields change.
 */
#include "ui/main/web_code_model.h"

#include <gtest/gtest.h>

#include <string>

#include "core/records.h"

namespace {

// The status script's address ends the second line.
std::string statusQuery(const std::string &code) {
    // Trace: the first line ends in "\r\n", so line is the start of the second line. query is the
    // '?' of "svr.php?". The result is everything up to the closing quote, for example
    // "act=4&qid=12345&...&height=65".
    const size_t line = code.find("\r\n") + 2;
    const size_t query = code.find('?', line);
    return code.substr(query + 1, code.find('"', query) - query - 1);
}

TEST(WebCode, TheSnippetNamesTheUserAndThePictureChosen) {
    const std::string host = std::string("http://") + kWebVisitorDomain;
    // Default fields give img=0, width=120 and height=65. The stamp appears after "id=img".
    const std::string defaults = MakeWebCode(12345, 1700000000, WebCodeFields());
    EXPECT_EQ(defaults,
              "<span onclick=\"javascript:window.open('" + host +
                  "/talvo/chat/svr.html?qid=12345', '', 'menubar=no,location=no,width=703,"
                  "height=469,resizable=no,alwaysRaised=yes,z-look=yes,top=100,left=200');\">\r\n"
                  "<script language=\"javascript\" src=\"" +
                  host +
                  "/talvo/chat/svr.php?act=4&qid=12345&id=img1700000000&img=0&width=120&"
                  "height=65\"></script>\r\n</span>");

    struct Case {
        WebCodeFields fields;
        int32_t stamp;
        std::string query;
    };
    // Fields are given in the order picture, width, height. Negative values are printed with their
    // sign, so stamp -5 gives "id=img-5" and height -3 gives "height=-3".
    const Case cases[] = {
        {{1, 200, 65}, 1, "act=4&qid=12345&id=img1&img=1&width=200&height=65"},
        {{0, 120, -3}, -5, "act=4&qid=12345&id=img-5&img=0&width=120&height=-3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(statusQuery(MakeWebCode(12345, c.stamp, c.fields)), c.query);
}

TEST(WebCode, NumberFieldsTakeNumbersOnly) {
    struct Case {
        const char *typed;
        bool unsignedOk;
        unsigned unsignedValue;
        bool intOk;
        int intValue;
    };
    // Both readers allow surrounding spaces and reject empty, letters and trailing units. The
    // unsigned reader takes 4294967295 but not -3 or 4294967296; the int reader rejects
    // 4294967295. On rejection the target keeps its old 99.
    const Case cases[] = {
        {"200", true, 200, true, 200},        {" 7 ", true, 7, true, 7},
        {"-3", false, 99, true, -3},          {"4294967295", true, 4294967295u, false, 99},
        {"4294967296", false, 99, false, 99}, {"12px", false, 99, false, 99},
        {"", false, 99, false, 99},           {"abc", false, 99, false, 99},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        unsigned width = 99;
        int height = 99;
        EXPECT_EQ(ReadNumberField(wxString(c.typed), width), c.unsignedOk);
        EXPECT_EQ(width, c.unsignedValue);
        EXPECT_EQ(ReadNumberField(wxString(c.typed), height), c.intOk);
        EXPECT_EQ(height, c.intValue);
    }
}

}  // namespace
