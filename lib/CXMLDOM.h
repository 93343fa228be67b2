#pragma once
// The device's XML document, owned: loads a text and answers XPath questions. A node or
// list it hands out is owned by the caller through the small holders below.

#include "platform/XmlDom.h"

#include <memory>
#include <string>
#include <string_view>

struct XmlNodeRelease {
    void operator()(XMLNODE node) const { XmlRelease(node); }
    void operator()(XMLNODELIST list) const { XmlRelease(list); }
};
using CXmlNode = std::unique_ptr<XmlNode, XmlNodeRelease>;
using CXmlNodeList = std::unique_ptr<XmlNodeList, XmlNodeRelease>;

class CXMLDOM {
public:
    CXMLDOM();
    // Whether the document object exists (false when the device could not make one).
    bool Created() const { return m_document != nullptr; }
    // True when the text is a well-formed document.
    bool LoadXML(const std::wstring& text);
    // The same from UTF-8 bytes, as they came from the network.
    bool LoadXML(std::string_view utf8);
    XMLNODE Document() const { return m_document.get(); }

    // The first node `query` selects below `node`; null when none.
    static CXmlNode SelectSingleNode(XMLNODE node, const wchar_t* query);
    // Every node `query` selects, in document order; null for a bad query.
    static CXmlNodeList SelectNodes(XMLNODE node, const wchar_t* query);

private:
    CXmlNode m_document;
};
