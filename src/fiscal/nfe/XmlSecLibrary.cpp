// The xmlsec1 functions that sign and verify the notes, forwarded to the library opened on first use
// (see platform/lazy/LazyLibrary.h): xmlsec1 brings libxslt and its own chain, which no start needs.
// Without the library every call fails the way xmlsec1 reports a failure (a negative or null result),
// and the signer says so.
#include "platform/lazy/LazyLibrary.h"

#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/nodeset.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/transforms.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

namespace {

// The OpenSSL flavour; it brings the core library with it, whose functions it also answers for.
constexpr const char* kXmlSec = "libxmlsec1-openssl.so.1";

}  // namespace

extern "C" {

// Names of the signature vocabulary, as the library defines them.
const xmlChar xmlSecDSigNs[] = "http://www.w3.org/2000/09/xmldsig#";
// These two names are data, not functions, so they are defined here with the library's values
// instead of being looked up; code that uses them gets these arrays even when the library never
// opens.
const xmlChar xmlSecNodeSignature[] = "Signature";

// The static f resolves the symbol once, on the first call, and the language initialises it only
// once even under concurrent first calls; every wrapper below follows this pattern. The wrap width
// is process-wide and applies to later base64 output; without the library nothing changes.
void xmlSecBase64SetDefaultLineSize(int columns) {
    static const auto f = zc::platform::LazyFunction<void (*)(int)>(kXmlSec, "xmlSecBase64SetDefaultLineSize");
    if (f) f(columns);
}

// Null here and 0 from xmlSecBufferGetSize without the library, so a caller that reads size bytes
// from data reads nothing.
unsigned char* xmlSecBufferGetData(xmlSecBufferPtr buf) {
    static const auto f = zc::platform::LazyFunction<unsigned char* (*)(xmlSecBufferPtr)>(kXmlSec, "xmlSecBufferGetData");
    return f ? f(buf) : nullptr;
}

unsigned int xmlSecBufferGetSize(xmlSecBufferPtr buf) {
    static const auto f = zc::platform::LazyFunction<unsigned int (*)(xmlSecBufferPtr)>(kXmlSec, "xmlSecBufferGetSize");
    return f ? f(buf) : 0;
}

// Pairs with xmlSecDSigCtxInitialize on the same context; without the library it does nothing.
void xmlSecDSigCtxFinalize(xmlSecDSigCtxPtr dsigCtx) {
    static const auto f = zc::platform::LazyFunction<void (*)(xmlSecDSigCtxPtr)>(kXmlSec, "xmlSecDSigCtxFinalize");
    if (f) f(dsigCtx);
}

// -1 without the library, the same value xmlsec gives for a failure, so callers need no separate
// path for it.
int xmlSecDSigCtxInitialize(xmlSecDSigCtxPtr dsigCtx, xmlSecKeysMngrPtr keysMngr) {
    static const auto f = zc::platform::LazyFunction<int (*)(xmlSecDSigCtxPtr, xmlSecKeysMngrPtr)>(kXmlSec, "xmlSecDSigCtxInitialize");
    return f ? f(dsigCtx, keysMngr) : -1;
}

// 0 means the run finished and the outcome sits in the context's status; -1 means no verification
// was done at all.
int xmlSecDSigCtxVerify(xmlSecDSigCtxPtr dsigCtx, xmlNodePtr node) {
    static const auto f = zc::platform::LazyFunction<int (*)(xmlSecDSigCtxPtr, xmlNodePtr)>(kXmlSec, "xmlSecDSigCtxVerify");
    return f ? f(dsigCtx, node) : -1;
}

// Null both when no element with this name and namespace is found from parent down and when the
// library is absent.
xmlNodePtr xmlSecFindNode(const xmlNodePtr parent, const xmlChar* name, const xmlChar* ns) {
    static const auto f = zc::platform::LazyFunction<xmlNodePtr (*)(const xmlNodePtr, const xmlChar*, const xmlChar*)>(kXmlSec, "xmlSecFindNode");
    return f ? f(parent, name, ns) : nullptr;
}

// Must succeed before the OpenSSL layer starts: the usual order is xmlSecInit, then
// xmlSecOpenSSLAppInit, then xmlSecOpenSSLInit.
int xmlSecInit() {
    static const auto f = zc::platform::LazyFunction<int (*)()>(kXmlSec, "xmlSecInit");
    return f ? f() : -1;
}

xmlSecKeyPtr xmlSecKeyCreate() {
    static const auto f = zc::platform::LazyFunction<xmlSecKeyPtr (*)()>(kXmlSec, "xmlSecKeyCreate");
    return f ? f() : nullptr;
}

void xmlSecKeyDataDestroy(xmlSecKeyDataPtr data) {
    static const auto f = zc::platform::LazyFunction<void (*)(xmlSecKeyDataPtr)>(kXmlSec, "xmlSecKeyDataDestroy");
    if (f) f(data);
}

// Also destroys the key data the key adopted through xmlSecKeySetValue.
void xmlSecKeyDestroy(xmlSecKeyPtr key) {
    static const auto f = zc::platform::LazyFunction<void (*)(xmlSecKeyPtr)>(kXmlSec, "xmlSecKeyDestroy");
    if (f) f(key);
}

// On success the key owns value; on failure, including the missing library, value stays with the
// caller to free with xmlSecKeyDataDestroy.
int xmlSecKeySetValue(xmlSecKeyPtr key, xmlSecKeyDataPtr value) {
    static const auto f = zc::platform::LazyFunction<int (*)(xmlSecKeyPtr, xmlSecKeyDataPtr)>(kXmlSec, "xmlSecKeySetValue");
    return f ? f(key, value) : -1;
}

// The new manager holds no key store until xmlSecOpenSSLAppDefaultKeysMngrInit sets one up on it.
xmlSecKeysMngrPtr xmlSecKeysMngrCreate() {
    static const auto f = zc::platform::LazyFunction<xmlSecKeysMngrPtr (*)()>(kXmlSec, "xmlSecKeysMngrCreate");
    return f ? f() : nullptr;
}

void xmlSecKeysMngrDestroy(xmlSecKeysMngrPtr mngr) {
    static const auto f = zc::platform::LazyFunction<void (*)(xmlSecKeysMngrPtr)>(kXmlSec, "xmlSecKeysMngrDestroy");
    if (f) f(mngr);
}

void xmlSecNodeSetDestroy(xmlSecNodeSetPtr nset) {
    static const auto f = zc::platform::LazyFunction<void (*)(xmlSecNodeSetPtr)>(kXmlSec, "xmlSecNodeSetDestroy");
    if (f) f(nset);
}

// Node set over parent's subtree; withComments keeps comment nodes, and invert selects what lies
// outside the subtree instead.
xmlSecNodeSetPtr xmlSecNodeSetGetChildren(xmlDocPtr doc, const xmlNodePtr parent, int withComments, int invert) {
    static const auto f = zc::platform::LazyFunction<xmlSecNodeSetPtr (*)(xmlDocPtr, const xmlNodePtr, int, int)>(kXmlSec, "xmlSecNodeSetGetChildren");
    return f ? f(doc, parent, withComments, invert) : nullptr;
}

int xmlSecOpenSSLAppDefaultKeysMngrInit(xmlSecKeysMngrPtr mngr) {
    static const auto f = zc::platform::LazyFunction<int (*)(xmlSecKeysMngrPtr)>(kXmlSec, "xmlSecOpenSSLAppDefaultKeysMngrInit");
    return f ? f(mngr) : -1;
}

int xmlSecOpenSSLAppInit(const char* config) {
    static const auto f = zc::platform::LazyFunction<int (*)(const char*)>(kXmlSec, "xmlSecOpenSSLAppInit");
    return f ? f(config) : -1;
}

// On success the returned key data owns pKey. When the library is absent nothing is adopted and
// pKey remains the caller's.
xmlSecKeyDataPtr xmlSecOpenSSLEvpKeyAdopt(EVP_PKEY* pKey) {
    static const auto f = zc::platform::LazyFunction<xmlSecKeyDataPtr (*)(EVP_PKEY*)>(kXmlSec, "xmlSecOpenSSLEvpKeyAdopt");
    return f ? f(pKey) : nullptr;
}

int xmlSecOpenSSLInit() {
    static const auto f = zc::platform::LazyFunction<int (*)()>(kXmlSec, "xmlSecOpenSSLInit");
    return f ? f() : -1;
}

// Every transform class getter gives null without the library; a null id then makes
// xmlSecTransformCtxCreateAndAppend fail as well.
xmlSecTransformId xmlSecOpenSSLTransformRsaSha1GetKlass() {
    static const auto f = zc::platform::LazyFunction<xmlSecTransformId (*)()>(kXmlSec, "xmlSecOpenSSLTransformRsaSha1GetKlass");
    return f ? f() : nullptr;
}

xmlSecTransformId xmlSecOpenSSLTransformSha1GetKlass() {
    static const auto f = zc::platform::LazyFunction<xmlSecTransformId (*)()>(kXmlSec, "xmlSecOpenSSLTransformSha1GetKlass");
    return f ? f() : nullptr;
}

int xmlSecPtrListAdd(xmlSecPtrListPtr list, xmlSecPtr item) {
    static const auto f = zc::platform::LazyFunction<int (*)(xmlSecPtrListPtr, xmlSecPtr)>(kXmlSec, "xmlSecPtrListAdd");
    return f ? f(list, item) : -1;
}

// The id for a list of transform classes comes from xmlSecTransformIdListGetKlass.
xmlSecPtrListPtr xmlSecPtrListCreate(xmlSecPtrListId id) {
    static const auto f = zc::platform::LazyFunction<xmlSecPtrListPtr (*)(xmlSecPtrListId)>(kXmlSec, "xmlSecPtrListCreate");
    return f ? f(id) : nullptr;
}

// Size 0 and null items without the library, so a loop over the list ends at once.
unsigned int xmlSecPtrListGetSize(xmlSecPtrListPtr list) {
    static const auto f = zc::platform::LazyFunction<unsigned int (*)(xmlSecPtrListPtr)>(kXmlSec, "xmlSecPtrListGetSize");
    return f ? f(list) : 0;
}

xmlSecPtr xmlSecPtrListGetItem(xmlSecPtrListPtr list, unsigned int pos) {
    static const auto f = zc::platform::LazyFunction<xmlSecPtr (*)(xmlSecPtrListPtr, unsigned int)>(kXmlSec, "xmlSecPtrListGetItem");
    return f ? f(list, pos) : nullptr;
}

void xmlSecPtrListDestroy(xmlSecPtrListPtr list) {
    static const auto f = zc::platform::LazyFunction<void (*)(xmlSecPtrListPtr)>(kXmlSec, "xmlSecPtrListDestroy");
    if (f) f(list);
}

// The new transform belongs to ctx and is released with xmlSecTransformCtxFinalize; null on
// failure.
xmlSecTransformPtr xmlSecTransformCtxCreateAndAppend(xmlSecTransformCtxPtr ctx, xmlSecTransformId id) {
    static const auto f = zc::platform::LazyFunction<xmlSecTransformPtr (*)(xmlSecTransformCtxPtr, xmlSecTransformId)>(kXmlSec, "xmlSecTransformCtxCreateAndAppend");
    return f ? f(ctx, id) : nullptr;
}

void xmlSecTransformCtxFinalize(xmlSecTransformCtxPtr ctx) {
    static const auto f = zc::platform::LazyFunction<void (*)(xmlSecTransformCtxPtr)>(kXmlSec, "xmlSecTransformCtxFinalize");
    if (f) f(ctx);
}

int xmlSecTransformCtxInitialize(xmlSecTransformCtxPtr ctx) {
    static const auto f = zc::platform::LazyFunction<int (*)(xmlSecTransformCtxPtr)>(kXmlSec, "xmlSecTransformCtxInitialize");
    return f ? f(ctx) : -1;
}

// Runs the appended transforms in order over nodes; the output stays in the context's result
// buffer, read through xmlSecBufferGetData and xmlSecBufferGetSize.
int xmlSecTransformCtxXmlExecute(xmlSecTransformCtxPtr ctx, xmlSecNodeSetPtr nodes) {
    static const auto f = zc::platform::LazyFunction<int (*)(xmlSecTransformCtxPtr, xmlSecNodeSetPtr)>(kXmlSec, "xmlSecTransformCtxXmlExecute");
    return f ? f(ctx, nodes) : -1;
}

xmlSecTransformId xmlSecTransformEnvelopedGetKlass() {
    static const auto f = zc::platform::LazyFunction<xmlSecTransformId (*)()>(kXmlSec, "xmlSecTransformEnvelopedGetKlass");
    return f ? f() : nullptr;
}

xmlSecTransformId xmlSecTransformExclC14NGetKlass() {
    static const auto f = zc::platform::LazyFunction<xmlSecTransformId (*)()>(kXmlSec, "xmlSecTransformExclC14NGetKlass");
    return f ? f() : nullptr;
}

xmlSecPtrListId xmlSecTransformIdListGetKlass() {
    static const auto f = zc::platform::LazyFunction<xmlSecPtrListId (*)()>(kXmlSec, "xmlSecTransformIdListGetKlass");
    return f ? f() : nullptr;
}

xmlSecTransformId xmlSecTransformInclC14NGetKlass() {
    static const auto f = zc::platform::LazyFunction<xmlSecTransformId (*)()>(kXmlSec, "xmlSecTransformInclC14NGetKlass");
    return f ? f() : nullptr;
}

xmlSecTransformId xmlSecTransformInclC14NWithCommentsGetKlass() {
    static const auto f = zc::platform::LazyFunction<xmlSecTransformId (*)()>(kXmlSec, "xmlSecTransformInclC14NWithCommentsGetKlass");
    return f ? f() : nullptr;
}

// Hands the key to a keyed transform such as the RSA-SHA1 one before it runs.
int xmlSecTransformSetKey(xmlSecTransformPtr transform, xmlSecKeyPtr key) {
    static const auto f = zc::platform::LazyFunction<int (*)(xmlSecTransformPtr, xmlSecKeyPtr)>(kXmlSec, "xmlSecTransformSetKey");
    return f ? f(transform, key) : -1;
}

}  // extern "C"
