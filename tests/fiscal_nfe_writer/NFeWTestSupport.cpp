/*
 * Builds the notes the writer tests share and the helpers that inspect what the writer produced.
 * NotaBase assembles a whole note around two ItemLivro items of 60 and 40, so its stored totals
 * are sums of the items' own taxes. Grupo cuts an element out of the written text by plain string
 * scanning, TemAlerta matches the writer's alert list, and the schema is parsed on first use and
 * then serves both validation helpers.
 */
#include "NFeWTestSupport.h"

#include <QByteArray>

namespace nfewtest {

TDetCollectionItem ItemLivro(int nItem, double valor)
{
    TDetCollectionItem d;
    TProd& p = d.Prod;
    p.nItem = nItem;
    // The item number is zero-padded to at least three digits: 7 gives "LIV007", and 1000 would
    // give "LIV1000".
    p.cProd = QStringLiteral("LIV%1").arg(nItem, 3, 10, QLatin1Char('0'));
    p.cEAN = QStringLiteral("9788535902778");
    p.xProd = QStringLiteral("Memórias Póstumas de Brás Cubas");
    p.NCM = QStringLiteral("49019900");
    p.CFOP = QStringLiteral("5102");
    p.uCom = QStringLiteral("UN");
    p.qCom = 1;
    p.vUnCom = valor;
    p.vProd = M(valor);
    p.cEANTrib = p.cEAN;
    p.uTrib = QStringLiteral("UN");
    p.qTrib = 1;
    p.vUnTrib = valor;
    p.IndTot = itSomaTotalNFe;
    // Taxes follow from the value: for 60, ICMS at 18% is 10.80, PIS at 1.65% rounded to cents is
    // 0.99, and COFINS at 7.6% is 4.56.
    TICMS& icms = d.Imposto.ICMS;
    icms.orig = oeNacional;
    icms.CST = cst00;
    icms.modBC = dbiValorOperacao;
    icms.vBC = M(valor);
    icms.pICMS = M(18);
    icms.vICMS = M(valor * 0.18);
    d.Imposto.PIS.CST = pis01;
    d.Imposto.PIS.vBC = M(valor);
    d.Imposto.PIS.pPIS = M(1.65);
    d.Imposto.PIS.vPIS = M(valor * 0.0165).rounded(2);
    d.Imposto.COFINS.CST = cof01;
    d.Imposto.COFINS.vBC = M(valor);
    d.Imposto.COFINS.pCOFINS = M(7.6);
    d.Imposto.COFINS.vCOFINS = M(valor * 0.076).rounded(2);
    return d;
}

TNFe NotaBase(int modelo)
{
    TNFe n;
    n.infNFe.Versao = 4.00;
    TIde& ide = n.Ide;
    ide.cUF = 35;
    ide.cNF = 0;
    ide.natOp = QStringLiteral("Venda de mercadoria");
    ide.modelo = modelo;
    ide.serie = 1;
    ide.nNF = 1234;
    ide.dEmi = QDateTime(QDate(2024, 5, 10), QTime(10, 30, 0));
    ide.tpNF = tnSaida;
    ide.idDest = doInterna;
    ide.cMunFG = 3550308;
    // Model 65 switches the print type and marks a final consumer; any other model gets portrait
    // print and no final consumer.
    ide.tpImp = modelo == 65 ? tiNFCe : tiRetrato;
    ide.tpEmis = teNormal;
    ide.tpAmb = taProducao;
    ide.finNFe = fnNormal;
    ide.indFinal = modelo == 65 ? cfConsumidorFinal : cfNao;
    ide.indPres = pcPresencial;
    ide.indIntermed = iiOperacaoSemIntermediador;
    ide.procEmi = peAplicativoContribuinte;
    ide.verProc = QStringLiteral("Zelcora 1.0");

    TEmit& e = n.Emit;
    e.CNPJCPF = QStringLiteral("11222333000181");
    e.xNome = QStringLiteral("Livraria e Distribuidora Exemplo Ltda");
    e.xFant = QStringLiteral("Livraria Exemplo");
    e.EnderEmit.xLgr = QStringLiteral("Rua das Flores");
    e.EnderEmit.nro = QStringLiteral("100");
    e.EnderEmit.xBairro = QStringLiteral("Centro");
    e.EnderEmit.cMun = 3550308;
    e.EnderEmit.xMun = QStringLiteral("São Paulo");
    e.EnderEmit.UF = QStringLiteral("SP");
    e.EnderEmit.CEP = 1001000;
    e.EnderEmit.fone = QStringLiteral("(11) 3333-4444");
    e.IE = QStringLiteral("110.042.490.114");
    e.CRT = crtRegimeNormal;

    // Only model 55 gets a recipient; any other model leaves Dest as constructed.
    if (modelo == 55) {
        TDest& d = n.Dest;
        d.CNPJCPF = QStringLiteral("11444777000161");
        d.xNome = QStringLiteral("Colégio Santo Exemplo");
        d.EnderDest.xLgr = QStringLiteral("Avenida Paulista");
        d.EnderDest.nro = QStringLiteral("1000");
        d.EnderDest.xBairro = QStringLiteral("Bela Vista");
        d.EnderDest.cMun = 3550308;
        d.EnderDest.xMun = QStringLiteral("São Paulo");
        d.EnderDest.UF = QStringLiteral("SP");
        d.EnderDest.CEP = 1310100;
        d.indIEDest = inNaoContribuinte;
        d.Email = QStringLiteral("compras@exemplo.edu.br");
    }

    n.Det.Add() = ItemLivro(1, 60);
    n.Det.Add() = ItemLivro(2, 40);

    // Each total is the sum over both items: ICMS 10.80 + 7.20 = 18, PIS 0.99 + 0.66 = 1.65 and
    // COFINS 4.56 + 3.04 = 7.60.
    TICMSTot& t = n.Total.ICMSTot;
    t.vBC = M(100);
    t.vICMS = M(18);
    t.vProd = M(100);
    t.vPIS = M(1.65);
    t.vCOFINS = M(7.60);
    t.vNF = M(100);

    n.Transp.modFrete = mfSemFrete;
    TpagCollectionItem& p = n.pag.Add();
    p.indPag = ipVista;
    p.tPag = fpDinheiro;
    p.vPag = M(100);

    n.infRespTec.CNPJ = QStringLiteral("23000000000197");
    n.infRespTec.xContato = QStringLiteral("Suporte Zelcora");
    n.infRespTec.email = QStringLiteral("suporte@zelcora.com.br");
    n.infRespTec.fone = QStringLiteral("1140040000");
    return n;
}

void DestinatarioNoExterior(TDest& dest)
{
    // The CNPJ/CPF is cleared so that idEstrangeiro alone identifies the recipient.
    dest.CNPJCPF.clear();
    dest.idEstrangeiro = QStringLiteral("US-778899");
    dest.xNome = QStringLiteral("Books Abroad Inc");
    dest.EnderDest.xLgr = QStringLiteral("5th Avenue");
    dest.EnderDest.nro = QStringLiteral("350");
    dest.EnderDest.xBairro = QStringLiteral("Manhattan");
    dest.EnderDest.cPais = 2496;
    dest.EnderDest.xPais = QStringLiteral("ESTADOS UNIDOS");
    dest.EnderDest.CEP = 0;
    dest.Email.clear();
}

void AssinaturaFicticia(TNFe& nfe)
{
    nfe.signature.DigestValue = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    // Base64 of 256 and 900 bytes gives texts of 344 and 1200 characters.
    nfe.signature.SignatureValue = QString::fromLatin1(QByteArray(256, 's').toBase64());
    nfe.signature.X509Certificate = QString::fromLatin1(QByteArray(900, 'c').toBase64());
}

// Finds the first start tag whose name is exactly tag, then counts nested start tags of that name
// against end tags until the depth is zero. For "<a><a>x</a></a>" and tag "a", the depth goes 1,
// 2, 1, 0 and all 15 characters are returned. A self-closing element yields only its tag; an
// unclosed one yields an empty string.
std::string Grupo(const std::string& xml, const std::string& tag)
{
    const std::string open = "<" + tag;
    const std::string close = "</" + tag + ">";
    size_t start = std::string::npos;
    // A match must be followed by '>', ' ' or '/', so "det" matches "<det nItem=" but "DI" skips a
    // longer name such as "<DIx".
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const char next = at + open.size() < xml.size() ? xml[at + open.size()] : '\0';
        if (next == '>' || next == ' ' || next == '/') { start = at; break; }
    }
    if (start == std::string::npos) return {};
    const size_t endOfStart = xml.find('>', start);
    // A '/' just before '>' marks a self-closing element, which has no end tag to search for.
    if (xml[endOfStart - 1] == '/') return xml.substr(start, endOfStart - start + 1);
    int depth = 1;
    size_t pos = endOfStart + 1;
    while (depth > 0) {
        const size_t nextClose = xml.find(close, pos);
        if (nextClose == std::string::npos) return {};
        size_t nextOpen = xml.find(open, pos);
        while (nextOpen != std::string::npos && nextOpen < nextClose) {
            // Only '>' or ' ' count here: a nested self-closing element of the same name has no
            // end tag, so counting it would unbalance the depth.
            const char c = xml[nextOpen + open.size()];
            if (c == '>' || c == ' ') break;
            nextOpen = xml.find(open, nextOpen + 1);
        }
        // A nested start tag found before the next end tag deepens by one; otherwise that end tag
        // closes one level.
        if (nextOpen != std::string::npos && nextOpen < nextClose) {
            ++depth;
            pos = nextOpen + open.size();
        } else {
            --depth;
            pos = nextClose + close.size();
        }
    }
    return xml.substr(start, pos - start);
}

bool TemAlerta(const QStringList& alertas, const QString& id, const QString& msg)
{
    for (const QString& a : alertas)
        if (a.contains(QStringLiteral("ID:") + id + QLatin1Char('/')) && a.contains(msg)) return true;
    return false;
}

const TXmlSchema& SchemaNFe()
{
    // A function-local static, so the schema is parsed on the first call only, with thread-safe
    // initialisation.
    static const TXmlSchema schema(NFeSchemaFile(QStringLiteral("nfe_v4.00.xsd")));
    return schema;
}

QStringList ValidarNoSchema(const std::string& xml)
{
    QStringList mensagens;
    SchemaNFe().Validate(QByteArray::fromStdString(xml), &mensagens);
    return mensagens;
}

std::string ErrosDoSchema(const std::string& xml)
{
    return ValidarNoSchema(xml).join(QLatin1Char('\n')).toStdString();
}

}  // namespace nfewtest
