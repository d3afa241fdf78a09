// The libcrypto functions the program calls, forwarded to the library opened on first use (see
// LazyLibrary.h): the login window needs none of them, and libcrypto is the largest library the
// program would otherwise load and relocate at start. Without the library every call fails the way
// OpenSSL reports a failure (0, -1 or null); a comparison never reports equal.
#include "platform/lazy/LazyLibrary.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

namespace {

// A versioned file name, so dlopen finds only this major version of libcrypto. LazySymbol opens it
// once and every forwarder below shares that handle.
constexpr const char* kCrypto = "libcrypto.so.3";

}  // namespace

extern "C" {

// Each forwarder resolves its symbol in a function-local static, which C++ initializes once even
// when first calls race. After that a call costs only the null test. A failed lookup leaves f null
// for the rest of the process. Null is also what OpenSSL returns when this conversion fails.
BIGNUM* ASN1_INTEGER_to_BN(const ASN1_INTEGER* ai, BIGNUM* bn) {
    static const auto f = zc::platform::LazyFunction<BIGNUM* (*)(const ASN1_INTEGER*, BIGNUM*)>(kCrypto, "ASN1_INTEGER_to_BN");
    return f ? f(ai, bn) : nullptr;
}

// -1 is this function's failure result. On success it returns the length of the UTF-8 text, so a
// caller testing for a negative length treats the missing library as a conversion error.
int ASN1_STRING_to_UTF8(unsigned char** out, const ASN1_STRING* in) {
    static const auto f = zc::platform::LazyFunction<int (*)(unsigned char**, const ASN1_STRING*)>(kCrypto, "ASN1_STRING_to_UTF8");
    return f ? f(out, in) : -1;
}

// 0 reports failure, and *tm is not written, so it must not be read after a 0.
int ASN1_TIME_to_tm(const ASN1_TIME* s, struct tm* tm) {
    static const auto f = zc::platform::LazyFunction<int (*)(const ASN1_TIME*, struct tm*)>(kCrypto, "ASN1_TIME_to_tm");
    return f ? f(s, tm) : 0;
}

// OpenSSL's BIO macros, such as reading a memory BIO's contents, expand to this call. 0 means no
// data, with nothing written through parg.
long BIO_ctrl(BIO* bp, int cmd, long larg, void* parg) {
    static const auto f = zc::platform::LazyFunction<long (*)(BIO*, int, long, void*)>(kCrypto, "BIO_ctrl");
    return f ? f(bp, cmd, larg, parg) : 0;
}

// 0 is BIO_free's failure result. Without the library BIO_new hands out no BIO to free.
int BIO_free(BIO* a) {
    static const auto f = zc::platform::LazyFunction<int (*)(BIO*)>(kCrypto, "BIO_free");
    return f ? f(a) : 0;
}

// Null is BIO_new's allocation-failure result, so callers that already check for it also handle
// the missing library.
BIO* BIO_new(const BIO_METHOD* type) {
    static const auto f = zc::platform::LazyFunction<BIO* (*)(const BIO_METHOD*)>(kCrypto, "BIO_new");
    return f ? f(type) : nullptr;
}

// A null method table passed on to BIO_new gives another null when the library is missing.
const BIO_METHOD* BIO_s_mem() {
    static const auto f = zc::platform::LazyFunction<const BIO_METHOD* (*)()>(kCrypto, "BIO_s_mem");
    return f ? f() : nullptr;
}

// Null means there is no hex text, so there is nothing for the caller to release through
// CRYPTO_free.
char* BN_bn2hex(const BIGNUM* a) {
    static const auto f = zc::platform::LazyFunction<char* (*)(const BIGNUM*)>(kCrypto, "BN_bn2hex");
    return f ? f(a) : nullptr;
}

// A void function has no failure to report, so without the library the call does nothing. Every
// freeing forwarder below works the same way.
void BN_free(BIGNUM* a) {
    static const auto f = zc::platform::LazyFunction<void (*)(BIGNUM*)>(kCrypto, "BN_free");
    if (f) f(a);
}

// The OPENSSL_free macro expands to this call with the caller's file and line, which are passed on
// unchanged.
void CRYPTO_free(void* ptr, const char* file, int line) {
    static const auto f = zc::platform::LazyFunction<void (*)(void*, const char*, int)>(kCrypto, "CRYPTO_free");
    if (f) f(ptr, file, line);
}

// CRYPTO_memcmp reports any difference as nonzero, so 1 makes a check built on it reject its input
// instead of accepting it.
int CRYPTO_memcmp(const void* in_a, const void* in_b, size_t len) {
    static const auto f = zc::platform::LazyFunction<int (*)(const void*, const void*, size_t)>(kCrypto, "CRYPTO_memcmp");
    return f ? f(in_a, in_b, len) : 1;
}

// 0 is failure, and nothing is read or written through ptr.
int EVP_CIPHER_CTX_ctrl(EVP_CIPHER_CTX* ctx, int type, int arg, void* ptr) {
    static const auto f = zc::platform::LazyFunction<int (*)(EVP_CIPHER_CTX*, int, int, void*)>(kCrypto, "EVP_CIPHER_CTX_ctrl");
    return f ? f(ctx, type, arg, ptr) : 0;
}

void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* c) {
    static const auto f = zc::platform::LazyFunction<void (*)(EVP_CIPHER_CTX*)>(kCrypto, "EVP_CIPHER_CTX_free");
    if (f) f(c);
}

// A null context passed to the Init, Update and Final forwarders below makes each of them return
// 0.
EVP_CIPHER_CTX* EVP_CIPHER_CTX_new() {
    static const auto f = zc::platform::LazyFunction<EVP_CIPHER_CTX* (*)()>(kCrypto, "EVP_CIPHER_CTX_new");
    return f ? f() : nullptr;
}

// EVP_DecodeBlock returns -1 for input it cannot decode, so the missing library looks like bad
// Base64. A 0 would instead look like an empty decode.
int EVP_DecodeBlock(unsigned char* t, const unsigned char* from, int n) {
    static const auto f = zc::platform::LazyFunction<int (*)(unsigned char*, const unsigned char*, int)>(kCrypto, "EVP_DecodeBlock");
    return f ? f(t, from, n) : -1;
}

// For an authenticated cipher a 0 from this step is also how a tag mismatch shows, so the caller
// rejects the data either way.
int EVP_DecryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) {
    static const auto f = zc::platform::LazyFunction<int (*)(EVP_CIPHER_CTX*, unsigned char*, int*)>(kCrypto, "EVP_DecryptFinal_ex");
    return f ? f(ctx, outm, outl) : 0;
}

// Init, Update and Final each return 1 on success and 0 on failure, so a chain of these calls
// stops at its first step.
int EVP_DecryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key, const unsigned char* iv) {
    static const auto f = zc::platform::LazyFunction<int (*)(EVP_CIPHER_CTX*, const EVP_CIPHER*, ENGINE*, const unsigned char*, const unsigned char*)>(kCrypto, "EVP_DecryptInit_ex");
    return f ? f(ctx, cipher, impl, key, iv) : 0;
}

// *outl is not written when the library is missing, so it must not be used after a 0.
int EVP_DecryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl) {
    static const auto f = zc::platform::LazyFunction<int (*)(EVP_CIPHER_CTX*, unsigned char*, int*, const unsigned char*, int)>(kCrypto, "EVP_DecryptUpdate");
    return f ? f(ctx, out, outl, in, inl) : 0;
}

// One-shot digest. A 0 leaves md and *size as the caller had them.
int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size, const EVP_MD* type, ENGINE* impl) {
    static const auto f = zc::platform::LazyFunction<int (*)(const void*, size_t, unsigned char*, unsigned int*, const EVP_MD*, ENGINE*)>(kCrypto, "EVP_Digest");
    return f ? f(data, count, md, size, type, impl) : 0;
}

int EVP_DigestFinal_ex(EVP_MD_CTX* ctx, unsigned char* md, unsigned int* s) {
    static const auto f = zc::platform::LazyFunction<int (*)(EVP_MD_CTX*, unsigned char*, unsigned int*)>(kCrypto, "EVP_DigestFinal_ex");
    return f ? f(ctx, md, s) : 0;
}

int EVP_DigestInit_ex(EVP_MD_CTX* ctx, const EVP_MD* type, ENGINE* impl) {
    static const auto f = zc::platform::LazyFunction<int (*)(EVP_MD_CTX*, const EVP_MD*, ENGINE*)>(kCrypto, "EVP_DigestInit_ex");
    return f ? f(ctx, type, impl) : 0;
}

// 0 is failure, and neither the signature nor *siglen is written.
int EVP_DigestSign(EVP_MD_CTX* ctx, unsigned char* sigret, size_t* siglen, const unsigned char* tbs, size_t tbslen) {
    static const auto f = zc::platform::LazyFunction<int (*)(EVP_MD_CTX*, unsigned char*, size_t*, const unsigned char*, size_t)>(kCrypto, "EVP_DigestSign");
    return f ? f(ctx, sigret, siglen, tbs, tbslen) : 0;
}

int EVP_DigestSignInit(EVP_MD_CTX* ctx, EVP_PKEY_CTX** pctx, const EVP_MD* type, ENGINE* e, EVP_PKEY* pkey) {
    static const auto f = zc::platform::LazyFunction<int (*)(EVP_MD_CTX*, EVP_PKEY_CTX**, const EVP_MD*, ENGINE*, EVP_PKEY*)>(kCrypto, "EVP_DigestSignInit");
    return f ? f(ctx, pctx, type, e, pkey) : 0;
}

int EVP_DigestUpdate(EVP_MD_CTX* ctx, const void* d, size_t cnt) {
    static const auto f = zc::platform::LazyFunction<int (*)(EVP_MD_CTX*, const void*, size_t)>(kCrypto, "EVP_DigestUpdate");
    return f ? f(ctx, d, cnt) : 0;
}

// EVP_EncodeBlock returns the number of characters it wrote, so 0 yields empty text.
int EVP_EncodeBlock(unsigned char* t, const unsigned char* from, int n) {
    static const auto f = zc::platform::LazyFunction<int (*)(unsigned char*, const unsigned char*, int)>(kCrypto, "EVP_EncodeBlock");
    return f ? f(t, from, n) : 0;
}

int EVP_EncryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) {
    static const auto f = zc::platform::LazyFunction<int (*)(EVP_CIPHER_CTX*, unsigned char*, int*)>(kCrypto, "EVP_EncryptFinal_ex");
    return f ? f(ctx, out, outl) : 0;
}

int EVP_EncryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key, const unsigned char* iv) {
    static const auto f = zc::platform::LazyFunction<int (*)(EVP_CIPHER_CTX*, const EVP_CIPHER*, ENGINE*, const unsigned char*, const unsigned char*)>(kCrypto, "EVP_EncryptInit_ex");
    return f ? f(ctx, cipher, impl, key, iv) : 0;
}

int EVP_EncryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl) {
    static const auto f = zc::platform::LazyFunction<int (*)(EVP_CIPHER_CTX*, unsigned char*, int*, const unsigned char*, int)>(kCrypto, "EVP_EncryptUpdate");
    return f ? f(ctx, out, outl, in, inl) : 0;
}

void EVP_MD_CTX_free(EVP_MD_CTX* ctx) {
    static const auto f = zc::platform::LazyFunction<void (*)(EVP_MD_CTX*)>(kCrypto, "EVP_MD_CTX_free");
    if (f) f(ctx);
}

EVP_MD_CTX* EVP_MD_CTX_new() {
    static const auto f = zc::platform::LazyFunction<EVP_MD_CTX* (*)()>(kCrypto, "EVP_MD_CTX_new");
    return f ? f() : nullptr;
}

// EVP_DigestVerify returns 1 for a valid signature, 0 for a mismatch and a negative value for
// other errors. -1 therefore reports the missing library as an error, not as a bad signature.
int EVP_DigestVerify(EVP_MD_CTX* ctx, const unsigned char* sig, size_t siglen, const unsigned char* tbs, size_t tbslen) {
    static const auto f = zc::platform::LazyFunction<int (*)(EVP_MD_CTX*, const unsigned char*, size_t, const unsigned char*, size_t)>(kCrypto, "EVP_DigestVerify");
    return f ? f(ctx, sig, siglen, tbs, tbslen) : -1;
}

int EVP_DigestVerifyInit(EVP_MD_CTX* ctx, EVP_PKEY_CTX** pctx, const EVP_MD* type, ENGINE* e, EVP_PKEY* pkey) {
    static const auto f = zc::platform::LazyFunction<int (*)(EVP_MD_CTX*, EVP_PKEY_CTX**, const EVP_MD*, ENGINE*, EVP_PKEY*)>(kCrypto, "EVP_DigestVerifyInit");
    return f ? f(ctx, pctx, type, e, pkey) : 0;
}

// Null key. The sign and verify Init forwarders then return 0 when given it.
EVP_PKEY* EVP_PKEY_new_raw_public_key(int type, ENGINE* e, const unsigned char* pub, size_t len) {
    static const auto f = zc::platform::LazyFunction<EVP_PKEY* (*)(int, ENGINE*, const unsigned char*, size_t)>(kCrypto, "EVP_PKEY_new_raw_public_key");
    return f ? f(type, e, pub, len) : nullptr;
}

void EVP_PKEY_free(EVP_PKEY* pkey) {
    static const auto f = zc::platform::LazyFunction<void (*)(EVP_PKEY*)>(kCrypto, "EVP_PKEY_free");
    if (f) f(pkey);
}

// 0 means the reference count was not raised.
int EVP_PKEY_up_ref(EVP_PKEY* pkey) {
    static const auto f = zc::platform::LazyFunction<int (*)(EVP_PKEY*)>(kCrypto, "EVP_PKEY_up_ref");
    return f ? f(pkey) : 0;
}

// A null cipher passed on to the Init forwarders makes them return 0.
const EVP_CIPHER* EVP_aes_256_gcm() {
    static const auto f = zc::platform::LazyFunction<const EVP_CIPHER* (*)()>(kCrypto, "EVP_aes_256_gcm");
    return f ? f() : nullptr;
}

// Null digest, which the digest and PBKDF2 forwarders pass on and then fail with 0.
const EVP_MD* EVP_sha1() {
    static const auto f = zc::platform::LazyFunction<const EVP_MD* (*)()>(kCrypto, "EVP_sha1");
    return f ? f() : nullptr;
}

const EVP_MD* EVP_sha256() {
    static const auto f = zc::platform::LazyFunction<const EVP_MD* (*)()>(kCrypto, "EVP_sha256");
    return f ? f() : nullptr;
}

void PKCS12_free(PKCS12* a) {
    static const auto f = zc::platform::LazyFunction<void (*)(PKCS12*)>(kCrypto, "PKCS12_free");
    if (f) f(a);
}

// 0 is failure. pkey, cert and ca are not written, so they keep whatever values the caller set
// before the call.
int PKCS12_parse(PKCS12* p12, const char* pass, EVP_PKEY** pkey, X509** cert, struct stack_st_X509** ca) {
    static const auto f = zc::platform::LazyFunction<int (*)(PKCS12*, const char*, EVP_PKEY**, X509**, struct stack_st_X509**)>(kCrypto, "PKCS12_parse");
    return f ? f(p12, pass, pkey, cert, ca) : 0;
}

// 0 is failure, and out is not filled.
int PKCS5_PBKDF2_HMAC(const char* pass, int passlen, const unsigned char* salt, int saltlen, int iter, const EVP_MD* digest, int keylen, unsigned char* out) {
    static const auto f = zc::platform::LazyFunction<int (*)(const char*, int, const unsigned char*, int, int, const EVP_MD*, int, unsigned char*)>(kCrypto, "PKCS5_PBKDF2_HMAC");
    return f ? f(pass, passlen, salt, saltlen, iter, digest, keylen, out) : 0;
}

// RAND_bytes returns 1 only when all num bytes were produced. A 0 leaves buf as it was, so the
// result must be checked before buf is used.
int RAND_bytes(unsigned char* buf, int num) {
    static const auto f = zc::platform::LazyFunction<int (*)(unsigned char*, int)>(kCrypto, "RAND_bytes");
    return f ? f(buf, num) : 0;
}

ASN1_STRING* X509_NAME_ENTRY_get_data(const X509_NAME_ENTRY* ne) {
    static const auto f = zc::platform::LazyFunction<ASN1_STRING* (*)(const X509_NAME_ENTRY*)>(kCrypto, "X509_NAME_ENTRY_get_data");
    return f ? f(ne) : nullptr;
}

// Null is also what OpenSSL returns for an index outside the name.
X509_NAME_ENTRY* X509_NAME_get_entry(const X509_NAME* name, int loc) {
    static const auto f = zc::platform::LazyFunction<X509_NAME_ENTRY* (*)(const X509_NAME*, int)>(kCrypto, "X509_NAME_get_entry");
    return f ? f(name, loc) : nullptr;
}

// -1 is also the "no entry with this nid" result, so callers see the field as absent.
int X509_NAME_get_index_by_NID(const X509_NAME* name, int nid, int lastpos) {
    static const auto f = zc::platform::LazyFunction<int (*)(const X509_NAME*, int, int)>(kCrypto, "X509_NAME_get_index_by_NID");
    return f ? f(name, nid, lastpos) : -1;
}

// -1 reports an error, and nothing is printed into the BIO.
int X509_NAME_print_ex(BIO* out, const X509_NAME* nm, int indent, unsigned long flags) {
    static const auto f = zc::platform::LazyFunction<int (*)(BIO*, const X509_NAME*, int, unsigned long)>(kCrypto, "X509_NAME_print_ex");
    return f ? f(out, nm, indent, flags) : -1;
}

// X509_check_private_key returns 1 when the key matches the certificate, so 0 reads as a mismatch.
int X509_check_private_key(const X509* x509, const EVP_PKEY* pkey) {
    static const auto f = zc::platform::LazyFunction<int (*)(const X509*, const EVP_PKEY*)>(kCrypto, "X509_check_private_key");
    return f ? f(x509, pkey) : 0;
}

void X509_free(X509* a) {
    static const auto f = zc::platform::LazyFunction<void (*)(X509*)>(kCrypto, "X509_free");
    if (f) f(a);
}

// Null time. ASN1_TIME_to_tm above then returns 0 without the library.
const ASN1_TIME* X509_get0_notAfter(const X509* x) {
    static const auto f = zc::platform::LazyFunction<const ASN1_TIME* (*)(const X509*)>(kCrypto, "X509_get0_notAfter");
    return f ? f(x) : nullptr;
}

const ASN1_TIME* X509_get0_notBefore(const X509* x) {
    static const auto f = zc::platform::LazyFunction<const ASN1_TIME* (*)(const X509*)>(kCrypto, "X509_get0_notBefore");
    return f ? f(x) : nullptr;
}

X509_NAME* X509_get_issuer_name(const X509* a) {
    static const auto f = zc::platform::LazyFunction<X509_NAME* (*)(const X509*)>(kCrypto, "X509_get_issuer_name");
    return f ? f(a) : nullptr;
}

// Null serial, which ASN1_INTEGER_to_BN above turns into a null BIGNUM.
ASN1_INTEGER* X509_get_serialNumber(X509* x) {
    static const auto f = zc::platform::LazyFunction<ASN1_INTEGER* (*)(X509*)>(kCrypto, "X509_get_serialNumber");
    return f ? f(x) : nullptr;
}

X509_NAME* X509_get_subject_name(const X509* a) {
    static const auto f = zc::platform::LazyFunction<X509_NAME* (*)(const X509*)>(kCrypto, "X509_get_subject_name");
    return f ? f(a) : nullptr;
}

// Null result, and *in is not advanced.
PKCS12* d2i_PKCS12(PKCS12** a, const unsigned char** in, long len) {
    static const auto f = zc::platform::LazyFunction<PKCS12* (*)(PKCS12**, const unsigned char**, long)>(kCrypto, "d2i_PKCS12");
    return f ? f(a, in, len) : nullptr;
}

// i2d_X509 returns the encoded length, or a negative value on error. A caller that first calls it
// with a null out to size a buffer gets -1 at that step.
int i2d_X509(const X509* a, unsigned char** out) {
    static const auto f = zc::platform::LazyFunction<int (*)(const X509*, unsigned char**)>(kCrypto, "i2d_X509");
    return f ? f(a, out) : -1;
}

// The typed stack pop-free macros expand to this call with the element's free function. Without
// the library neither the stack nor its elements are freed.
void OPENSSL_sk_pop_free(OPENSSL_STACK* st, void (*func)(void*)) {
    static const auto f = zc::platform::LazyFunction<void (*)(OPENSSL_STACK*, void (*)(void*))>(kCrypto, "OPENSSL_sk_pop_free");
    if (f) f(st, func);
}

}  // extern "C"
