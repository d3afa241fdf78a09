// Writes the seed corpora of the fuzz targets from the project's own output: notes written by the
// NF-e writer, their keys in authority replies, scrambled configuration lines, the slip enumerations'
// texts and bank return files made from the remittance fixture. Run: make_seeds <fuzz folder>.
#include "fiscal_nfe_writer/NFeWTestSupport.h"

#include "boletos/component/layouts/TextConversions.h"
#include "core/MachineRoutines.h"
#include "fiscal/xml/NFeW.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

using namespace nfewtest;

namespace {

QString g_root;

void Seed(const char* target, const QByteArray& bytes)
{
    const QString dir = g_root + QStringLiteral("/corpus/") + QLatin1String(target);
    QDir().mkpath(dir);
    const QString name = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    QFile f(dir + u'/' + name);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(f.fileName()));
    f.write(bytes);
}

struct Nota {
    QByteArray xml;
    QString chave;
};

Nota Escrever(TNFe n)
{
    Escrita e(n);
    const std::string xml = e.Gerar();
    return {QByteArray::fromStdString(xml), e.w.ChaveNFe()};
}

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

QByteArray Situacao(const Nota& n)
{
    return QStringLiteral(
               "<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
               "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>101</cStat><xMotivo>Cancelamento homologado</xMotivo>"
               "<cUF>35</cUF><dhRecbto>2024-06-01T10:00:00-03:00</dhRecbto><chNFe>%1</chNFe></retConsSitNFe>")
        .arg(n.chave)
        .toUtf8();
}

const QByteArray kRetEnvi =
    "<soap:Envelope><soap:Body><nfeResultMsg><retEnviNFe versao=\"4.00\" "
    "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
    "<cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF>"
    "<dhRecbto>2024-05-31T14:07:09-03:00</dhRecbto><infRec><nRec>351000000012345</nRec><tMed>1</tMed>"
    "</infRec></retEnviNFe></nfeResultMsg></soap:Body></soap:Envelope>";

void SeedsXml()
{
    const std::vector<Nota> notas = Notas();
    for (const Nota& n : notas) {
        for (const char* t : {"nfe", "safexml", "xmldocument", "xmlindex", "leitor"}) Seed(t, n.xml);
        Seed("procnfe", QByteArray(1, '\0') + n.xml + QByteArray(1, '\0') + Recibo(n, 100));
    }
    Seed("procnfe", QByteArray(1, '\1') + notas[0].xml + QByteArray(1, '\0') + Situacao(notas[0]));
    Seed("procnfe", QByteArray(1, '\0') + notas[1].xml + QByteArray(1, '\0') + Recibo(notas[1], 302));
    for (const QByteArray& r : {Recibo(notas[0], 100), Situacao(notas[0]), kRetEnvi}) {
        for (const char* t : {"retenvnfe", "leitor", "safexml", "xmldocument", "xmlindex"}) Seed(t, r);
    }
}

void SeedsConfig()
{
    for (const char* linha : {"QPSQL", "127.0.0.1", "zelcora", "Provider=SQLOLEDB.1;Password=ação;User ID=sa", ""})
        Seed("configline", zc::core::EncodeConfigLine(QString::fromUtf8(linha), zc::core::kConfigLineKey).toUtf8());
}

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
    QFile f(fixture);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing %s", qPrintable(fixture));
    QList<QByteArray> linhas = f.readAll().split('\n');
    for (QByteArray& l : linhas) {
        if (l.endsWith('\r')) l.chop(1);
        if (l.size() != 240) continue;
        if (l[7] == '0') l[142] = '2';
        if (l[7] == '3' && l[13] == 'P') l[13] = 'T';
        if (l[7] == '3' && l[13] == 'Q') l[13] = 'U';
    }
    const QByteArray ret240 = linhas.join("\r\n");
    Seed("cnab", QByteArray(1, '\0') + ret240);
    Seed("cnab", QByteArray(1, char(0x80)) + ret240);

    const struct { uint8_t banco; const char* numero; } kBancos[] = {
        {0, "756"}, {2, "001"}, {3, "033"}, {4, "104"}, {5, "237"}, {6, "341"}};
    for (const auto& b : kBancos) {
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

int main(int argc, char** argv)
{
    if (argc < 2) qFatal("usage: make_seeds <fuzz folder>");
    g_root = QString::fromLocal8Bit(argv[1]);
    SeedsXml();
    SeedsConfig();
    SeedsTextos();
    SeedsCnab(g_root + QStringLiteral("/../tests/boletos_component/golden/sicoob_cnab240.rem"));
    return 0;
}
