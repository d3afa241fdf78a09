// Writes the seed corpora of the fuzz targets from the project's own output: notes written by the
// NF-e writer, their keys in authority replies, scrambled configuration lines, the slip enumerations'
// texts, bank return files made from the remittance fixture, the authority's replies in the shape the
// local authority server of the tests gives them, voiding requests written by the project's writer and
// the service-address table. Run: make_seeds <fuzz folder>.
#include "fiscal_nfe_writer/NFeWTestSupport.h"

#include "boletos/component/layouts/TextConversions.h"
#include "core/MachineRoutines.h"
#include "fiscal/nfe/NFeWSInutilizacao.h"
#include "fiscal/xml/NFeW.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>

using namespace nfewtest;

namespace {

// Root folder taken from the command line. Seed writes under it and main finds the fixture and the
// service table beside it, so main sets it before any Seed call.
QString g_root;

// Names each seed by the SHA-1 hex of its bytes. Identical bytes from two calls land in one file,
// and a rerun writes the same names, so the corpus folder does not grow with repeated runs. mkpath
// creates the whole chain, and a file that cannot be opened stops the program.
void Seed(const char* target, const QByteArray& bytes)
{
    const QString dir = g_root + QStringLiteral("/corpus/") + QLatin1String(target);
    QDir().mkpath(dir);
    const QString name = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    QFile f(dir + u'/' + name);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(f.fileName()));
    f.write(bytes);
}

// Pairs a written note with its access key, which the reply builders below put into chNFe.
struct Nota {
    QByteArray xml;
    QString chave;
};

// Takes the note by value, generates its XML with Escrita, and reads the key from the writer only
// after Gerar has run.
Nota Escrever(TNFe n)
{
    Escrita e(n);
    const std::string xml = e.Gerar();
    return {QByteArray::fromStdString(xml), e.w.ChaveNFe()};
}

// Yields four notes in a fixed order, and callers rely on that order through notas[0] and
// notas[1]: model 55, model 65, a 55 with items 2 to 4 added and then signed again with
// AssinaturaFicticia, and a 55 whose recipient is abroad.
std::vector<Nota> Notas()
{
    std::vector<Nota> out;
    out.push_back(Escrever(NotaBase(55)));
    out.push_back(Escrever(NotaBase(65)));
    TNFe muitos = NotaBase(55);
    for (int i = 2; i <= 4; ++i) muitos.Det.Add() = ItemLivro(i, 10 + i);
    AssinaturaFicticia(muitos);
    out.push_back(Escrever(muitos));
    TNFe exterior = NotaBase(55);
    DestinatarioNoExterior(exterior.Dest);
    out.push_back(Escrever(exterior));
    return out;
}

// Builds a receipt-query reply holding one protocol for the note's key. Only the protocol's cStat
// varies; the batch stays at 104 and xMotivo is unchanged. For example, Recibo(n, 302) still says
// the note was authorized while its cStat is 302.
QByteArray Recibo(const Nota& n, int cStat)
{
    return QStringLiteral(
               "<retConsReciNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
               "<verAplic>SP_NFE_PL009_V4</verAplic><nRec>351000000012345</nRec><cStat>104</cStat>"
               "<xMotivo>Lote processado</xMotivo><cUF>35</cUF><dhRecbto>2024-05-31T14:07:09-03:00</dhRecbto>"
               "<protNFe versao=\"4.00\"><infProt Id=\"ID135240000000001\"><tpAmb>2</tpAmb>"
               "<verAplic>SP_NFE_PL009_V4</verAplic><chNFe>%1</chNFe><dhRecbto>2024-05-31T14:07:10-03:00</dhRecbto>"
               "<nProt>135240000000001</nProt><digVal>q4CqC7xGvU1tN0H0fHn1pX0i7Yk=</digVal><cStat>%2</cStat>"
               "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></retConsReciNFe>")
        .arg(n.chave)
        .arg(cStat)
        .toUtf8();
}

// Builds a status-query reply with cStat 101 around the note's key.
QByteArray Situacao(const Nota& n)
{
    return QStringLiteral(
               "<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
               "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>101</cStat><xMotivo>Cancelamento homologado</xMotivo>"
               "<cUF>35</cUF><dhRecbto>2024-06-01T10:00:00-03:00</dhRecbto><chNFe>%1</chNFe></retConsSitNFe>")
        .arg(n.chave)
        .toUtf8();
}

// Sending reply inside a SOAP envelope. It carries no note key, so one constant serves every
// target.
const QByteArray kRetEnvi =
    "<soap:Envelope><soap:Body><nfeResultMsg><retEnviNFe versao=\"4.00\" "
    "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
    "<cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF>"
    "<dhRecbto>2024-05-31T14:07:09-03:00</dhRecbto><infRec><nRec>351000000012345</nRec><tMed>1</tMed>"
    "</infRec></retEnviNFe></nfeResultMsg></soap:Body></soap:Envelope>";

// Replies of the authority's other services, around the keys of the project's own notes.
const QString kNs = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
// Environment and application lines that open most reply bodies built below.
const QString kCab = QStringLiteral("<tpAmb>2</tpAmb><verAplic>SEFAZ-LOCAL-1.0</verAplic>");

// Wraps a body in a root element with versao 4.00 and the NF-e namespace. For example,
// Raiz("retConsStatServ", kCab) gives <retConsStatServ versao="4.00"
// xmlns=...>kCab</retConsStatServ>.
QByteArray Raiz(const char* raiz, const QString& corpo)
{
    return (QStringLiteral("<%1 versao=\"4.00\" ").arg(QLatin1String(raiz)) + kNs + u'>' + corpo
            + QStringLiteral("</%1>").arg(QLatin1String(raiz)))
        .toUtf8();
}

// %1 is the event type and appears twice. The Id becomes ID, type, key, then 01, so type 110111
// gives ID110111<key>01. det is inserted as is, so it must already be escaped XML, like the &amp;
// in cce.
QString Evento(const Nota& n, const char* tipo, const char* det)
{
    return QStringLiteral("<evento versao=\"1.00\"><infEvento Id=\"ID%1%201\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb>"
                          "<CNPJ>11222333000181</CNPJ><chNFe>%2</chNFe><dhEvento>2024-06-01T10:00:00-03:00</dhEvento>"
                          "<tpEvento>%1</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
                          "<detEvento versao=\"1.00\">%3</detEvento></infEvento></evento>")
        .arg(QLatin1String(tipo), n.chave, QLatin1String(det));
}

// The first arg fills %1 with cStat. The second fills the remaining lowest markers, %2 with the
// key and %3 with the type. xEvento stays Cancelamento whatever the type.
QString RetEvento(const Nota& n, const char* tipo, int cStat)
{
    return QStringLiteral("<retEvento versao=\"1.00\"><infEvento>") + kCab
           + QStringLiteral("<cOrgao>35</cOrgao><cStat>%1</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>"
                            "<chNFe>%2</chNFe><tpEvento>%3</tpEvento><xEvento>Cancelamento</xEvento><nSeqEvento>1</nSeqEvento>"
                            "<dhRegEvento>2024-06-01T10:00:01-03:00</dhRegEvento><nProt>135240000000002</nProt>"
                            "</infEvento></retEvento>")
                 .arg(cStat)
                 .arg(n.chave, QLatin1String(tipo));
}

// Every reply here is built around the keys of the first two notes, so the readers meet keys the
// writer really produces.
void SeedsRetornos()
{
    const std::vector<Nota> notas = Notas();
    const Nota& n = notas[0];
    const char* cancela = "<descEvento>Cancelamento</descEvento><nProt>135240000000001</nProt>"
                          "<xJust>Pedido cancelado pelo cliente</xJust>";
    const char* cce = "<descEvento>Carta de Correcao</descEvento><xCorrecao>Peso bruto 2 kg &amp; volumes 1</xCorrecao>"
                      "<xCondUso>A Carta de Correcao e disciplinada pelo paragrafo 1o-A</xCondUso>";
    // A cancelling event (110111) paired with its registration (135). It is reused inside a status
    // reply and seeded alone for retevento.
    const QString procEvento = QStringLiteral("<procEventoNFe versao=\"1.00\" ") + kNs + u'>' + Evento(n, "110111", cancela)
                               + RetEvento(n, "110111", 135) + QStringLiteral("</procEventoNFe>");

    // Status service in operation (107), with its timestamp and average time.
    Seed("retconsstatserv", Raiz("retConsStatServ", kCab + QStringLiteral("<cStat>107</cStat><xMotivo>Serviço em Operação"
                                                                          "</xMotivo><cUF>35</cUF><dhRecbto>2024-06-01T10:00:00-03:00"
                                                                          "</dhRecbto><tMed>1</tMed>")));
    // A rejection (215) that carries no timestamp.
    Seed("retconsstatserv", Raiz("retConsStatServ", kCab + QStringLiteral("<cStat>215</cStat><xMotivo>Rejeição: Falha no "
                                                                          "schema XML</xMotivo><cUF>35</cUF>")));
    // The same service reply inside a SOAP 1.2 envelope, with return time and observation fields.
    Seed("retconsstatserv", "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                            + Raiz("retConsStatServ", kCab + QStringLiteral("<cStat>107</cStat><xMotivo>ok</xMotivo>"
                                                                            "<dhRetorno>2024-06-01T11:00:00-03:00</dhRetorno>"
                                                                            "<xObs>Manutencao</xObs>"))
                            + "</soap:Body></soap:Envelope>");

    // Authorized (100) for the first note, 302 for the second, then an in-process batch (105) with
    // no protocol at all.
    Seed("retconsreci", Recibo(n, 100));
    Seed("retconsreci", Recibo(notas[1], 302));
    Seed("retconsreci", Raiz("retConsReciNFe", kCab + QStringLiteral("<nRec>351000000012345</nRec><cStat>105</cStat>"
                                                                     "<xMotivo>Lote em processamento</xMotivo><cUF>35</cUF>")));

    // The short status reply, then a full one holding the original protocol and the cancelling
    // event.
    Seed("retconssit", Situacao(n));
    Seed("retconssit", Raiz("retConsSitNFe", kCab + QStringLiteral("<cStat>101</cStat><xMotivo>Cancelamento de NF-e "
                                                                   "homologado</xMotivo><cUF>35</cUF><chNFe>") + n.chave
                                                 + QStringLiteral("</chNFe><protNFe versao=\"4.00\"><infProt>") + kCab
                                                 + QStringLiteral("<chNFe>") + n.chave
                                                 + QStringLiteral("</chNFe><dhRecbto>2024-05-31T14:07:10-03:00</dhRecbto>"
                                                                  "<nProt>135240000000001</nProt><digVal>q4CqC7xGvU1tN0H0fHn1pX0i7Yk="
                                                                  "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e"
                                                                  "</xMotivo></infProt></protNFe>")
                                                 + procEvento));

    // A batch of two event results: the first note's 110110 registered with 135 and the second
    // note's 110111 with 573.
    Seed("retevento", (QStringLiteral("<retEnvEvento versao=\"1.00\" ") + kNs
                       + QStringLiteral("><idLote>1</idLote>") + kCab
                       + QStringLiteral("<cOrgao>35</cOrgao><cStat>128</cStat><xMotivo>Lote de Evento Processado</xMotivo>")
                       + RetEvento(n, "110110", 135) + RetEvento(notas[1], "110111", 573) + QStringLiteral("</retEnvEvento>"))
                          .toUtf8());
    Seed("retevento", procEvento.toUtf8());
    // An event request carrying a correction letter with an escaped ampersand.
    Seed("retevento", (QStringLiteral("<envEvento versao=\"1.00\" ") + kNs + QStringLiteral("><idLote>1</idLote>")
                       + Evento(n, "110110", cce) + QStringLiteral("</envEvento>")).toUtf8());

    // Voiding requests as the voiding service writes them, alone and with the authority's answer.
    zc::fiscal::nfe::TinutNFe inut;
    // The document number goes in punctuated and the justification holds an &, so the writer's
    // text handling shows in the seed. Model and environment keep their defaults.
    inut.cUF = 35;
    inut.ano = 2024;
    inut.CNPJ = QStringLiteral("11.222.333/0001-81");
    inut.serie = 1;
    inut.nNFIni = 10;
    inut.nNFFin = 12;
    inut.xJust = QStringLiteral("Numeracao pulada por falha do sistema & teste");
    const QString pedido = inut.GerarXML();
    Seed("inutilizacao", pedido.toUtf8());
    // The request followed by the authority's answer, whose year (24), digits-only document and
    // range 10 to 12 match the request.
    Seed("inutilizacao", (QStringLiteral("<procInutNFe versao=\"4.00\" ") + kNs + u'>' + pedido
                          + Raiz("retInutNFe", QStringLiteral("<infInut Id=\"ID352400000000001\">") + kCab
                                                   + QStringLiteral("<cStat>102</cStat><xMotivo>Inutilização de número "
                                                                    "homologado</xMotivo><cUF>35</cUF><ano>24</ano><CNPJ>"
                                                                    "11222333000181</CNPJ><mod>55</mod><serie>1</serie>"
                                                                    "<nNFIni>10</nNFIni><nNFFin>12</nNFFin><dhRecbto>"
                                                                    "2024-06-01T10:00:00-03:00</dhRecbto><nProt>"
                                                                    "135240000000003</nProt></infInut>"))
                          + QStringLiteral("</procInutNFe>")).toUtf8());
}

// The service-address table shipped with the program, and a small one that redirects in a loop.
void SeedsServicos(const QString& ini)
{
    // The shipped table comes first. The second table makes NFe_RS_P and NFe_SVRS_P name each
    // other through Usar, so a resolver following Usar meets a cycle.
    QFile f(ini);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing %s", qPrintable(ini));
    Seed("servicosini", f.readAll());
    Seed("servicosini", "[NFe_SP_P]\nNfeStatusServico_4.00=https://127.0.0.1/ws/status\nWSDL=WSDL_NFe\n"
                        "[WSDL_NFe]\nNfeStatusServico_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\n"
                        "[NFe_RS_P]\nUsar=NFe_SVRS_P\n[NFe_SVRS_P]\nUsar=NFe_RS_P\n; loop\n");
}

// Each note goes to five XML targets. The procnfe seeds are one leading byte, the note, a NUL,
// then a reply, so the target's SplitAtNul yields the note and the reply.
void SeedsXml()
{
    const std::vector<Nota> notas = Notas();
    for (const Nota& n : notas) {
        for (const char* t : {"nfe", "safexml", "xmldocument", "xmlindex", "leitor"}) Seed(t, n.xml);
        Seed("procnfe", QByteArray(1, '\0') + n.xml + QByteArray(1, '\0') + Recibo(n, 100));
    }
    // Leading byte 1 pairs the first note with the status reply. The next line pairs the second
    // note with its 302 receipt.
    Seed("procnfe", QByteArray(1, '\1') + notas[0].xml + QByteArray(1, '\0') + Situacao(notas[0]));
    Seed("procnfe", QByteArray(1, '\0') + notas[1].xml + QByteArray(1, '\0') + Recibo(notas[1], 302));
    // The three replies seed the reply readers and the general XML targets.
    for (const QByteArray& r : {Recibo(notas[0], 100), Situacao(notas[0]), kRetEnvi}) {
        for (const char* t : {"retenvnfe", "leitor", "safexml", "xmldocument", "xmlindex"}) Seed(t, r);
    }
}

// Encodes plain lines with the fuzzer's own key, so configline starts from lines that decode. The
// list includes non-ASCII text and an empty line.
void SeedsConfig()
{
    for (const char* linha : {"QPSQL", "127.0.0.1", "zelcora", "Provider=SQLOLEDB.1;Password=ação;User ID=sa", ""})
        Seed("configline", zc::core::EncodeConfigLine(QString::fromUtf8(linha), zc::core::kConfigLineKey).toUtf8());
}

// Casts every integer from 0 through the named last enumerator of each type and seeds the text
// each conversion returns.
void SeedsTextos()
{
    using namespace zc::boletos;
    for (int v = 0; v <= tpTicket; ++v) Seed("textconv", OperacaoToTexto(TOperacao(v)).toUtf8());
    for (int v = 0; v <= cjTaxaDiaria; ++v) Seed("textconv", CodigoJurosToTexto(TRIRiCodigoJuros(v)).toUtf8());
    for (int v = 0; v <= tpSomente_Valor_Minimo; ++v)
        Seed("textconv", TipoPagamentoToTexto(TTipo_Pagamento(v)).toUtf8());
    for (int v = 0; v <= atNao; ++v) Seed("textconv", AceiteToTexto(TRIRiAceiteTitulo(v)).toUtf8());
}

// Return files shaped from the remittance fixture: the CNAB 240 header turned into a return and its
// P/Q segments into T/U, and a CNAB 400 return of each bank around one detail line.
void SeedsCnab(const QString& fixture)
{
    // Lines are split on \n and a trailing \r is dropped. Only 240-character lines are altered;
    // others are kept as they are.
    QFile f(fixture);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing %s", qPrintable(fixture));
    QList<QByteArray> linhas = f.readAll().split('\n');
    for (QByteArray& l : linhas) {
        if (l.endsWith('\r')) l.chop(1);
        if (l.size() != 240) continue;
        // Column 7 (0-based) holds the record type. In the file header ('0') byte 142 becomes '2',
        // and in detail lines ('3') segment code 13 turns P into T and Q into U.
        if (l[7] == '0') l[142] = '2';
        if (l[7] == '3' && l[13] == 'P') l[13] = 'T';
        if (l[7] == '3' && l[13] == 'Q') l[13] = 'U';
    }
    // Rejoined with CRLF. Flag byte 0 picks the first bank of the cnab target (Sicoob) with the
    // beneficiary checked; 0x80 reads the same file taking the beneficiary from it.
    const QByteArray ret240 = linhas.join("\r\n");
    Seed("cnab", QByteArray(1, '\0') + ret240);
    Seed("cnab", QByteArray(1, char(0x80)) + ret240);

    // First values are indexes into the cnab target's bank list (1 is skipped); second values go
    // in header columns 76 to 78.
    const struct { uint8_t banco; const char* numero; } kBancos[] = {
        {0, "756"}, {2, "001"}, {3, "033"}, {4, "104"}, {5, "237"}, {6, "341"}};
    for (const auto& b : kBancos) {
        // Header and trailer are filled with blanks and the detail with zeros, then fields are
        // patched at 0-based offsets; columns 394 to 399 carry sequence numbers 1, 2 and 3. The
        // detail's document matches the one the cnab target sets. With Banco do Brasil the flag is
        // 2 | 0x80 = 0x82, and bit 0x08 is clear, so the 6-digit agreement reader is used.
        QByteArray h(400, ' '), d(400, '0'), t(400, ' ');
        h.replace(0, 19, "02RETORNO01COBRANCA");
        h.replace(76, 3, b.numero);
        h.replace(94, 6, "150725");
        h.replace(394, 6, "000001");
        d.replace(0, 3, "102");
        d.replace(3, 14, "11222333000181");
        d.replace(108, 2, "06");
        d.replace(110, 6, "180825");
        d.replace(394, 6, "000002");
        t.replace(0, 4, "9201");
        t.replace(394, 6, "000003");
        Seed("cnab", QByteArray(1, char(b.banco | 0x80)) + h + "\r\n" + d + "\r\n" + t + "\r\n");
    }
}

}  // namespace

// g_root is set before any seed is written. The fixture and the service table are found as
// siblings of the fuzz folder, and a missing one stops the run.
int main(int argc, char** argv)
{
    if (argc < 2) qFatal("usage: make_seeds <fuzz folder>");
    g_root = QString::fromLocal8Bit(argv[1]);
    SeedsXml();
    SeedsConfig();
    SeedsTextos();
    SeedsCnab(g_root + QStringLiteral("/../tests/boletos_component/golden/sicoob_cnab240.rem"));
    SeedsRetornos();
    SeedsServicos(g_root + QStringLiteral("/../src/fiscal/nfe/RIRiNFeServicos.ini"));
    return 0;
}
