#include "CXMLDOM.h"

CXMLDOM::CXMLDOM()
{
    XMLNODE document = nullptr;
    if (SUCCEEDED(XmlCreateDocument(&document)))
        m_document.reset(document);
}

bool CXMLDOM::LoadXML(const std::wstring& text)
{
    BOOL loaded = FALSE;
    return m_document && XmlLoadXml(m_document.get(), text.c_str(), &loaded) == S_OK && loaded;
}

CXmlNode CXMLDOM::SelectSingleNode(XMLNODE node, const wchar_t* query)
{
    XMLNODE found = nullptr;
    if (!node || XmlSelectSingleNode(node, query, &found) != S_OK)
        return nullptr;
    return CXmlNode(found);
}

CXmlNodeList CXMLDOM::SelectNodes(XMLNODE node, const wchar_t* query)
{
    XMLNODELIST list = nullptr;
    if (!node || XmlSelectNodes(node, query, &list) != S_OK)
        return nullptr;
    return CXmlNodeList(list);
}
