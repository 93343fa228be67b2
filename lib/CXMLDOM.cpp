/*
 * Wraps the device's XML calls. The document handle stays null when creation fails, and each load
 * checks it first. Both lookups return null for a null start node or for any result other than
 * S_OK; otherwise they hand over the found node or list in an owning holder.
 */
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

bool CXMLDOM::LoadXML(std::string_view utf8)
{
    BOOL loaded = FALSE;
    return m_document && XmlLoadXmlUtf8(m_document.get(), utf8.data(), utf8.size(), &loaded) == S_OK && loaded;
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
