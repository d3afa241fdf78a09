/*
 * Builds the replies of the register query, NFC-e CSC administration and DFe distribution services
 * as XML strings, choosing fixed answers by the values found in the request. Each Responder
 * function reads request fields with Tag, picks a case, and wraps the body with the local Raiz,
 * which sets the namespace and a version per message. Distribution documents come from Documento.
 * There a fixed XML body is compressed by Compactar (gzip or zlib) or packed by Zip, then
 * Base64-encoded into a docZip element by DocZip. The only server state read here is the
 * authorisations behind NotaAutorizada, used when a distribution query names a key.
 */
#include "SefazConsultas.h"

#include "SefazEventos.h"

#include <QByteArray>
#include <QDateTime>
#include <QtEndian>

#include <zlib.h>

namespace sefaz {

namespace {

// Namespace of every reply root built by the local Raiz.
const char* kNsDoc = "http://www.portalfiscal.inf.br/nfe";

// The three-string arg fills %1, %2 and %3 by number, not by their order in the text, so versao
// lands in the versao attribute even though %3 is written before %2. Unlike the server's own Raiz,
// the version is chosen per message.
QString Raiz(const char* nome, const QString& versao, const QString& corpo)
{
    return QStringLiteral("<%1 versao=\"%3\" xmlns=\"%2\">").arg(QLatin1String(nome), QLatin1String(kNsDoc), versao) + corpo
           + QStringLiteral("</%1>").arg(QLatin1String(nome));
}

// windowBits 31: gzip, 15: zlib, -15: raw deflate.
QByteArray Compactar(const QByteArray& dados, int windowBits)
{
    // Zero-initialised so zalloc, zfree and opaque are null, which makes zlib use its default
    // allocator.
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case output size for this stream's settings, so the single
    // Z_FINISH call below fits the whole result; the 32 extra bytes are slack on top.
    // Qt::Uninitialized skips filling bytes that are either overwritten or cut away.
    QByteArray saida(int(deflateBound(&z, uLong(dados.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    deflate(&z, Z_FINISH);
    // total_out counts the bytes written, so the buffer shrinks to the compressed data alone.
    saida.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return saida;
}

// Packs the data as one ZIP local file entry named doc.xml: a 30-byte local file header, the name,
// then raw deflate data with no zlib or gzip wrapper, as ZIP stores it. Header fields not written
// (flags, time, date, extra-field length) stay zero, and nothing follows the data.
QByteArray Zip(const QByteArray& dados)
{
    const QByteArray deflated = Compactar(dados, -15);
    const QByteArray nome = "doc.xml";
    QByteArray h(30, '\0');
    auto* p = reinterpret_cast<uchar*>(h.data());
    // Offsets follow the ZIP local header, all little-endian: signature at 0, version needed at 4,
    // method at 8 (8 is deflate), CRC-32 at 14, compressed size at 18, uncompressed size at 22,
    // name length at 26.
    qToLittleEndian<quint32>(0x04034b50, p);
    qToLittleEndian<quint16>(20, p + 4);
    qToLittleEndian<quint16>(8, p + 8);
    // The CRC covers the uncompressed bytes, which is what a reader checks after inflating.
    qToLittleEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(dados.constData()), uInt(dados.size()))), p + 14);
    qToLittleEndian<quint32>(quint32(deflated.size()), p + 18);
    qToLittleEndian<quint32>(quint32(dados.size()), p + 22);
    qToLittleEndian<quint16>(quint16(nome.size()), p + 26);
    return h + nome + deflated;
}

// Pads the NSU to 15 digits, so 3 becomes 000000000000003, and puts the Base64 of the packed bytes
// as the element text.
QString DocZip(int nsu, const char* schema, const QByteArray& pacote)
{
    return QStringLiteral("<docZip NSU=\"%1\" schema=\"%2\">").arg(nsu, 15, 10, QLatin1Char('0')).arg(QLatin1String(schema))
           + QString::fromLatin1(pacote.toBase64()) + QStringLiteral("</docZip>");
}

// kChaveTerceiro fills documents 2 and 3 and, in NSU queries, document 1 too; kChaveNegada appears
// only in document 4.
const QString kChaveTerceiro = QStringLiteral("35240611222333000181550010000012341000012347");
const QString kChaveNegada = QStringLiteral("35240611222333000181550010000099991000099999");

// Only document 1 uses chaveNota; the others carry their fixed keys. An NSU other than 1 to 4
// yields an empty string, which adds nothing when concatenated into a lote.
QString Documento(int nsu, const QString& chaveNota)
{
    switch (nsu) {
    case 1:
        return DocZip(1, "resNFe_v1.01",
                      Compactar(Raiz("resNFe", QStringLiteral("1.01"),
                                     QStringLiteral("<chNFe>%1</chNFe><CNPJ>11222333000181</CNPJ><xNome>Editora A &amp; B Ltda</xNome>"
                                                    "<IE>111222333444</IE><dhEmi>2024-06-01T10:00:00-03:00</dhEmi><tpNF>1</tpNF>"
                                                    "<vNF>1234.50</vNF><digVal>abc=</digVal><dhRecbto>2024-06-01T10:00:05-03:00</dhRecbto>"
                                                    "<nProt>135240000000001</nProt><cSitNFe>1</cSitNFe>")
                                         .arg(chaveNota))
                                    .toUtf8(),
                                31));
    case 2:
        return DocZip(2, "resEvento_v1.01",
                      Compactar(Raiz("resEvento", QStringLiteral("1.01"),
                                     QStringLiteral("<cOrgao>35</cOrgao><CNPJ>11222333000181</CNPJ><chNFe>%1</chNFe>"
                                                    "<dhEvento>2024-06-02T09:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>"
                                                    "<nSeqEvento>1</nSeqEvento><xEvento>Cancelamento</xEvento>"
                                                    "<dhRecbto>2024-06-02T09:00:03-03:00</dhRecbto><nProt>135240000000002</nProt>")
                                         .arg(kChaveTerceiro))
                                    .toUtf8(),
                                15));
    // %1 is the key and %2 the key followed by 01, so the event Id reads ID110111 + key + 01 while
    // both chNFe elements hold the plain key.
    case 3:
        return DocZip(3, "procEventoNFe_v1.00",
                      Zip(Raiz("procEventoNFe", QStringLiteral("1.00"),
                               QStringLiteral("<evento versao=\"1.00\"><infEvento Id=\"ID110111%2\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb>"
                                              "<CNPJ>11222333000181</CNPJ><chNFe>%1</chNFe><dhEvento>2024-06-02T09:00:00-03:00</dhEvento>"
                                              "<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
                                              "<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>135240000000001</nProt>"
                                              "<xJust>Pedido cancelado pelo cliente</xJust></detEvento></infEvento></evento>"
                                              "<retEvento versao=\"1.00\"><infEvento Id=\"ID135240000000002\"><tpAmb>2</tpAmb>"
                                              "<verAplic>SEFAZ-LOCAL-1.0</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>"
                                              "<xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>%1</chNFe>"
                                              "<tpEvento>110111</tpEvento><xEvento>Cancelamento registrado</xEvento><nSeqEvento>1</nSeqEvento>"
                                              "<CNPJDest>99888777000166</CNPJDest><dhRegEvento>2024-06-02T09:00:03-03:00</dhRegEvento>"
                                              "<nProt>135240000000002</nProt></infEvento></retEvento>")
                                   .arg(kChaveTerceiro, kChaveTerceiro + QStringLiteral("01")))
                              .toUtf8()));
    // The emitter name holds the character reference &#234;, so a reader has to resolve entities
    // to get the name as written.
    case 4:
        return DocZip(4, "procNFe_v4.00",
                      Compactar(Raiz("nfeProc", QStringLiteral("4.00"),
                                     QStringLiteral("<NFe><infNFe Id=\"NFe%1\" versao=\"4.00\"><ide><cUF>35</cUF><tpNF>0</tpNF>"
                                                    "<dhEmi>2024-06-03T08:00:00-03:00</dhEmi></ide><emit><CNPJ>11222333000181</CNPJ>"
                                                    "<xNome>Distribuidora &#234;xito</xNome><IE>111222333444</IE></emit><dest><CNPJ>99888777000166</CNPJ>"
                                                    "<xNome>Livraria</xNome></dest><total><ICMSTot><vNF>99.90</vNF></ICMSTot></total></infNFe></NFe>"
                                                    "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>%1</chNFe>"
                                                    "<dhRecbto>2024-06-03T08:00:02-03:00</dhRecbto><nProt>135240000000003</nProt>"
                                                    "<digVal>xyz=</digVal><cStat>110</cStat><xMotivo>Uso Denegado</xMotivo></infProt></protNFe>")
                                         .arg(kChaveNegada))
                                    .toUtf8(),
                                31));
    default: return {};
    }
}

// Common head of every retDistDFeInt: environment 2, status, reason and the reply time from Agora.
// Unlike the server's Cabecalho it has no cUF and inserts xMotivo unescaped, so callers pass
// reasons without markup characters.
QString CabecalhoDist(int cStat, const QString& xMotivo)
{
    return QStringLiteral("<tpAmb>2</tpAmb><verAplic>SEFAZ-LOCAL-1.0</verAplic><cStat>%1</cStat><xMotivo>%2</xMotivo>"
                          "<dhResp>%3</dhResp>")
        .arg(cStat)
        .arg(xMotivo, Agora());
}

}  // namespace

// Answers from the first IE, CNPJ, CPF and UF found in the request. The echoed block fim repeats
// UF and only those identifiers that are present, then the query time and cUF 35.
QString ResponderCadastro(const QString& texto)
{
    const QString ie = Tag(QStringLiteral("IE"), texto), cnpj = Tag(QStringLiteral("CNPJ"), texto), cpf = Tag(QStringLiteral("CPF"), texto);
    const QString uf = Tag(QStringLiteral("UF"), texto);
    const QString inicio = QStringLiteral("<infCons><verAplic>SEFAZ-LOCAL-1.0</verAplic>");
    const QString fim = QStringLiteral("<UF>") + uf + QStringLiteral("</UF>") + (ie.isEmpty() ? QString() : QStringLiteral("<IE>") + ie + QStringLiteral("</IE>"))
                        + (cnpj.isEmpty() ? QString() : QStringLiteral("<CNPJ>") + cnpj + QStringLiteral("</CNPJ>"))
                        + (cpf.isEmpty() ? QString() : QStringLiteral("<CPF>") + cpf + QStringLiteral("</CPF>")) + QStringLiteral("<dhCons>")
                        + Agora() + QStringLiteral("</dhCons><cUF>35</cUF>");
    // Either identifier alone is enough, and this branch is tried before the CPF one: a request
    // with the known CNPJ and the known CPF gets 111, not 112.
    if (ie == QLatin1String("111222333444") || cnpj == QLatin1String("11222333000181")) {
        return Raiz("retConsCad", QStringLiteral("2.00"),
                    inicio + QStringLiteral("<cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrência</xMotivo>") + fim
                        + QStringLiteral("<infCad><IE>111222333444</IE><CNPJ>11222333000181</CNPJ><UF>SP</UF><cSit>1</cSit>"
                                         "<indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe><xNome>Editora A &amp; B Ltda</xNome>"
                                         "<xRegApur>NORMAL - REGIME PERIÓDICO DE APURAÇÃO</xRegApur><CNAE>5811500</CNAE>"
                                         "<dIniAtiv>2001-02-03</dIniAtiv><dUltSit>2001-02-03</dUltSit><ender><xLgr>RUA DOS LIVROS</xLgr>"
                                         "<nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun>"
                                         "<CEP>1001000</CEP></ender></infCad>")
                        + QStringLiteral("</infCons>"));
    }
    // The CPF case returns two infCad, one with cSit 1 and one with cSit 0, which is the
    // more-than-one occurrence that cStat 112 announces.
    if (cpf == QLatin1String("12345678909")) {
        return Raiz("retConsCad", QStringLiteral("2.00"),
                    inicio + QStringLiteral("<cStat>112</cStat><xMotivo>Consulta cadastro com mais de uma ocorrência</xMotivo>") + fim
                        + QStringLiteral("<infCad><IE>1</IE><CPF>12345678909</CPF><UF>SP</UF><cSit>1</cSit><xNome>Produtor A</xNome></infCad>"
                                         "<infCad><IE>2</IE><CPF>12345678909</CPF><UF>SP</UF><cSit>0</cSit><xNome>Produtor A</xNome></infCad>")
                        + QStringLiteral("</infCons>"));
    }
    // Anything else, including a request with none of the three identifiers, gets 259.
    return Raiz("retConsCad", QStringLiteral("2.00"),
                inicio + QStringLiteral("<cStat>259</cStat><xMotivo>Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF</xMotivo>")
                    + fim + QStringLiteral("</infCons>"));
}

// Dispatches on indOp: 1 consults and lists two codes, 2 issues a third, and any other value is
// treated as a revocation. Nothing is stored, so a revoked code is still listed by the next
// consult.
QString ResponderCSC(const QString& texto)
{
    const QString op = Tag(QStringLiteral("indOp"), texto);
    const QString cab = QStringLiteral("<tpAmb>2</tpAmb><indOp>") + op + QStringLiteral("</indOp>");
    if (op == QLatin1String("1"))
        return Raiz("retAdmCscNFCe", QStringLiteral("1.00"),
                    cab + QStringLiteral("<cStat>150</cStat><xMotivo>Consulta Realizada com Sucesso</xMotivo>"
                                         "<dadosCsc><idCsc>1</idCsc><codigoCsc>CSC-UM</codigoCsc></dadosCsc>"
                                         "<dadosCsc><idCsc>2</idCsc><codigoCsc>CSC-DOIS</codigoCsc></dadosCsc>"));
    if (op == QLatin1String("2"))
        return Raiz("retAdmCscNFCe", QStringLiteral("1.00"),
                    cab + QStringLiteral("<cStat>151</cStat><xMotivo>Solicitação de novo CSC Realizada com Sucesso</xMotivo>"
                                         "<dadosCsc><idCsc>3</idCsc><codigoCsc>CSC-TRES</codigoCsc></dadosCsc>"));
    // Revocation succeeds only for the exact strings 000002 and CSC-DOIS; the id is compared as
    // text, so 2 or 0002 fall through to 462.
    if (Tag(QStringLiteral("idCsc"), texto) == QLatin1String("000002") && Tag(QStringLiteral("codigoCsc"), texto) == QLatin1String("CSC-DOIS"))
        return Raiz("retAdmCscNFCe", QStringLiteral("1.00"), cab + QStringLiteral("<cStat>152</cStat><xMotivo>Revogação de CSC Realizada com Sucesso</xMotivo>"));
    return Raiz("retAdmCscNFCe", QStringLiteral("1.00"), cab + QStringLiteral("<cStat>462</cStat><xMotivo>Rejeição: Código Identificador do CSC no QR-Code não cadastrado na SEFAZ</xMotivo>"));
}

// Request shapes are tried in a fixed order: the docruim mode, a consult by chNFe, a single NSU,
// then everything after ultNSU. maxNSU is always 4, the number of documents Documento knows.
QString ResponderDistribuicao(const QString& texto, const QStringList& modos)
{
    const QString maxNSU = QStringLiteral("<maxNSU>000000000000004</maxNSU>");
    // docruim wins over any request content and returns, with ultNSU 1, one docZip whose text is
    // not Base64.
    if (modos.contains(QStringLiteral("docruim")))
        return Raiz("retDistDFeInt", QStringLiteral("1.01"),
                    CabecalhoDist(138, QStringLiteral("Documento localizado")) + QStringLiteral("<ultNSU>000000000000001</ultNSU>") + maxNSU
                        + QStringLiteral("<loteDistDFeInt><docZip NSU=\"000000000000001\" schema=\"resNFe_v1.01\">não é base64!</docZip>"
                                         "</loteDistDFeInt>"));
    const QString chave = Tag(QStringLiteral("chNFe"), texto);
    // By key, only a note this server authorised is found; its summary is document 1 built around
    // the asked key. An unknown key answers 137 with ultNSU 0.
    if (!chave.isEmpty()) {
        QString nProt;
        QDateTime quando;
        if (!NotaAutorizada(chave, nProt, quando))
            return Raiz("retDistDFeInt", QStringLiteral("1.01"),
                        CabecalhoDist(137, QStringLiteral("Nenhum documento localizado")) + QStringLiteral("<ultNSU>000000000000000</ultNSU>") + maxNSU);
        return Raiz("retDistDFeInt", QStringLiteral("1.01"),
                    CabecalhoDist(138, QStringLiteral("Documento localizado")) + QStringLiteral("<ultNSU>000000000000001</ultNSU>") + maxNSU
                        + QStringLiteral("<loteDistDFeInt>") + Documento(1, chave) + QStringLiteral("</loteDistDFeInt>"));
    }
    QList<int> nsus;
    const QString um = Tag(QStringLiteral("NSU"), texto);
    if (!um.isEmpty()) {
        // A single NSU outside 1 to 4, or one that is not a number and so reads as 0, leaves the
        // list empty.
        if (um.toInt() >= 1 && um.toInt() <= 4) nsus << um.toInt();
    } else {
        // A missing ultNSU reads as 0 and yields NSU 1 to 4; ultNSU 000000000000002 yields 3 and
        // 4; 4 or more yields nothing.
        for (int n = Tag(QStringLiteral("ultNSU"), texto).toInt() + 1; n <= 4; ++n) nsus << n;
    }
    // An empty list answers 137 and reports ultNSU 4, the highest NSU there is.
    if (nsus.isEmpty())
        return Raiz("retDistDFeInt", QStringLiteral("1.01"),
                    CabecalhoDist(137, QStringLiteral("Nenhum documento localizado")) + QStringLiteral("<ultNSU>000000000000004</ultNSU>") + maxNSU);
    QString docs;
    for (int n : nsus) docs += Documento(n, kChaveTerceiro);
    // ultNSU echoes the last NSU returned, padded to 15 digits: after ultNSU 2 the reply holds
    // documents 3 and 4 and ultNSU 000000000000004.
    return Raiz("retDistDFeInt", QStringLiteral("1.01"),
                CabecalhoDist(138, QStringLiteral("Documento localizado")) + QStringLiteral("<ultNSU>%1</ultNSU>").arg(nsus.last(), 15, 10, QLatin1Char('0'))
                    + maxNSU + QStringLiteral("<loteDistDFeInt>") + docs + QStringLiteral("</loteDistDFeInt>"));
}

}  // namespace sefaz
