// The XML document over pugixml. This is the only file that includes pugixml.

#include "platform/XmlDom.h"

#include "platform/Module.h"

#include <pugixml.hpp>

#include <memory>
#include <new>

// A node handle: it shares ownership of the pugixml document with every other handle made from it,
// so the document outlives any node or list that still points into it and is freed with the last
// XmlRelease. A handle whose node is the document root itself is a document handle, the only kind
// the load functions accept.
struct XmlNode {
    std::shared_ptr<pugi::xml_document> document;
    pugi::xml_node node;
};

// A query result keeps the document alive in the same way, because the set's entries point into
// that document's tree.
struct XmlNodeList {
    std::shared_ptr<pugi::xml_document> document;
    pugi::xpath_node_set nodes;
};

namespace {

// pugixml reports bad XPath and exhausted memory by exceptions; none leave this file.
template<typename Body>
HRESULT Guard(Body body)
{
    // The body's own HRESULT passes through unchanged; only a thrown exception turns into an error
    // code.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// Only these four ASCII characters count, and the trimming works on UTF-8 bytes, so bytes of
// multi-byte characters (0x80 and above) are never trimmed.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// CDATA sections count as text just as ordinary character data does.
bool IsText(const pugi::xml_node& node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// In document order, without recursion: an answer may nest elements 100 000 deep.
void CollectText(const pugi::xml_node& top, std::string& out)
{
    // A text node that is asked directly gives its own value, since it has no children to walk.
    if (IsText(top)) {
        out += top.value();
        return;
    }
    // Depth-first: go to the first child if there is one, else climb until an ancestor below `top`
    // has a next sibling. For <a><b>x</b>y</a> from a, the walk goes b, x (adds "x"), climbs to b,
    // moves to y (adds "y"), then climbs to a and stops, giving "xy". Attributes are never
    // visited.
    pugi::xml_node node = top.first_child();
    while (node) {
        if (IsText(node))
            out += node.value();
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // The climb stops at `top`, so the siblings of `top` are never walked.
        while (node && node != top && !node.next_sibling())
            node = node.parent();
        if (!node || node == top)
            break;
        node = node.next_sibling();
    }
}

// `load_buffer` replaces any earlier content. On a parse error the partial tree is discarded and
// S_FALSE is returned, with `*loaded` left FALSE by the caller.
HRESULT LoadUtf8(XMLNODE document, const char* text, std::size_t size, BOOL* loaded)
{
    const pugi::xml_parse_result result
        = document->document->load_buffer(text, size, pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        document->document->reset();
        return S_FALSE;
    }
    *loaded = TRUE;
    return S_OK;
}

}

HRESULT XmlCreateDocument(XMLNODE* document)
{
    if (!document)
        return E_POINTER;
    return Guard([&] {
        auto doc = std::make_shared<pugi::xml_document>();
        *document = new XmlNode { doc, *doc };
        return S_OK;
    });
}

HRESULT XmlLoadXml(XMLNODE document, const WCHAR* text, BOOL* loaded)
{
    // The last test rejects handles for nodes inside a document: only the handle from
    // XmlCreateDocument passes.
    if (!document || !text || !loaded || document->node != *document->document)
        return E_POINTER;
    *loaded = FALSE;
    return Guard([&] {
        const std::string utf8 = Device::ToUtf8(text);
        return LoadUtf8(document, utf8.data(), utf8.size(), loaded);
    });
}

HRESULT XmlLoadXmlUtf8(XMLNODE document, const char* text, std::size_t size, BOOL* loaded)
{
    // A null `text` is accepted only with a size of 0, and is then loaded as an empty buffer.
    if (!document || (!text && size) || !loaded || document->node != *document->document)
        return E_POINTER;
    *loaded = FALSE;
    return Guard([&] { return LoadUtf8(document, text ? text : "", size, loaded); });
}

HRESULT XmlSelectSingleNode(XMLNODE node, const WCHAR* query, XMLNODE* found)
{
    if (!node || !query || !found)
        return E_POINTER;
    *found = nullptr;
    return Guard([&] {
        // The query is relative to this node. A bad XPath throws inside pugixml and comes back as
        // E_FAIL through Guard. No match gives S_FALSE with `*found` left null.
        const pugi::xpath_node hit = node->node.select_node(Device::ToUtf8(query).c_str());
        if (!hit.node())
            return S_FALSE;
        *found = new XmlNode { node->document, hit.node() };
        return S_OK;
    });
}

HRESULT XmlSelectNodes(XMLNODE node, const WCHAR* query, XMLNODELIST* list)
{
    if (!node || !query || !list)
        return E_POINTER;
    *list = nullptr;
    return Guard([&] {
        pugi::xpath_node_set nodes = node->node.select_nodes(Device::ToUtf8(query).c_str());
        // The sort puts the nodes in document order, so XmlListItem indexes follow that order.
        nodes.sort();
        *list = new XmlNodeList { node->document, std::move(nodes) };
        return S_OK;
    });
}

HRESULT XmlListLength(XMLNODELIST list, long* length)
{
    if (!list || !length)
        return E_POINTER;
    *length = long(list->nodes.size());
    return S_OK;
}

HRESULT XmlListItem(XMLNODELIST list, long index, XMLNODE* item)
{
    if (!list || !item)
        return E_POINTER;
    *item = nullptr;
    // An index outside the list is not an error: it gives S_FALSE and a null item.
    if (index < 0 || std::size_t(index) >= list->nodes.size())
        return S_FALSE;
    return Guard([&] {
        *item = new XmlNode { list->document, list->nodes[std::size_t(index)].node() };
        return S_OK;
    });
}

HRESULT XmlNodeText(XMLNODE node, std::wstring* text)
{
    if (!node || !text)
        return E_POINTER;
    return Guard([&] {
        // All descendant text is joined, then trimmed at both ends only. For example, " hi
        // <b>x</b>\n" becomes "hi x", and inner whitespace is kept.
        std::string all;
        CollectText(node->node, all);
        std::size_t begin = 0;
        std::size_t end = all.size();
        while (begin < end && IsSpace(all[begin]))
            ++begin;
        while (end > begin && IsSpace(all[end - 1]))
            --end;
        *text = Device::FromUtf8(all.substr(begin, end - begin));
        return S_OK;
    });
}

void XmlRelease(XMLNODE node)
{
    // Deleting drops this handle's share of the document; deleting null does nothing.
    delete node;
}

void XmlRelease(XMLNODELIST list)
{
    delete list;
}
