#pragma once
// An XML document object: load from a string, select nodes by XPath, read a node's text.
//
// A document is itself a node (its root), so paths such as "location/forecast" are asked of
// it directly. Nodes and node lists keep their document alive; release each object with
// XmlRelease. An object is used by one thread at a time. Nothing here throws.

#include "platform/Types.h"

#include <cstddef>
#include <string>

struct XmlNode;
struct XmlNodeList;
using XMLNODE = XmlNode*;
using XMLNODELIST = XmlNodeList*;

// A new, empty document.
HRESULT XmlCreateDocument(XMLNODE* document);
// Replaces the document's content. S_OK with *loaded TRUE when the text is a well-formed
// document; S_FALSE with *loaded FALSE otherwise (the document is then empty).
HRESULT XmlLoadXml(XMLNODE document, const WCHAR* text, BOOL* loaded);
// The same from UTF-8 bytes (`size` of them), without a wide copy.
HRESULT XmlLoadXmlUtf8(XMLNODE document, const char* text, std::size_t size, BOOL* loaded);
// The first node the XPath query selects below `node`: S_OK and a node, S_FALSE and null
// when none, E_FAIL when the query is not valid XPath.
HRESULT XmlSelectSingleNode(XMLNODE node, const WCHAR* query, XMLNODE* found);
// Every node the query selects, in document order (possibly none); E_FAIL for a bad query.
HRESULT XmlSelectNodes(XMLNODE node, const WCHAR* query, XMLNODELIST* list);
HRESULT XmlListLength(XMLNODELIST list, long* length);
// S_FALSE and null past the end.
HRESULT XmlListItem(XMLNODELIST list, long index, XMLNODE* item);
// The text of the node and all below it, joined, without leading and trailing white space:
// <epoch> 1234 </epoch> gives "1234". Any depth of nesting is walked without recursion.
HRESULT XmlNodeText(XMLNODE node, std::wstring* text);
// Frees a document, node or list from the calls above; null is ignored.
void XmlRelease(XMLNODE node);
void XmlRelease(XMLNODELIST list);
