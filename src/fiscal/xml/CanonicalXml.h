#pragma once
// Canonical XML 1.0 (inclusive, without comments) of one element given as UTF-8 text, written
// straight from the text without building a document tree. It covers the plain form the fiscal
// writers produce: ASCII names without prefixes, default namespace declarations, attributes in any
// order and quoting, the predefined and numeric character references, any line endings. For
// anything else (comments, CDATA, processing instructions, prefixes, DTDs, text that is not
// well-formed) it gives up and the caller canonicalises through libxml2, which also reports the fault.

#include <functional>
#include <string>
#include <string_view>

namespace zc::fiscal::xml {

// Receives the canonical bytes in pieces, in order.
using CanonicalSink = std::function<void(const char* data, size_t size)>;

// The canonical form of `element` taken as a document of its own (the root element with nothing
// around it). False, with possibly part of the output already given to `sink`, when the text is
// outside the form handled here.
bool CanonicalizeSimpleElement(std::string_view element, const CanonicalSink& sink);

// The same into a string (cleared first).
bool CanonicalizeSimpleElement(std::string_view element, std::string& out);

}  // namespace zc::fiscal::xml
