// A local tax-authority server for the tests of the NF-e web services. It speaks the layout as the
// authority does: HTTPS with a client certificate that must chain to the given CA, SOAP 1.2, replies
// built from the requests. A batch is checked the way the authority checks it first: the message
// schema, each note's access-key check digit, its signature and digest (297/298), and duplicates
// (204 for a key already authorised, 539 for the same number under another key).
//
// The path of the address tells the server how to misbehave, one word per segment before the
// service name:  lento=MS (answer after MS ms), queda (process the request, then drop the connection
// without answering), malformado (answer a cut envelope), xmlruim (a whole envelope whose
// message is broken), recusa (HTTP 503), consumo (answer 656), adiantado (a status reply an hour ahead),
// proc=N (a receipt answers 105 for its first N queries), cancelada (a consult finds the authorised
// note cancelled by an event), idruim (that event's Id tries to lead its file out of the folder).
// prazo=S (the cancellation deadline, in seconds after the authorisation; 24 hours by default), docruim
// (a distributed document that is not Base64).
//
//   zc_sefaz_server --cert servidor.pem --chave servidor.key --ca ca.pem --esquemas DIR --log FILE
// prints "PORTA <n>" once it listens on 127.0.0.1.

#include "SefazConsultas.h"
#include "SefazEventos.h"

#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/SafeXml.h"
#include "fiscal/xml/XmlSchemaValidator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

#include <libxml/tree.h>
#include <xmlsec/app.h>
#include <xmlsec/crypto.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <cstdio>
#include <memory>

namespace sefaz {

// Namespace of every reply root built by the server's Raiz.
const char* kNs = "http://www.portalfiscal.inf.br/nfe";

// One authorised note; it is found by key in porChave and, through emitenteNumero, by number in
// chavePorNumero.
struct Autorizada {
    QString chave, nProt, digVal, emitenteNumero;  // emitenteNumero: CNPJ + model + series + number
    QDateTime quando;
};

// State of the note services for the life of the process. All handlers run on the one event-loop
// thread, so it is read and changed without locks.
struct Estado {
    // Folder of the .xsd files, from --esquemas.
    QString esquemas;
    // Path of the log file from --log; each line is appended by Registrar.
    QString log;
    QHash<QString, Autorizada> porChave;
    // Filled together with porChave in ProcessarNota, so every number here maps to a key stored
    // there.
    QHash<QString, QString> chavePorNumero;
    // Protocols of each asynchronous batch, kept so every later consReciNFe for that receipt can
    // return them again.
    QMap<QString, QStringList> protocolosPorRecibo;
    // Number of consReciNFe already answered per receipt, compared with proc=N.
    QHash<QString, int> consultasPorRecibo;
    qint64 proximoProt = 1;
    qint64 proximoRecibo = 1;
};

Estado g;

// Local time with a fixed -03:00 suffix, whatever the machine's time zone.
QString Agora() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral("-03:00"); }

// Returns the trimmed text of the first element named rx, with or without a namespace prefix and
// with any attributes; rx is used as a regular-expression fragment. Only an element whose content
// has no '<' matches, so an element with children is passed over for a later match. Returns an
// empty string when nothing matches. Tag("NSU", ...) does not match <ultNSU>, since the name must
// follow '<' or a prefix ending in ':'.
QString Tag(const QString& rx, const QString& texto)
{
    const QRegularExpression re(QStringLiteral("<(?:\\w+:)?") + rx + QStringLiteral("(?:\\s[^>]*)?>([^<]*)</"));
    return re.match(texto).captured(1).trimmed();
}

// Opens the file for each line, so every line reaches the file at once; with no --log the open
// fails and the line is dropped.
void Registrar(const QString& linha)
{
    QFile f(g.log);
    if (f.open(QIODevice::Append)) f.write((linha + QLatin1Char('\n')).toUtf8());
}

// Each schema is loaded once per file name and kept. If loading throws, the entry stays empty and
// the next call tries again. Any exception, in loading or validating, counts as invalid.
bool ValidarEsquema(const QByteArray& msg, const QString& arquivo)
{
    static QHash<QString, std::shared_ptr<zc::fiscal::xml::TXmlSchema>> cache;
    auto& s = cache[arquivo];
    try {
        if (!s) s = std::make_shared<zc::fiscal::xml::TXmlSchema>(QDir(g.esquemas).filePath(arquivo));
        return s->Validate(msg);
    } catch (...) {
        return false;
    }
}

// 0 when the signature holds; 297 when a reference's digest differs from the content, 298 when the
// signature itself does not match or is not in the expected form.
int VerificarAssinatura(const QByteArray& nfe, const char* elemento)
{
    // A document that does not parse answers 298.
    zc::fiscal::xml::XmlDocPtr doc = zc::fiscal::xml::ParseXmlSafely(nfe);
    if (!doc) return 298;
    xmlNode* raiz = xmlDocGetRootElement(doc.get());
    xmlNode* inf = nullptr;
    // Only direct children of the root are looked at; if several share the name, the last one is
    // checked.
    for (xmlNode* n = raiz ? raiz->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST elemento)) inf = n;
    if (!inf) return 298;
    // The Id attribute is registered in the document's ID table, which is where xmlsec resolves a
    // Reference URI of the form #value to the signed element.
    xmlAttr* id = xmlHasProp(inf, BAD_CAST "Id");
    if (!id) return 298;
    xmlChar* v = xmlNodeListGetString(doc.get(), id->children, 1);
    xmlAddID(nullptr, doc.get(), v, id);
    xmlFree(v);
    // The Signature is searched anywhere under the root, not only beside the signed element.
    xmlNode* sig = xmlSecFindNode(raiz, xmlSecNodeSignature, xmlSecDSigNs);
    if (!sig) return 298;
    // A default key manager, and certificates in X509Data are not checked against any chain, so
    // the key comes from the signature's own KeyInfo and only the signature's consistency decides.
    xmlSecKeysMngrPtr mngr = xmlSecKeysMngrCreate();
    xmlSecCryptoAppDefaultKeysMngrInit(mngr);
    xmlSecDSigCtx ctx;
    xmlSecDSigCtxInitialize(&ctx, mngr);
    ctx.keyInfoReadCtx.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;
    // Only references inside this document are followed; any other URI makes verification fail.
    ctx.enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
    int r = 0;
    // 297 needs at least one Reference whose digest failed. A signature that fails with all
    // references intact, or that cannot be processed at all, is 298.
    if (xmlSecDSigCtxVerify(&ctx, sig) < 0) {
        r = 298;
    } else if (ctx.status != xmlSecDSigStatusSucceeded) {
        r = 298;
        for (xmlSecSize i = 0; i < xmlSecPtrListGetSize(&ctx.signedInfoReferences); ++i) {
            auto* ref = static_cast<xmlSecDSigReferenceCtxPtr>(xmlSecPtrListGetItem(&ctx.signedInfoReferences, i));
            if (ref && ref->status != xmlSecDSigStatusSucceeded) r = 297;
        }
    }
    xmlSecDSigCtxFinalize(&ctx);
    xmlSecKeysMngrDestroy(mngr);
    return r;
}

// Without a protocol number the Id takes the first 15 digits of the key and no nProt element is
// written. digVal is echoed whenever the note had one, rejections included.
QString ProtNFe(const QString& chave, int cStat, const QString& xMotivo, const QString& nProt, const QString& digVal)
{
    QString p = QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID%1\"><tpAmb>2</tpAmb><verAplic>SEFAZ-LOCAL-1.0</verAplic>"
                               "<chNFe>%2</chNFe><dhRecbto>%3</dhRecbto>")
                    .arg(nProt.isEmpty() ? chave.left(15) : nProt, chave, Agora());
    if (!nProt.isEmpty()) p += QStringLiteral("<nProt>") + nProt + QStringLiteral("</nProt>");
    if (!digVal.isEmpty()) p += QStringLiteral("<digVal>") + digVal + QStringLiteral("</digVal>");
    p += QStringLiteral("<cStat>%1</cStat><xMotivo>%2</xMotivo></infProt></protNFe>").arg(cStat).arg(xMotivo.toHtmlEscaped());
    return p;
}

// Checks one note and, when it passes, authorises it; returns its protNFe.
QString ProcessarNota(const QByteArray& nfe)
{
    const QString texto = QString::fromUtf8(nfe);
    // The key comes from the infNFe Id attribute, which must be NFe followed by 44 digits;
    // anything else leaves it empty and answers 253.
    const QString chave = QRegularExpression(QStringLiteral("<infNFe[^>]*Id=\"NFe(\\d{44})\"")).match(texto).captured(1);
    const QString digVal = Tag(QStringLiteral("DigestValue"), texto);
    if (chave.isEmpty() || !zc::fiscal::xml::IsValidAccessKey(chave))
        return ProtNFe(chave, 253, QStringLiteral("Rejeição: Digito Verificador da chave de acesso composta inválida"), {}, digVal);
    if (const int s = VerificarAssinatura(nfe, "infNFe"); s == 297)
        return ProtNFe(chave, 297, QStringLiteral("Rejeição: Assinatura difere do calculado"), {}, digVal);
    else if (s == 298)
        return ProtNFe(chave, 298, QStringLiteral("Rejeição: Assinatura difere do padrão do Sistema"), {}, digVal);
    // CNPJ (14 digits from position 6) + model (2) + series (3) + number (9). For key
    // 35240611222333000181550010000012341000012347 this gives 11222333000181 55 001 000001234
    // joined.
    const QString numero = chave.mid(6, 14) + chave.mid(20, 2) + chave.mid(22, 3) + chave.mid(25, 9);
    // A repeat of an authorised key answers 204 with the earlier protocol. It is tested before the
    // number, so a true duplicate is never reported as 539.
    if (g.porChave.contains(chave)) {
        const Autorizada& a = g.porChave[chave];
        return ProtNFe(chave, 204, QStringLiteral("Rejeição: Duplicidade de NF-e [nProt:%1]").arg(a.nProt), {}, digVal);
    }
    // Same CNPJ, model, series and number under a key that differs in its other digits answers 539
    // and names the key already stored.
    if (g.chavePorNumero.contains(numero))
        return ProtNFe(chave, 539,
                       QStringLiteral("Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso [chNFe: %1]")
                           .arg(g.chavePorNumero[numero]),
                       {}, digVal);
    // UF + 1 + two-digit year + 10-digit counter; the first for UF 35 is 351YY0000000001.
    const QString nProt = chave.left(2) + QStringLiteral("1") + QDate::currentDate().toString(QStringLiteral("yy"))
                          + QStringLiteral("%1").arg(g.proximoProt++, 10, 10, QLatin1Char('0'));
    // The authorisation time recorded here is what the cancellation deadline is measured from.
    g.porChave.insert(chave, {chave, nProt, digVal, numero, QDateTime::currentDateTime()});
    g.chavePorNumero.insert(numero, chave);
    return ProtNFe(chave, 100, QStringLiteral("Autorizado o uso da NF-e"), nProt, digVal);
}

// Fills nProt and quando only when the key is known; otherwise they are left as passed in.
bool NotaAutorizada(const QString& chave, QString& nProt, QDateTime& quando)
{
    if (!g.porChave.contains(chave)) return false;
    nProt = g.porChave[chave].nProt;
    quando = g.porChave[chave].quando;
    return true;
}

// The argument must be built like numero in ProcessarNota to match.
bool NumeroUsado(const QString& emitenteNumero) { return g.chavePorNumero.contains(emitenteNumero); }

// Unlike the distribution replies' Raiz, the version is always 4.00, including for the 656 answers
// of retEnvEvento and retInutNFe.
QString Raiz(const char* nome, const QString& corpo)
{
    return QStringLiteral("<%1 versao=\"4.00\" xmlns=\"%2\">").arg(QLatin1String(nome), QLatin1String(kNs)) + corpo
           + QStringLiteral("</%1>").arg(QLatin1String(nome));
}

// Common head of the note-service replies; xMotivo is escaped, so reasons containing & or < stay
// well-formed.
QString Cabecalho(int cStat, const QString& xMotivo)
{
    return QStringLiteral("<tpAmb>2</tpAmb><verAplic>SEFAZ-LOCAL-1.0</verAplic><cStat>%1</cStat><xMotivo>%2</xMotivo><cUF>35</cUF>")
        .arg(cStat)
        .arg(xMotivo.toHtmlEscaped());
}

// The reply message of one request (without the SOAP envelope).
QString Responder(const QString& servico, const QStringList& modos, const QByteArray& corpo, int& http)
{
    // Stays 200 unless no known message is found.
    http = 200;
    const QString texto = QString::fromUtf8(corpo);
    // Dispatch goes by the first recognised message root anywhere in the SOAP text, not by the
    // service name in the path. The name must be followed by whitespace or '>', so a longer
    // element name with the same start is not taken.
    const qsizetype ini = texto.indexOf(QRegularExpression(QStringLiteral("<(consStatServ|enviNFe|consReciNFe|consSitNFe|envEvento|inutNFe|ConsCad|admCscNFCe|distDFeInt)[\\s>]")));
    if (ini < 0) {
        http = 500;
        return {};
    }
    // The root name is read again at ini so that msg ends at the first closing tag of that same
    // element.
    const QString raiz = QRegularExpression(QStringLiteral("<(\\w+)")).match(texto, ini).captured(1);
    const qsizetype fim = texto.indexOf(QStringLiteral("</") + raiz + QLatin1Char('>'), ini);
    // msg holds the message alone for schema validation and the signature check; texto keeps the
    // envelope and is what Tag searches.
    const QByteArray msg = texto.mid(ini, fim + raiz.size() + 3 - ini).toUtf8();
    Registrar(servico + QLatin1Char(' ') + raiz + QLatin1Char(' ') + modos.join(QLatin1Char(',')));
    const bool consumo = modos.contains(QStringLiteral("consumo"));
    const QString consumoTexto = QStringLiteral("Rejeição: Consumo Indevido (Deve ser aguardado 1 hora para uma nova tentativa)");
    // Events and voiding answer 656 under consumo before any schema check, while register, CSC and
    // distribution ignore consumo.
    if (raiz == QLatin1String("envEvento")) return consumo ? Raiz("retEnvEvento", Cabecalho(656, consumoTexto)) : ResponderEvento(texto, msg, modos);
    if (raiz == QLatin1String("ConsCad")) return ResponderCadastro(texto);
    if (raiz == QLatin1String("admCscNFCe")) return ResponderCSC(texto);
    if (raiz == QLatin1String("distDFeInt")) return ResponderDistribuicao(texto, modos);
    if (raiz == QLatin1String("inutNFe")) return consumo ? Raiz("retInutNFe", Cabecalho(656, consumoTexto)) : ResponderInutilizacao(msg);

    // For the remaining services the schema comes first, so an invalid message answers 215 even
    // under consumo.
    if (raiz == QLatin1String("consStatServ")) {
        if (!ValidarEsquema(msg, QStringLiteral("consStatServ_v4.00.xsd")))
            return Raiz("retConsStatServ", Cabecalho(215, QStringLiteral("Rejeição: Falha no schema XML")));
        if (consumo) return Raiz("retConsStatServ", Cabecalho(656, consumoTexto));
        // adiantado: a clock an hour ahead, as one virtual authoriser's ran.
        const QString hora = modos.contains(QStringLiteral("adiantado"))
                                 ? QDateTime::currentDateTime().addSecs(3600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral("-03:00")
                                 : Agora();
        return Raiz("retConsStatServ", Cabecalho(107, QStringLiteral("Serviço em Operação")) + QStringLiteral("<dhRecbto>")
                                           + hora + QStringLiteral("</dhRecbto><tMed>1</tMed>"));
    }
    if (raiz == QLatin1String("enviNFe")) {
        if (!ValidarEsquema(msg, QStringLiteral("enviNFe_v4.00.xsd")))
            return Raiz("retEnviNFe", Cabecalho(225, QStringLiteral("Rejeição: Falha no Schema XML do lote de NFe")));
        if (consumo) return Raiz("retEnviNFe", Cabecalho(656, consumoTexto));
        // indSinc other than 1, or missing, means asynchronous.
        const bool sinc = Tag(QStringLiteral("indSinc"), texto) == QLatin1String("1");
        QStringList protocolos;
        // Each note is cut from "<NFe " to the next </NFe> and processed at once. Authorised notes
        // therefore stay recorded even when the batch is then refused with 452.
        for (qsizetype p = texto.indexOf(QLatin1String("<NFe "), ini); p >= 0; p = texto.indexOf(QLatin1String("<NFe "), p + 1)) {
            const qsizetype f = texto.indexOf(QLatin1String("</NFe>"), p);
            protocolos << ProcessarNota(texto.mid(p, f + 6 - p).toUtf8());
        }
        if (sinc) {
            // A batch with no note also fails this test.
            if (protocolos.size() != 1)
                return Raiz("retEnviNFe", Cabecalho(452, QStringLiteral("Rejeição: Solicitada resposta síncrona para Lote com mais de uma NF-e")));
            return Raiz("retEnviNFe", Cabecalho(104, QStringLiteral("Lote processado")) + QStringLiteral("<dhRecbto>") + Agora()
                                          + QStringLiteral("</dhRecbto>") + protocolos.first());
        }
        // Receipts are 351 + a 12-digit counter; the first is 351000000000001.
        const QString nRec = QStringLiteral("351%1").arg(g.proximoRecibo++, 12, 10, QLatin1Char('0'));
        g.protocolosPorRecibo.insert(nRec, protocolos);
        return Raiz("retEnviNFe", Cabecalho(103, QStringLiteral("Lote recebido com sucesso")) + QStringLiteral("<dhRecbto>")
                                      + Agora() + QStringLiteral("</dhRecbto><infRec><nRec>") + nRec
                                      + QStringLiteral("</nRec><tMed>1</tMed></infRec>"));
    }
    if (raiz == QLatin1String("consReciNFe")) {
        if (!ValidarEsquema(msg, QStringLiteral("consReciNFe_v4.00.xsd")))
            return Raiz("retConsReciNFe", Cabecalho(215, QStringLiteral("Rejeição: Falha no schema XML")));
        if (consumo) return Raiz("retConsReciNFe", Cabecalho(656, consumoTexto));
        const QString nRec = Tag(QStringLiteral("nRec"), texto);
        const QString rec = QStringLiteral("<nRec>") + nRec + QStringLiteral("</nRec>");
        if (!g.protocolosPorRecibo.contains(nRec))
            return Raiz("retConsReciNFe", QStringLiteral("<tpAmb>2</tpAmb><verAplic>SEFAZ-LOCAL-1.0</verAplic>") + rec
                                              + QStringLiteral("<cStat>106</cStat><xMotivo>Lote não localizado</xMotivo><cUF>35</cUF>"));
        // The last proc= word wins; without one the first query already answers 104.
        int espera = 0;
        for (const QString& m : modos)
            if (m.startsWith(QLatin1String("proc="))) espera = m.mid(5).toInt();
        // feitas is the count before this query and is kept across requests. With proc=2 the first
        // and second queries answer 105 and the third 104; the word has to be present on each
        // query.
        const int feitas = g.consultasPorRecibo[nRec]++;
        const QString base = QStringLiteral("<tpAmb>2</tpAmb><verAplic>SEFAZ-LOCAL-1.0</verAplic>") + rec;
        if (feitas < espera)
            return Raiz("retConsReciNFe", base + QStringLiteral("<cStat>105</cStat><xMotivo>Lote em processamento</xMotivo><cUF>35</cUF>"));
        // Every later query returns the same stored protocols again.
        return Raiz("retConsReciNFe", base + QStringLiteral("<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF><dhRecbto>")
                                          + Agora() + QStringLiteral("</dhRecbto>") + g.protocolosPorRecibo[nRec].join(QString()));
    }
    // consSitNFe
    if (!ValidarEsquema(msg, QStringLiteral("consSitNFe_v4.00.xsd")))
        return Raiz("retConsSitNFe", Cabecalho(215, QStringLiteral("Rejeição: Falha no schema XML")));
    if (consumo) return Raiz("retConsSitNFe", Cabecalho(656, consumoTexto));
    const QString chave = Tag(QStringLiteral("chNFe"), texto);
    // A key never authorised here, including one that was rejected, answers 217.
    if (!g.porChave.contains(chave))
        return Raiz("retConsSitNFe", Cabecalho(217, QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ"))
                                         + QStringLiteral("<dhRecbto>") + Agora() + QStringLiteral("</dhRecbto><chNFe>") + chave
                                         + QStringLiteral("</chNFe>"));
    const Autorizada& a = g.porChave[chave];
    // This view depends only on the mode word; a cancellation registered through the event service
    // does not change this reply.
    if (modos.contains(QStringLiteral("cancelada"))) {
        // The note was cancelled afterwards: the authorisation protocol and the cancellation event.
        const QString id = modos.contains(QStringLiteral("idruim")) ? QStringLiteral("ID../../../../tmp/evento-fora-da-pasta-xxxxxxxxxxxxxxxxxxxxxxx")
                                                                    : QStringLiteral("ID110111") + chave + QStringLiteral("01");
        // The normal event Id is ID110111 + key + 01, and the CNPJ is taken from the key. The
        // event protocol is 135 followed by the note protocol without its first three characters,
        // so 351YY0000000001 gives 135YY0000000001.
        const QString evento =
            QStringLiteral("<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"%1\"><cOrgao>35</cOrgao>"
                           "<tpAmb>2</tpAmb><CNPJ>%2</CNPJ><chNFe>%3</chNFe><dhEvento>%4</dhEvento><tpEvento>110111</tpEvento>"
                           "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento"
                           "</descEvento><nProt>%5</nProt><xJust>Pedido cancelado pelo cliente</xJust></detEvento></infEvento>"
                           "</evento><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SEFAZ-LOCAL-1.0</verAplic>"
                           "<cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>"
                           "<chNFe>%3</chNFe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>%4</dhRegEvento>"
                           "<nProt>%6</nProt></infEvento></retEvento></procEventoNFe>")
                .arg(id, chave.mid(6, 14), chave, Agora(), a.nProt, QStringLiteral("135") + a.nProt.mid(3));
        // Answers 101 with the original authorisation protNFe followed by the procEventoNFe.
        return Raiz("retConsSitNFe", Cabecalho(101, QStringLiteral("Cancelamento de NF-e homologado")) + QStringLiteral("<dhRecbto>")
                                         + Agora() + QStringLiteral("</dhRecbto><chNFe>") + chave + QStringLiteral("</chNFe>")
                                         + ProtNFe(chave, 100, QStringLiteral("Autorizado o uso da NF-e"), a.nProt, a.digVal) + evento);
    }
    return Raiz("retConsSitNFe", Cabecalho(100, QStringLiteral("Autorizado o uso da NF-e")) + QStringLiteral("<dhRecbto>") + Agora()
                                     + QStringLiteral("</dhRecbto><chNFe>") + chave + QStringLiteral("</chNFe>")
                                     + ProtNFe(chave, 100, QStringLiteral("Autorizado o uso da NF-e"), a.nProt, a.digVal));
}

// Handles one client connection: reads one HTTP request, answers it once, then closes. The object
// has no parent and deletes itself together with its socket when the client disconnects.
class Conexao : public QObject {
public:
    explicit Conexao(QSslSocket* s) : m_s(s)
    {
        connect(s, &QSslSocket::readyRead, this, [this] { Ler(); });
        // Both deletions are deferred until control returns to the event loop, so nothing is freed
        // while a handler of this object is still running.
        connect(s, &QSslSocket::disconnected, this, [this] { m_s->deleteLater(); deleteLater(); });
    }

private:
    void Ler()
    {
        // Data may arrive in pieces, so the buffer grows until the header and the whole body are
        // in.
        m_buf += m_s->readAll();
        const qsizetype fimCab = m_buf.indexOf("\r\n\r\n");
        // Only one request per connection is answered; any bytes after it are buffered and
        // ignored.
        if (fimCab < 0 || m_respondido) return;
        const QByteArray cab = m_buf.left(fimCab);
        // Content-Length is matched without regard to case; when it is absent it reads as 0 and
        // the body is empty.
        const qint64 tamanho = QRegularExpression(QStringLiteral("(?i)content-length:\\s*(\\d+)"))
                                   .match(QString::fromLatin1(cab)).captured(1).toLongLong();
        // Returns to wait for more data until the body is complete.
        if (m_buf.size() - fimCab - 4 < tamanho) return;
        m_respondido = true;
        const QByteArray corpo = m_buf.mid(fimCab + 4, tamanho);
        // The path is the second word of the request line. POST /lento=500/queda/Servico HTTP/1.1
        // gives the mode words lento=500 and queda, and the service Servico. The last segment is
        // the service and every earlier one a mode word.
        const QString caminho = QString::fromLatin1(cab.split(' ').value(1));
        QStringList partes = caminho.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        const QString servico = partes.isEmpty() ? QString() : partes.takeLast();
        int lento = 0;
        for (const QString& m : partes)
            if (m.startsWith(QLatin1String("lento="))) lento = m.mid(6).toInt();
        int http = 200;
        QByteArray resposta;
        QByteArray statusTexto = "OK";
        // recusa answers 503 without looking at the request, so nothing is processed or stored.
        if (partes.contains(QStringLiteral("recusa"))) {
            Registrar(servico + QStringLiteral(" recusa"));
            http = 503;
            statusTexto = "Service Unavailable";
            resposta = "<html><body>Servico indisponivel</body></html>";
        } else {
            const QString msg = Responder(servico, partes, corpo, http);
            const QString env = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                                               "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
                                               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                               "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>");
            // 500 means no known message root; the reply is a SOAP 1.2 soap:Fault with the code
            // Receiver.
            if (http == 500) {
                statusTexto = "Internal Server Error";
                resposta = (env + QStringLiteral("<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
                                                 "<soap:Reason><soap:Text xml:lang=\"pt\">Mensagem não reconhecida</soap:Text>"
                                                 "</soap:Reason></soap:Fault></soap:Body></soap:Envelope>"))
                               .toUtf8();
            } else {
                // The services answer inside their own result element.
                const QString resultado = servico == QLatin1String("AdministrarCSCNFCe")   ? QStringLiteral("admCscNFCeResult")
                                          : servico == QLatin1String("NFeDistribuicaoDFe") ? QStringLiteral("nfeDistDFeInteresseResult")
                                                                                           : QStringLiteral("nfeResultMsg");
                resposta = (env + QLatin1Char('<') + resultado + QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/") + servico
                            + QStringLiteral("\">") + msg + QStringLiteral("</") + resultado + QStringLiteral("></soap:Body></soap:Envelope>"))
                               .toUtf8();
            }
            // Content-Length is computed after the cut, so the HTTP framing stays correct while
            // the XML loses its last third.
            if (partes.contains(QStringLiteral("malformado"))) resposta = resposta.left(resposta.size() * 2 / 3);
            // Renames every closing cStat tag, so the envelope is complete but the document is no
            // longer well-formed.
            if (partes.contains(QStringLiteral("xmlruim"))) resposta.replace("</cStat>", "</cSta>");
            // queda acts after Responder, so the request has already been processed and its state
            // kept when the connection is dropped without a reply.
            if (partes.contains(QStringLiteral("queda"))) {
                m_s->abort();
                return;
            }
        }
        // Connection: close matches the single reply each connection gives.
        const QByteArray http1 = "HTTP/1.1 " + QByteArray::number(http) + ' ' + statusTexto
                                 + "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: "
                                 + QByteArray::number(resposta.size()) + "\r\nConnection: close\r\n\r\n" + resposta;
        // The timer is tied to this object, and the QPointer lets the callback skip writing if the
        // socket was deleted during the delay.
        QPointer<QSslSocket> s(m_s);
        QTimer::singleShot(lento, this, [s, http1] {
            if (!s) return;
            s->write(http1);
            // disconnectFromHost waits until pending bytes are written before closing.
            s->disconnectFromHost();
        });
    }

    QSslSocket* m_s;
    QByteArray m_buf;
    bool m_respondido = false;
};

}  // namespace sefaz

using namespace sefaz;

// Options are read as a flag followed by its value. Start-up failures exit with 2 for xmlsec, 3
// for the certificate or key file and 4 for listen.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    auto arg = [&](const char* nome) {
        const int i = a.indexOf(QLatin1String(nome));
        // A missing flag, or one given last with no value, yields an empty string.
        return i >= 0 && i + 1 < a.size() ? a.at(i + 1) : QString();
    };
    g.esquemas = arg("--esquemas");
    g.log = arg("--log");
    // xmlsec and its crypto backend are initialised before any connection, since
    // VerificarAssinatura uses them.
    if (xmlSecInit() < 0 || xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0) return 2;

    QFile fc(arg("--cert")), fk(arg("--chave"));
    if (!fc.open(QIODevice::ReadOnly) || !fk.open(QIODevice::ReadOnly)) return 3;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(QSslCertificate(fc.readAll()));
    // The private key is read as RSA in Qt's default PEM encoding.
    conf.setPrivateKey(QSslKey(fk.readAll(), QSsl::Rsa));
    // Client certificates must chain to the CAs loaded from this path.
    conf.setCaCertificates(QSslCertificate::fromPath(arg("--ca")));
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);  // the client certificate is required
    QSslServer servidor;
    servidor.setSslConfiguration(conf);
    // Each pending socket gets its own Conexao; the cast holds because a QSslServer hands out
    // QSslSocket objects.
    QObject::connect(&servidor, &QSslServer::pendingConnectionAvailable, [&] {
        while (QTcpSocket* t = servidor.nextPendingConnection()) new Conexao(static_cast<QSslSocket*>(t));
    });
    // Without --porta the port is 0 and the system picks a free one, which is why the actual port
    // is printed.
    if (!servidor.listen(QHostAddress::LocalHost, quint16(arg("--porta").toInt()))) return 4;
    std::printf("PORTA %d\n", int(servidor.serverPort()));
    // Flushing lets a parent process reading the pipe see the PORTA line at once.
    std::fflush(stdout);
    return app.exec();
}
