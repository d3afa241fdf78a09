/*
 * Turns the A1 certificate (PKCS#12 bytes or file, with the sealed password) into OpenSSL and
 * xmlsec keys, and uses them to sign fiscal documents with an enveloped XML-DSig (SHA-1 digest,
 * RSA-SHA1), verify such signatures, validate documents against XSD schemas and post messages over
 * HTTPS with the client certificate. Loading is lazy: each certificate query or signature reloads
 * only when the configuration's Versao counter has moved since the last load. A signature digests
 * the signed group canonicalised on its own, lets the TSignature record write the Signature, signs
 * its SignedInfo directly with OpenSSL when the plain canonical form applies or through xmlsec
 * transforms otherwise, and inserts it before the root's end tag. Compiled schemas are cached per
 * file for all instances.
 */
#include "fiscal/nfe/DFeSSL.h"

#include "fiscal/xml/CanonicalXml.h"
#include "fiscal/xml/DFeException.h"
#include "fiscal/xml/DocumentValidators.h"
#include "fiscal/xml/Gerador.h"
#include "fiscal/xml/SafeXml.h"
#include "fiscal/xml/XmlSchemaValidator.h"
#include "platform/net/HttpClient.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <openssl/pkcs12.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/app.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/nodeset.h>
#include <xmlsec/transforms.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <map>
#include <mutex>

namespace zc::fiscal::nfe {

namespace {

// Casts a C string literal to the xmlChar pointer the libxml2 and xmlsec calls take.
const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

void IniciarXmlSec()
{
    // The libraries are started once per process. If the lambda throws, std::call_once leaves the
    // flag unset, so a later call tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        if (xmlSecInit() < 0 || xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
            throw VEZIzURiZozuvoduv(QStringLiteral("Não foi possível iniciar a biblioteca de assinatura XML."));
        // Base64 values in one line: the layout's fields take no line breaks.
        xmlSecBase64SetDefaultLineSize(0);
    });
}

xmlNode* FilhoDsig(xmlNode* parent, const char* nome)
{
    // A null parent gives null, so lookups can be chained, as in FilhoDsig(FilhoDsig(sig,
    // "SignedInfo"), "Reference").
    return parent ? xmlSecFindNode(parent, X(nome), xmlSecDSigNs) : nullptr;
}

// The element named `nome` whose Id attribute is registered as an ID, so "#Id" references find it.
xmlNode* RegistrarId(xmlDoc* doc, const QString& nome, QString* id)
{
    const QByteArray n = nome.toUtf8();
    for (xmlNode* node = xmlDocGetRootElement(doc); node;) {
        if (node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, X(n.constData()))) {
            xmlAttr* attr = xmlHasProp(node, X("Id"));
            // Only the first element with that name counts; if it has no Id the search ends with
            // null instead of looking further.
            if (!attr) return nullptr;
            xmlChar* v = xmlNodeListGetString(doc, attr->children, 1);
            if (id) *id = QString::fromUtf8(reinterpret_cast<const char*>(v));
            // Registered only when no element already holds that ID, so a repeated call on the
            // same document adds nothing.
            if (!xmlGetID(doc, v)) xmlAddID(nullptr, doc, v, attr);
            xmlFree(v);
            return node;
        }
        // Depth-first: the signed group is near the top, so this stops early.
        if (node->children && node->type == XML_ELEMENT_NODE) node = node->children;
        else {
            while (node && !node->next) node = node->parent;
            // Climbs until an ancestor has a next sibling; past the root the parent chain ends in
            // null and the loop stops.
            if (node) node = node->next;
        }
    }
    return nullptr;
}

QString EntradaDoNome(X509_NAME* name, int nid)
{
    // Only the first entry with that NID is read; a name without one gives an empty string.
    const int i = X509_NAME_get_index_by_NID(name, nid, -1);
    if (i < 0) return {};
    unsigned char* utf8 = nullptr;
    const int len = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, i)));
    if (len < 0) return {};
    const QString out = QString::fromUtf8(reinterpret_cast<const char*>(utf8), len);
    // The UTF-8 buffer belongs to OpenSSL and is freed once copied.
    OPENSSL_free(utf8);
    return out;
}

QDateTime DataAsn1(const ASN1_TIME* t)
{
    struct tm tm {};
    // A null or unconvertible time gives an invalid QDateTime, which the validity checks in
    // CarregarCertificado skip.
    if (!t || !ASN1_TIME_to_tm(t, &tm)) return {};
    // tm_year counts from 1900 and tm_mon from 0, so tm_mon 0 becomes month 1. The value is marked
    // UTC.
    return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), QTime(tm.tm_hour, tm.tm_min, tm.tm_sec),
                     QTimeZone::utc());
}

struct DSigCtx {
    xmlSecDSigCtx ctx;
    // Created before the constructor body runs; a null list is caught by the check below.
    xmlSecPtrListPtr transformacoes = xmlSecPtrListCreate(xmlSecTransformIdListId);
    explicit DSigCtx(xmlSecKeysMngrPtr mngr = nullptr)
    {
        if (!transformacoes || xmlSecDSigCtxInitialize(&ctx, mngr) < 0)
            throw VEZIzURiZozuvoduv(QStringLiteral("Não foi possível iniciar a assinatura XML."));
        // Only same-document references with the transforms of the layout: a crafted document cannot
        // make the verifier fetch or transform anything else.
        ctx.enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
        // Enveloped signature, inclusive C14N with and without comments, exclusive C14N and SHA-1.
        // A Reference asking for any other transform makes verification fail.
        for (xmlSecTransformId id : {xmlSecTransformEnvelopedId, xmlSecTransformInclC14NId,
                                     xmlSecTransformInclC14NWithCommentsId, xmlSecTransformExclC14NId,
                                     xmlSecTransformSha1Id})
            xmlSecPtrListAdd(transformacoes, const_cast<void*>(static_cast<const void*>(id)));
        ctx.enabledReferenceTransforms = transformacoes;
    }
    ~DSigCtx()
    {
        // Detached before finalising, so the list is destroyed only by the line below and only
        // once.
        ctx.enabledReferenceTransforms = nullptr;  // owned here
        xmlSecDSigCtxFinalize(&ctx);
        if (transformacoes) xmlSecPtrListDestroy(transformacoes);
    }
};

struct KeysMngr {
    // A keys manager with the crypto library's default setup; a failure to create or set it up
    // throws, and the destructor frees it.
    xmlSecKeysMngrPtr p = xmlSecKeysMngrCreate();
    KeysMngr()
    {
        if (!p || xmlSecCryptoAppDefaultKeysMngrInit(p) < 0)
            throw VEZIzURiZozuvoduv(QStringLiteral("Não foi possível iniciar a verificação da assinatura."));
    }
    ~KeysMngr() { if (p) xmlSecKeysMngrDestroy(p); }
};

}  // namespace

struct ParserDeleter {
    void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};

// State of one loaded certificate. versao holds all bits set when nothing is loaded, and
// CertificadoCarregado also requires chave.
struct TDFeSSL::Impl {
    // One parser context kept across signatures; it is used only when the direct canonical form
    // does not apply.
    std::unique_ptr<xmlParserCtxt, ParserDeleter> parser;
    xmlSecKeyPtr chave = nullptr;
    EVP_PKEY* chavePrivada = nullptr;  // the same key, for signing the canonical SignedInfo directly
    X509* certificado = nullptr;
    QString certificadoBase64;
    QString cnpj;
    QString razaoSocial;
    QDateTime vencimento;
    quint64 versao = ~quint64(0);

    // Frees every OpenSSL and xmlsec object and returns to the not-loaded state; the parser is
    // kept.
    void Limpar()
    {
        if (chave) xmlSecKeyDestroy(chave);
        if (chavePrivada) EVP_PKEY_free(chavePrivada);
        if (certificado) X509_free(certificado);
        chave = nullptr;
        chavePrivada = nullptr;
        certificado = nullptr;
        certificadoBase64.clear();
        cnpj.clear();
        razaoSocial.clear();
        vencimento = {};
        versao = ~quint64(0);
    }
    ~Impl() { Limpar(); }
};

TDFeSSL::TDFeSSL(const TCertificadosConf& conf) : m_conf(conf), m_impl(std::make_unique<Impl>()) {}
TDFeSSL::~TDFeSSL() = default;

// Loaded means a key exists and was made for the configuration's current Versao. Alterado bumps
// that counter, so the next use reloads.
bool TDFeSSL::CertificadoCarregado() const { return m_impl->chave && m_impl->versao == m_conf.Versao(); }

void TDFeSSL::CarregarCertificado()
{
    if (CertificadoCarregado()) return;
    // The old key is freed before any step that can throw, so a failed load leaves nothing loaded.
    m_impl->Limpar();
    IniciarXmlSec();

    // PKCS#12 bytes held in memory take precedence over the file.
    QByteArray der = m_conf.DadosPFX;
    if (der.isEmpty()) {
        if (m_conf.ArquivoPFX.trimmed().isEmpty())
            throw VEZIzURiZozuvoduv(QStringLiteral("Certificado digital não informado."));
        QFile f(m_conf.ArquivoPFX);
        if (!f.open(QIODevice::ReadOnly))
            throw VEZIzURiZozuvoduv(QStringLiteral("Arquivo do certificado não encontrado: ") + m_conf.ArquivoPFX);
        der = f.readAll();
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    // d2i_PKCS12 advances p through der, which stays alive for the whole parse.
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(d2i_PKCS12(nullptr, &p, der.size()), PKCS12_free);
    if (!p12) throw VEZIzURiZozuvoduv(QStringLiteral("Arquivo de certificado inválido."));

    EVP_PKEY* pkey = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* ca = nullptr;
    {
        // The opened password lives only inside this block.
        QByteArray senha = m_conf.SenhaAberta().toUtf8();
        const bool ok = PKCS12_parse(p12.get(), senha.constData(), &pkey, &cert, &ca) == 1;
        // The password bytes are zeroed right after the parse, whether it worked or not.
        senha.fill('\0');
        if (!ok || !pkey || !cert) {
            EVP_PKEY_free(pkey);
            X509_free(cert);
            sk_X509_pop_free(ca, X509_free);
            throw VEZIzURiZozuvoduv(QStringLiteral("Não foi possível abrir o certificado. Verifique a senha."));
        }
    }
    // The chain certificates are dropped; only the leaf certificate and its key are kept.
    sk_X509_pop_free(ca, X509_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> k(pkey, EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> c(cert, X509_free);

    const QDateTime inicio = DataAsn1(X509_get0_notBefore(cert));
    const QDateTime venc = DataAsn1(X509_get0_notAfter(cert));
    const QDateTime agora = QDateTime::currentDateTimeUtc();
    // Dates that could not be read skip these checks; a certificate past its end, or not yet
    // started, throws before anything is stored.
    if (venc.isValid() && venc < agora)
        throw VEZIzURiZozuvoduv(QStringLiteral("Certificado digital vencido em ")
                                + venc.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("."));
    if (inicio.isValid() && inicio > agora)
        throw VEZIzURiZozuvoduv(QStringLiteral("Certificado digital ainda não é válido (início em ")
                                + inicio.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(")."));
    // The key must belong to the certificate, or signatures made with it would not verify against
    // the certificate sent.
    if (X509_check_private_key(cert, pkey) != 1)
        throw VEZIzURiZozuvoduv(QStringLiteral("A chave privada não corresponde ao certificado digital."));

    // ICP-Brasil e-CNPJ certificates carry "NAME:CNPJ" in the common name.
    const QString cn = EntradaDoNome(X509_get_subject_name(cert), NID_commonName);
    // The last colon splits the name: "ABC:12345678901234" gives the name "ABC" and 14 digits. A
    // colon at position 0, or no colon, keeps the whole name and no number.
    const int colon = cn.lastIndexOf(QLatin1Char(':'));
    m_impl->razaoSocial = colon > 0 ? cn.left(colon) : cn;
    const QString digitos = colon > 0 ? OnlyNumber(cn.mid(colon + 1)) : QString();
    // Only 14 digits (CNPJ) or 11 digits (CPF) are kept; any other count leaves it empty.
    m_impl->cnpj = digitos.size() == 14 || digitos.size() == 11 ? digitos : QString();
    m_impl->vencimento = venc;

    // Length first, then the encoding. The base64 DER becomes each signature's X509Certificate.
    const int len = i2d_X509(cert, nullptr);
    QByteArray certDer(len, Qt::Uninitialized);
    unsigned char* out = reinterpret_cast<unsigned char*>(certDer.data());
    i2d_X509(cert, &out);
    m_impl->certificadoBase64 = QString::fromLatin1(certDer.toBase64());

    // The key data adopts one reference; this session keeps another for direct signing.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> propria(EVP_PKEY_up_ref(k.get()) == 1 ? k.get() : nullptr,
                                                                EVP_PKEY_free);
    // On success the key data adopts k's reference; propria holds a second one for direct signing.
    // If the extra reference failed, propria is null and every signature goes through xmlsec.
    xmlSecKeyDataPtr dados = xmlSecOpenSSLEvpKeyAdopt(k.get());
    if (!dados) throw VEZIzURiZozuvoduv(QStringLiteral("Chave privada do certificado não suportada."));
    // Released only after adoption succeeded; on failure k still frees the key when the exception
    // leaves the function.
    k.release();  // adopted by the key data
    xmlSecKeyPtr chave = xmlSecKeyCreate();
    // The key data is destroyed here because it was never attached to a key.
    if (!chave || xmlSecKeySetValue(chave, dados) < 0) {
        xmlSecKeyDataDestroy(dados);
        if (chave) xmlSecKeyDestroy(chave);
        throw VEZIzURiZozuvoduv(QStringLiteral("Chave privada do certificado não suportada."));
    }
    m_impl->chave = chave;
    m_impl->chavePrivada = propria.release();
    m_impl->certificado = c.release();
    // Stamped last, so CertificadoCarregado turns true only after every step succeeded.
    m_impl->versao = m_conf.Versao();
}

// Each certificate query loads on demand and can throw the load's errors.
QString TDFeSSL::CertCNPJ()
{
    CarregarCertificado();
    return m_impl->cnpj;
}

QString TDFeSSL::CertRazaoSocial()
{
    CarregarCertificado();
    return m_impl->razaoSocial;
}

QDateTime TDFeSSL::CertDataVenc()
{
    CarregarCertificado();
    return m_impl->vencimento;
}

void TDFeSSL::ValidarCNPJCertificado(const QString& CNPJDocumento)
{
    const QString doc = OnlyNumber(CNPJDocumento);
    const QString cert = CertCNPJ();
    // Checked only when both are 14 digits. A CPF certificate, or a document without a CNPJ,
    // passes without checks.
    if (doc.size() != 14 || cert.size() != 14) return;
    const QString erro = ValidarCNPJ(doc);
    if (!erro.isEmpty()) throw VEZIzURiZozuvoduv(QStringLiteral("Erro CNPJ Documento: ") + erro);
    // Only the first 8 digits are compared, so every branch of the same company passes:
    // 12345678000199 and 12345678000270 match.
    if (doc.left(8) != cert.left(8))
        throw VEZIzURiZozuvoduv(QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
}

namespace {

// The element from `ini` to `fim` (its end tag included) of `texto` as a document of its own,
// carrying the namespace declarations of the start tag at `iniPai` that it does not make itself:
// inclusive C14N renders in-scope namespaces on the apex element, so its canonical form is the same
// as in the whole document, without visiting the rest of it.
QByteArray ElementoSozinho(const QByteArray& texto, qsizetype iniPai, qsizetype ini, qsizetype fim, const QByteArray& nome)
{
    // Ends of the two start tags; the element's own tag decides which parent declarations it
    // already makes.
    const qsizetype fimTagPai = texto.indexOf('>', iniPai);
    const qsizetype fimTag = texto.indexOf('>', ini);
    const QString tagPai = QString::fromUtf8(texto.mid(iniPai, fimTagPai - iniPai));
    const QString tag = QString::fromUtf8(texto.mid(ini, fimTag - ini));
    QByteArray sozinho = texto.mid(ini, fim - ini);
    static const QRegularExpression nsDecl(QStringLiteral("\\sxmlns(:[\\w.-]+)?\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    QByteArray herdados;
    // Only declarations on the start tag at iniPai are carried, not those of further ancestors.
    for (auto it = nsDecl.globalMatch(tagPai); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // A prefix, or default namespace, that the element declares itself is skipped, so no
        // attribute is declared twice.
        if (!tag.contains(QStringLiteral("xmlns") + m.captured(1) + QLatin1Char('=')))
            herdados += m.captured(0).toUtf8();
    }
    // Inserted right after "<" and the name, before the element's own attributes; for "infNFe"
    // that is offset 7.
    sozinho.insert(nome.size() + 1, herdados);
    return sozinho;
}

// SHA-1 of the canonical form, straight from the text when it is of the plain form the writers
// produce; through libxml2 otherwise (which also refuses a text that is not well-formed).
bool ResumoCanonico(const QByteArray& elemento, xmlParserCtxt*& parser, unsigned char* sha1, unsigned int* tamanho)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> sha(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!sha || EVP_DigestInit_ex(sha.get(), EVP_sha1(), nullptr) != 1) return false;
    const xml::CanonicalSink resumo = [&sha](const char* d, size_t n) { EVP_DigestUpdate(sha.get(), d, n); };
    // The direct form refuses texts it does not handle, possibly after feeding part of them to the
    // hash.
    if (!xml::CanonicalizeSimpleElement(std::string_view(elemento.constData(), size_t(elemento.size())), resumo)) {
        // Restarts the hash so bytes fed by the refused direct form do not enter the digest.
        if (EVP_DigestInit_ex(sha.get(), EVP_sha1(), nullptr) != 1) return false;
        const QString motivo = XmlSizeProblem(elemento);
        if (!motivo.isEmpty()) throw VEZIzURiZozuvoduv(QStringLiteral("XML inválido para assinar: ") + motivo);
        // Same safe options as every outside text: no entities, DTD or network.
        if (!parser) parser = xmlNewParserCtxt();
        else xmlCtxtReset(parser);
        // The context is created on first use and reset on later ones; the caller keeps it.
        if (!parser) return false;
        XmlDocPtr doc(xmlCtxtReadMemory(parser, elemento.constData(), int(elemento.size()), nullptr, "UTF-8",
                                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT));
        // A document that libxml2 recovers from but that is not well-formed is refused as well.
        if (!doc || !parser->wellFormed)
            throw VEZIzURiZozuvoduv(QStringLiteral("XML inválido para assinar."));
        // Each chunk of canonical output goes straight into the hash; no copy of the canonical
        // text is kept.
        xmlOutputBufferPtr saida = xmlOutputBufferCreateIO(
            [](void* ctx, const char* buf, int len) {
                EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx), buf, size_t(len));
                return len;
            },
            nullptr, sha.get(), nullptr);
        // Inclusive C14N 1.0 without comments, of the whole document that holds only the element.
        const int ok = saida ? xmlC14NDocSaveTo(doc.get(), nullptr, XML_C14N_1_0, nullptr, 0, saida) : -1;
        // Closing flushes the buffered output into the hash before the final digest.
        if (saida) xmlOutputBufferClose(saida);
        if (ok < 0) throw VEZIzURiZozuvoduv(QStringLiteral("Falha ao canonicalizar o XML."));
    }
    return EVP_DigestFinal_ex(sha.get(), sha1, tamanho) == 1;
}

// RSA-SHA1 (PKCS#1 v1.5) of bytes already canonical, with the key loaded once per certificate.
QByteArray AssinarRsaSha1(EVP_PKEY* chave, const std::string& dados)
{
    // Two passes: the first asks for the signature size, the second signs. Any failure gives an
    // empty value, which makes Assinar fall back to xmlsec.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t tamanho = 0;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, chave) != 1
        || EVP_DigestSign(ctx.get(), nullptr, &tamanho, reinterpret_cast<const unsigned char*>(dados.data()),
                          dados.size()) != 1)
        return {};
    QByteArray valor(qsizetype(tamanho), Qt::Uninitialized);
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(valor.data()), &tamanho,
                       reinterpret_cast<const unsigned char*>(dados.data()), dados.size()) != 1)
        return {};
    // The size from the second pass can be smaller than the one asked for.
    valor.truncate(qsizetype(tamanho));
    return valor;
}

// The signature value of the SignedInfo of a Signature element written by the record, through
// xmlsec's C14N and RSA-SHA1 transforms.
QByteArray AssinarSignedInfoXmlSec(const std::string& assinatura, xmlSecKeyPtr chave)
{
    // The template is read with the same safe parser as outside texts.
    XmlDocPtr docSig = ParseXmlSafely(QByteArray::fromRawData(assinatura.data(), qsizetype(assinatura.size())));
    if (!docSig) throw VEZIzURiZozuvoduv(QStringLiteral("Modelo de assinatura inválido."));
    xmlNode* signedInfo = FilhoDsig(xmlDocGetRootElement(docSig.get()), "SignedInfo");
    xmlSecTransformCtx tctx;
    if (!signedInfo || xmlSecTransformCtxInitialize(&tctx) < 0)
        throw VEZIzURiZozuvoduv(QStringLiteral("Falha ao assinar o XML."));
    QByteArray valor;
    // The node set is SignedInfo with everything below it, the set the C14N transform renders.
    xmlSecNodeSetPtr nos = xmlSecNodeSetGetChildren(docSig.get(), signedInfo, 1, 0);
    xmlSecTransformPtr c14nT = xmlSecTransformCtxCreateAndAppend(&tctx, xmlSecTransformInclC14NId);
    xmlSecTransformPtr rsa = xmlSecTransformCtxCreateAndAppend(&tctx, xmlSecTransformRsaSha1Id);
    bool ok = nos && c14nT && rsa;
    if (ok) {
        // The RSA transform signs with the key instead of verifying.
        rsa->operation = xmlSecTransformOperationSign;
        ok = xmlSecTransformSetKey(rsa, chave) >= 0 && xmlSecTransformCtxXmlExecute(&tctx, nos) >= 0 && tctx.result;
    }
    if (ok)
        valor = QByteArray(reinterpret_cast<const char*>(xmlSecBufferGetData(tctx.result)),
                           qsizetype(xmlSecBufferGetSize(tctx.result)));
    // The node set and the transform context are freed on every path, whether signing worked or
    // not.
    if (nos) xmlSecNodeSetDestroy(nos);
    xmlSecTransformCtxFinalize(&tctx);
    return valor;
}

}  // namespace

QByteArray TDFeSSL::Assinar(const QByteArray& xml, const QString& docElement, const QString& infElement,
                            TSignature& assinatura)
{
    // The record is cleared so nothing from an earlier signature leaks into this one.
    CarregarCertificado();
    assinatura.Clear();
    const QByteArray raiz = docElement.toUtf8();
    const QByteArray grupo = infElement.toUtf8();
    // The root is the first "<raiz" and its end the last "</raiz>". The group needs a space after
    // its name, so "<infNFe Id=" matches but a bare "<infNFe>" does not.
    const qsizetype iniRaiz = xml.indexOf("<" + raiz);
    const qsizetype fimRaiz = xml.lastIndexOf("</" + raiz + ">");
    const qsizetype iniGrupo = xml.indexOf("<" + grupo + " ", iniRaiz);
    const qsizetype fimGrupo = xml.indexOf("</" + grupo + ">", iniGrupo);
    // Both elements must be found in order, or the signature cannot say what it covers.
    if (iniRaiz < 0 || fimRaiz < iniRaiz)
        throw VEZIzURiZozuvoduv(docElement + QStringLiteral(" não encontrada no XML"));
    if (iniGrupo < 0 || fimGrupo < iniGrupo)
        throw VEZIzURiZozuvoduv(infElement + QStringLiteral(" não encontrada no XML"));

    // The signed group is canonicalised on its own, with the namespaces of the root.
    const QByteArray grupoSozinho = ElementoSozinho(xml, iniRaiz, iniGrupo, fimGrupo + grupo.size() + 3, grupo);
    const qsizetype fimTagGrupo = xml.indexOf('>', iniGrupo);
    // Only a double-quoted Id on the group's start tag is read; a missing one stops the signature.
    static const QRegularExpression idAttr(QStringLiteral("\\sId\\s*=\\s*\"([^\"]*)\""));
    const QString id = idAttr.match(QString::fromUtf8(xml.mid(iniGrupo, fimTagGrupo - iniGrupo))).captured(1);
    if (id.isEmpty()) throw VEZIzURiZozuvoduv(infElement + QStringLiteral(" não encontrada no XML (atributo Id)"));

    // The size first; what libxml2 needs checked besides is checked before it reads the text.
    QString motivo = XmlSizeProblem(grupoSozinho.size());
    // A text over the size rule is refused before any parser sees it.
    if (!motivo.isEmpty()) throw VEZIzURiZozuvoduv(QStringLiteral("XML inválido para assinar: ") + motivo);
    // One parser kept per certificate session, for the texts the direct canonical form does not take.
    xmlParserCtxt* parser = m_impl->parser.release();
    unsigned char sha1[EVP_MAX_MD_SIZE];
    unsigned int tamSha1 = 0;
    bool resumoOk = false;
    try {
        resumoOk = ResumoCanonico(grupoSozinho, parser, sha1, &tamSha1);
    } catch (...) {
        m_impl->parser.reset(parser);
        throw;
    }
    m_impl->parser.reset(parser);
    if (!resumoOk) throw VEZIzURiZozuvoduv(QStringLiteral("Falha ao calcular o resumo do XML."));
    // The Reference points at the group's Id, and the digest is the base64 of the SHA-1 of its
    // canonical form.
    assinatura.URI = QLatin1Char('#') + id;
    assinatura.DigestValue = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(sha1), int(tamSha1)).toBase64());
    // First pass of the record: the Signature is written with the digest, so its SignedInfo can be
    // signed.
    assinatura.GerarXML();

    // What is signed is the record's own SignedInfo, exactly as it is written back. Its only in-scope
    // namespace is the XML-DSig default, declared on Signature itself.
    const std::string& tpl = assinatura.Gerador().xml();
    QByteArray valor;
    {
        const QByteArray texto = QByteArray::fromRawData(tpl.data(), qsizetype(tpl.size()));
        const qsizetype iniSig = texto.indexOf("<Signature");
        const qsizetype iniInfo = texto.indexOf("<SignedInfo", iniSig);
        // The direct path works on the SignedInfo text; 13 is the length of "</SignedInfo>", so
        // the end tag is included.
        const qsizetype fimInfo = texto.indexOf("</SignedInfo>", iniInfo);
        std::string canonico;
        // The direct path needs the extra key reference and a SignedInfo of the plain form.
        if (m_impl->chavePrivada && iniSig >= 0 && iniInfo > iniSig && fimInfo > iniInfo) {
            const QByteArray info = ElementoSozinho(texto, iniSig, iniInfo, fimInfo + 13, QByteArrayLiteral("SignedInfo"));
            if (xml::CanonicalizeSimpleElement(std::string_view(info.constData(), size_t(info.size())), canonico))
                valor = AssinarRsaSha1(m_impl->chavePrivada, canonico);
        }
    }
    // Used when the direct path was not taken or gave no value.
    if (valor.isEmpty()) valor = AssinarSignedInfoXmlSec(tpl, m_impl->chave);
    if (valor.isEmpty()) throw VEZIzURiZozuvoduv(QStringLiteral("Falha ao assinar o XML."));

    assinatura.SignatureValue = QString::fromLatin1(valor.toBase64());
    assinatura.X509Certificate = m_impl->certificadoBase64;
    // Second pass: the record is written again with the value and the certificate.
    assinatura.GerarXML();
    const std::string& sig = assinatura.Gerador().xml();
    QByteArray saida;
    saida.reserve(xml.size() + qsizetype(sig.size()));
    // The Signature goes right before the root's end tag, as its last child: before "</NFe>" in a
    // note.
    saida.append(xml.constData(), fimRaiz)
        .append(sig.data(), qsizetype(sig.size()))
        .append(xml.constData() + fimRaiz, xml.size() - fimRaiz);
    return saida;
}

bool TDFeSSL::VerificarAssinatura(const QByteArray& xml, QString& erro, const QString& infElement)
{
    IniciarXmlSec();
    erro.clear();
    QString motivo;
    // A document that is refused gives the parser's reason in erro.
    XmlDocPtr doc = ParseXmlSafely(xml, &motivo);
    if (!doc) {
        erro = QStringLiteral("XML inválido: ") + motivo;
        return false;
    }
    QString id;
    // The group's Id must be registered as an ID before xmlsec can resolve the "#Id" reference.
    if (!RegistrarId(doc.get(), infElement, &id)) {
        erro = infElement + QStringLiteral(" não encontrada no XML");
        return false;
    }
    // The first Signature anywhere below the root is the one checked.
    xmlNode* sig = xmlSecFindNode(xmlDocGetRootElement(doc.get()), xmlSecNodeSignature, xmlSecDSigNs);
    if (!sig) {
        erro = QStringLiteral("Assinatura não encontrada no XML");
        return false;
    }
    // The signature must cover this element, not some other one carried along with it.
    xmlNode* ref = FilhoDsig(FilhoDsig(sig, "SignedInfo"), "Reference");
    xmlChar* uri = ref ? xmlGetProp(ref, X("URI")) : nullptr;
    const QString refUri = uri ? QString::fromUtf8(reinterpret_cast<const char*>(uri)) : QString();
    xmlFree(uri);
    // Only the first Reference is read, and it must point at exactly "#" plus the group's Id.
    if (refUri != QLatin1Char('#') + id) {
        erro = QStringLiteral("A assinatura não se refere a ") + infElement;
        return false;
    }
    KeysMngr mngr;
    DSigCtx ctx(mngr.p);
    // The key comes from the certificate in the document; the chain is the tax authority's concern.
    ctx.ctx.keyInfoReadCtx.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;
    // A negative result means the signature could not be processed. A processed but wrong
    // signature shows in the status below.
    if (xmlSecDSigCtxVerify(&ctx.ctx, sig) < 0) {
        erro = QStringLiteral("Não foi possível verificar a assinatura");
        return false;
    }
    if (ctx.ctx.status != xmlSecDSigStatusSucceeded) {
        erro = QStringLiteral("Assinatura inválida: o conteúdo foi alterado depois de assinado");
        return false;
    }
    return true;
}

bool TDFeSSL::Validar(const QByteArray& xml, const QString& schemaFile, QString& erro)
{
    // Shared by every instance: one compiled schema per file. The lock covers only the lookup and
    // the compile.
    static std::mutex m;
    static std::map<QString, std::unique_ptr<TXmlSchema>> esquemas;
    const TXmlSchema* esquema = nullptr;
    try {
        std::lock_guard<std::mutex> lock(m);
        auto& e = esquemas[schemaFile];
        // A compile that throws leaves the entry null, so the next call tries that file again.
        if (!e) e = std::make_unique<TXmlSchema>(schemaFile);
        esquema = e.get();
    } catch (const ERIRiException& ex) {
        erro = ex.message();
        return false;
    }
    QStringList mensagens;
    // Validation runs after the lock is released.
    if (esquema->Validate(xml, &mensagens)) {
        erro.clear();
        return true;
    }
    // The validator's messages are joined with CRLF.
    erro = mensagens.join(QStringLiteral("\r\n"));
    return false;
}

QByteArray TDFeSSL::Enviar(const QByteArray& conteudo, const QString& url, const QString& soapAction,
                          const QString& mimeType, const QString& authorizationHeader, bool validarCodigo)
{
    // Both codes are reset, so they describe only this call.
    m_httpResultCode = 0;
    m_internalErrorCode = 0;
    zc::net::HttpRequest req;
    req.method = "POST";
    req.url = url;
    req.body = conteudo;
    // A timeout not above 0 becomes 5000 ms.
    req.timeoutMs = TimeOut > 0 ? TimeOut : 5000;
    req.caFile = ArquivoCA;
    QByteArray tipo = mimeType.isEmpty() ? QByteArrayLiteral("application/soap+xml; charset=utf-8") : mimeType.toUtf8();
    // With the default type the action becomes a parameter: application/soap+xml; charset=utf-8;
    // action="…". A caller's MIME type is sent unchanged, with no action.
    if (mimeType.isEmpty() && !soapAction.isEmpty()) tipo += "; action=\"" + soapAction.toUtf8() + '"';
    req.headers.append({"Content-Type", tipo});
    if (!authorizationHeader.isEmpty()) req.headers.append({"Authorization", authorizationHeader.toUtf8()});

    // The client certificate goes to the transport from memory; its password is opened only here.
    QByteArray pfx = m_conf.DadosPFX;
    // The file is read on every send, unlike the key, which is loaded once.
    if (pfx.isEmpty() && !m_conf.ArquivoPFX.trimmed().isEmpty()) {
        QFile f(m_conf.ArquivoPFX);
        if (!f.open(QIODevice::ReadOnly))
            throw VEZIzURiZozuvoduv(QStringLiteral("Arquivo do certificado não encontrado: ") + m_conf.ArquivoPFX);
        pfx = f.readAll();
    }
    if (!pfx.isEmpty()) {
        req.clientCertBlob = pfx;
        req.clientCertType = "P12";
        // The password is opened only for this request and zeroed after it, on the error path too.
        req.clientKeyPassword = m_conf.SenhaAberta().toUtf8();
    }
    zc::net::HttpResponse resp;
    try {
        resp = zc::net::HttpClient().send(req);
    } catch (const zc::net::NetError& e) {
        req.clientKeyPassword.fill('\0');
        m_internalErrorCode = -1;
        // -1 marks a transport failure, as opposed to an HTTP status.
        throw VEZIzURiZozuvoduv(e.message());
    }
    req.clientKeyPassword.fill('\0');
    m_httpResultCode = resp.status;
    if (validarCodigo && (resp.status < 200 || resp.status > 299))
        throw VEZIzURiZozuvoduv(QStringLiteral("Erro HTTP %1 ao acessar %2").arg(resp.status).arg(url.section(QLatin1Char('?'), 0, 0)));
    return resp.body;
}

}  // namespace zc::fiscal::nfe
