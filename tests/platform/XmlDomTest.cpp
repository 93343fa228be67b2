/*
 * Tests the XML wrapper's loading, path queries and text reading on both wide and UTF-8 input.
 * Document creates a document node and releases it at scope end, and Text reads a node's text
 * while checking for S_OK. The test releases every node or list a query returns with XmlRelease. A
 * missing node or a list index past the end gives S_FALSE with a null result. Broken text gives
 * S_FALSE with loaded set to FALSE, and an unparsable query gives E_FAIL.
 */
#include "platform/XmlDom.h"

#include <gtest/gtest.h>

namespace {

struct Document {
    XMLNODE node { nullptr };
    Document() { XmlCreateDocument(&node); }
    ~Document() { XmlRelease(node); }
};

std::wstring Text(XMLNODE node)
{
    std::wstring text;
    // This uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. On failure, whatever text was read is still returned.
    EXPECT_EQ(XmlNodeText(node, &text), S_OK);
    return text;
}

TEST(XmlDom, SelectsNodesAndReadsTheirText)
{
    Document doc;
    BOOL loaded = FALSE;
    ASSERT_EQ(XmlLoadXml(doc.node,
                         L"<?xml version=\"1.0\"?><location><forecast>"
                         L"<current_conditions><epoch> 1234 </epoch><cond>partly<b>cloudy</b></cond>"
                         L"<city>Zürich</city></current_conditions>"
                         L"<simpleforecast><forecastday><period>1</period></forecastday>"
                         L"<forecastday><period>2</period></forecastday></simpleforecast>"
                         L"</forecast></location>",
                         &loaded),
              S_OK);
    ASSERT_TRUE(loaded);

    XMLNODE now = nullptr;
    ASSERT_EQ(XmlSelectSingleNode(doc.node, L"location/forecast/current_conditions", &now), S_OK);
    XMLNODE epoch = nullptr;
    ASSERT_EQ(XmlSelectSingleNode(now, L"epoch", &epoch), S_OK);
    // The spaces around 1234 in the source are not in the text read back.
    EXPECT_EQ(Text(epoch), L"1234");
    XMLNODE cond = nullptr;
    ASSERT_EQ(XmlSelectSingleNode(now, L"cond", &cond), S_OK);
    // The text joins all descendants' text, so "partly" plus the b element's "cloudy" gives
    // "partlycloudy".
    EXPECT_EQ(Text(cond), L"partlycloudy");
    XMLNODE city = nullptr;
    ASSERT_EQ(XmlSelectSingleNode(now, L"city", &city), S_OK);
    EXPECT_EQ(Text(city), L"Zürich");
    // Set to a non-null value first, so the check below shows the call writes nullptr when nothing
    // matches.
    XMLNODE none = reinterpret_cast<XMLNODE>(1);
    EXPECT_EQ(XmlSelectSingleNode(now, L"humid", &none), S_FALSE);
    EXPECT_EQ(none, nullptr);

    XMLNODELIST days = nullptr;
    ASSERT_EQ(XmlSelectNodes(doc.node, L"location/forecast/simpleforecast/forecastday", &days), S_OK);
    long length = 0;
    XmlListLength(days, &length);
    ASSERT_EQ(length, 2);
    for (long k = 0; k < 2; ++k) {
        XMLNODE day = nullptr;
        ASSERT_EQ(XmlListItem(days, k, &day), S_OK);
        XMLNODE period = nullptr;
        ASSERT_EQ(XmlSelectSingleNode(day, L"period", &period), S_OK);
        EXPECT_EQ(Text(period), std::to_wstring(k + 1));
        XmlRelease(period);
        XmlRelease(day);
    }
    XMLNODE past = nullptr;
    // The list holds 2 items, so index 2 is one past the end.
    EXPECT_EQ(XmlListItem(days, 2, &past), S_FALSE);

    // Nodes keep the document alive after it is released.
    XmlRelease(doc.node);
    // Cleared so the Document destructor is not handed the released node again.
    doc.node = nullptr;
    EXPECT_EQ(Text(epoch), L"1234");
    for (XMLNODE n : { now, epoch, cond, city })
        XmlRelease(n);
    XmlRelease(days);
}

TEST(XmlDom, RefusesBrokenTextAndBadQueries)
{
    Document doc;
    // Preset to TRUE, so the check below shows that a failed load writes FALSE.
    BOOL loaded = TRUE;
    EXPECT_EQ(XmlLoadXml(doc.node, L"<location><forecast></location>", &loaded), S_FALSE);
    EXPECT_FALSE(loaded);
    XMLNODE found = nullptr;
    // After the failed load the document holds no location element to find.
    EXPECT_EQ(XmlSelectSingleNode(doc.node, L"location", &found), S_FALSE);

    ASSERT_EQ(XmlLoadXml(doc.node, L"<a><b>1</b></a>", &loaded), S_OK);
    EXPECT_EQ(XmlSelectSingleNode(doc.node, L"a/[[", &found), E_FAIL);
    XMLNODELIST list = nullptr;
    EXPECT_EQ(XmlSelectNodes(doc.node, L"a/[[", &list), E_FAIL);
    EXPECT_EQ(list, nullptr);
}

TEST(XmlDom, TextOfDeeplyNestedElementsAndUtf8Loading)
{
    // 100 000 levels: collected without recursion, as text in document order.
    std::string xml = "<epoch>1";
    for (int i = 0; i < 100000; ++i)
        xml += "<a>";
    xml += "2";
    for (int i = 0; i < 100000; ++i)
        xml += "</a>";
    xml += "3<b>4</b></epoch>";
    Document doc;
    BOOL loaded = FALSE;
    ASSERT_EQ(XmlLoadXmlUtf8(doc.node, xml.data(), xml.size(), &loaded), S_OK);
    ASSERT_TRUE(loaded);
    XMLNODE epoch = nullptr;
    ASSERT_EQ(XmlSelectSingleNode(doc.node, L"epoch", &epoch), S_OK);
    // The 1 before the nesting, the 2 at its bottom, the 3 after it and the 4 in b join to "1234".
    EXPECT_EQ(Text(epoch), L"1234");
    XmlRelease(epoch);

    const std::string city = "<city>Z\xC3\xBCrich</city>";
    // The same document is loaded again, and the query finds the city root of the new text.
    ASSERT_EQ(XmlLoadXmlUtf8(doc.node, city.data(), city.size(), &loaded), S_OK);
    XMLNODE found = nullptr;
    ASSERT_EQ(XmlSelectSingleNode(doc.node, L"city", &found), S_OK);
    EXPECT_EQ(Text(found), L"Zürich");
    XmlRelease(found);
    // A lone unclosed element in three bytes is refused.
    EXPECT_EQ(XmlLoadXmlUtf8(doc.node, "<a>", 3, &loaded), S_FALSE);
    EXPECT_FALSE(loaded);
}

}
