/*
 * Builds the invoicing tests' world. SetUp turns the saved-order database into a São Paulo company
 * with payment methods, rates, parties of several kinds and a carrier, points its note folder at a
 * temporary path, and only then creates the invoicing service; TearDown destroys that service
 * before the base teardown runs. PedidoTeste keeps an order in memory: linha appends lines,
 * totalizar sums them into the header, and emMemoria hands the service pointers into that same
 * object. criar and gravarVenda produce a note file, lerNota and assinarEValidar read it back and
 * check it, and SomaItens totals its items for comparison with the totals group.
 */
#include "InvoicingFixture.h"

#include "TestCertificates.h"

#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "platform/crypto/SecretBox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace zc::test {

using namespace zc::fiscal::xml;
using namespace zc::fiscal::nfe;

// The returned reference is to the last element of linhas, so it stays usable only until the next
// linha call, because push_back may move the vector's elements. Every line gets the same ISBN and
// tax codes; tests overwrite fields through the reference when they need something else.
orders::AuxPed& PedidoTeste::linha(const QString& nbook, int qtde, double prlista, double prunit, const QString& cst,
                                   const QString& cfop)
{
    orders::AuxPed l = SaveLine(nbook, qtde, prlista, prunit);
    // VALOR is cut to cents here, before totalizar adds it into TOTALNF, so the header and the
    // lines agree to the cent.
    l.VALOR = l.VALOR.rounded(2);
    l.TITULO = QStringLiteral("Livro ") + nbook;
    l.ISBN = QStringLiteral("9788535902778");
    l.UN = QStringLiteral("UN");
    l.NCM = QStringLiteral("49019900");
    l.CST = cst;
    l.CFOP = cfop;
    l.ORIG = QStringLiteral("0");
    l.CSTPIS = QStringLiteral("07");
    l.CSTCOFINS = QStringLiteral("07");
    l.CSTIPI = QStringLiteral("53");
    // NINT numbers the lines from 1 in the order they are added. It is read before the push, so
    // the first line gets 1.
    l.NINT = int(linhas.size()) + 1;
    linhas.push_back(l);
    return linhas.back();
}

void PedidoTeste::totalizar()
{
    Money t;
    // The sum starts from zero on each call, so calling totalizar again after editing a line
    // replaces TOTALNF rather than adding to it. For example, one line of 30.00 with no ST, IPI,
    // freight, insurance or other costs gives a TOTALNF of 30.00. Discounts are not subtracted
    // here.
    for (const orders::AuxPed& l : linhas) t += l.VALOR + l.VST + l.VIPI + l.VFRETE + l.VSEG + l.VOUTRO;
    ctr.TOTALNF = t;
}

invoicing::PedidoEmMemoria PedidoTeste::emMemoria()
{
    invoicing::PedidoEmMemoria m;
    // The view stores pointers to ctr, to each line and to pagamentos. It is only valid while the
    // PedidoTeste lives and no lines are added. The service can change p through it: in one test
    // the past date of a payment row is moved to today.
    m.AuxCtr = &ctr;
    for (const orders::AuxPed& l : linhas) m.AuxPed.push_back(&l);
    m.AxPgto = &pagamentos;
    return m;
}

void InvoicingTest::SetUp()
{
    SaveTest::SetUp();
    // Nothing is written when the base fixture skipped or already failed, so no query runs against
    // a database that is not there.
    if (IsSkipped() || HasFatalFailure()) return;
    // This folder is stored as the company's dirnfe, and arquivosXml searches it.
    m_pasta = tempPath() + QStringLiteral("/NFE");
    db::Connection& db = conn();
    db.execute(QStringLiteral(
                   "UPDATE empresa SET estado = 'SP', coduf = '35', codmun = 3550308, cgc = '11.222.333/0001-81', "
                   "inscr = '110042490114', razsocial = 'Livraria e Distribuidora Exemplo Ltda', nome = 'Livraria "
                   "Exemplo', crt = 3, telres = '1133334444', cep = '01001-000', endereco = 'Rua das Flores', num = "
                   "'100', bairro = 'Centro', cidade = 'São Paulo', homologacao = 0, nfcod = 'ISBN', vlnf = 'V', "
                   "frmpgto = 'D', nped = 1, email_nfe = 1, dirnfe = :d WHERE filial = '001'"),
               {{QStringLiteral(":d"), m_pasta}});
    // Each payment code gets its tpag; 'XX' gets a value that no other method uses. 'CC' also
    // carries a card brand and an acquirer CNPJ. The customers cover every kind: '000100' is a
    // company in SP, '000001' the anonymous consumer, '000200' a person in RJ, and '000300' a
    // foreign buyer whose country 249 is inserted alongside.
    const QStringList rows = {
        "UPDATE fpg SET tpag = '01' WHERE codigo = 'R$'",
        "UPDATE fpg SET tpag = '15' WHERE codigo = 'BR'",
        "UPDATE fpg SET tpag = '05' WHERE codigo = 'CL'",
        "INSERT INTO fpg (codigo, nome, tpag, tband, cnpj_credenciadora) VALUES "
        "('CC', 'Cartão de crédito', '03', '01', '11444777000161')",
        "INSERT INTO fpg (codigo, nome, tpag) VALUES ('OU', 'Outras', '99')",
        "INSERT INTO fpg (codigo, nome, tpag) VALUES ('XX', 'Forma sem código', 'ZZ')",
        "UPDATE tipo_produto SET ibpt = 4.5, ibpt_fed = 8.95, ibpt_mun = 0, icms = 18 WHERE codigo = 'L'",
        "UPDATE cliforn SET razsocial = 'Colégio Santo Exemplo', fj = 'J', cgc = '11444777000161', inscr = "
        "'ISENTO', codmun = 3550308, cidade = 'São Paulo', cep = '01310-100', endereco = 'Avenida Paulista', num = "
        "'1000', bairro = 'Bela Vista', email = 'compras@exemplo.edu.br', telres = '1140040000' WHERE codigo = "
        "'000100'",
        "UPDATE cliforn SET razsocial = 'Consumidor', fj = 'F' WHERE codigo = '000001'",
        "INSERT INTO cliforn (codigo, tipo, nome, razsocial, fj, cgc, estado, codmun, cidade, cep, endereco, num, "
        "bairro) VALUES ('000200', 'C', 'Maria', 'Maria da Silva', 'F', '529.982.247-25', 'RJ', 3304557, 'Rio de "
        "Janeiro', '20040-030', 'Rua do Ouvidor', '50', 'Centro')",
        "INSERT INTO cliforn (codigo, tipo, nome, razsocial, fj, inscr, estado, pais, cep, endereco, num, bairro) "
        "VALUES ('000300', 'C', 'Books Abroad', 'Books Abroad Inc', 'J', 'US-778899', 'EX', 249, '0', '5th "
        "Avenue', '350', 'Manhattan')",
        "INSERT INTO paises (codigo, nome, bacen) VALUES (249, 'ESTADOS UNIDOS', 2496)",
        "INSERT INTO tabicms (codigo, nome, aliq, aliqint) VALUES ('RJ', 'Rio de Janeiro', 12, 20)",
        "INSERT INTO tabicms (codigo, nome, aliq, aliqint) VALUES ('SP', 'São Paulo', 12, 18)",
        "INSERT INTO transp (codigo, nome, cgc, endereco, bairro, cidade, estado, inscr) VALUES ('T0001', "
        "'Transportes Exemplo', '11.444.777/0001-61', 'Rua A, 1', 'Brás', 'São Paulo', 'SP', '110042490114')",
        "UPDATE livros SET peso = 400 WHERE nbook = '000011'",
    };
    for (const QString& r : rows) db.execute(r);
    // The trailing slash matters: other tests build paths as Dirdados + "NFE" with no separator.
    ctx().session().Dirdados = tempPath() + QLatin1Char('/');
    // The service is created last, after the database and the session are ready, and TearDown
    // resets it first.
    m_nfe = std::make_unique<invoicing::TFrmNFE>(ctx());
}

void InvoicingTest::TearDown()
{
    // The service goes away while the base fixture's context and connection still exist.
    m_nfe.reset();
    SaveTest::TearDown();
}

PedidoTeste InvoicingTest::venda(const QString& cliforn, int nf)
{
    PedidoTeste p;
    p.ctr.CLIFORN = cliforn;
    p.ctr.TIPO = QStringLiteral("C");
    p.ctr.FPG = QStringLiteral("R$");
    invoicing::CriarXMLArgs& a = p.args;
    // Defaults for a cash sale: operation "2", CFOP 5102, note number nf of series 1, order 77 and
    // type "NE". Tests switch TPNF to "NC" for an NFC-e. Emission and exit share one instant of
    // the test clock.
    a.Op = QStringLiteral("2");
    a.NaturezaOperacao = QStringLiteral("VENDA DE MERCADORIA");
    a.CFOP = QStringLiteral("5102");
    a.ClienteFornecedor = cliforn;
    a.Vendedor = QStringLiteral("VEND1");
    a.FPG = QStringLiteral("R$");
    a.FPGRed = QStringLiteral("A vista");
    a.NF = nf;
    a.Serie = 1;
    a.Nped = 77;
    a.DtEmissao = ctx().clock().pegaDataHora();
    a.DtSaida = a.DtEmissao;
    a.TPNF = QStringLiteral("NE");
    return p;
}

QString InvoicingTest::criar(PedidoTeste& p)
{
    // Totals are recomputed first, so a VALOR edited after linha (as in the 9.996 case) reaches
    // TOTALNF.
    p.totalizar();
    return nfe().CriarXML(p.args, p.emMemoria(), ui);
}

QString InvoicingTest::gravarVenda(PedidoTeste& p, int& nped)
{
    // The engine receives copies of the lines plus the header fields the note needs; the series
    // goes in as text.
    auto engine = order(p.ctr.CLIFORN, {});
    for (const orders::AuxPed& l : p.linhas) engine->AddItem(l);
    engine->header().TOTALNF = p.ctr.TOTALNF;
    engine->header().VENDEDOR = p.args.Vendedor;
    // The number was reserved before the save, as the issuing road does; the lines keep their taxes.
    engine->header().NF = p.args.NF;
    engine->header().TPNF = p.args.TPNF;
    engine->header().SERIE = QString::number(p.args.Serie);
    // A single cash row covers the whole total and is dated today. It is copied into p.pagamentos
    // as well, so later checks on p see the payments that were saved.
    core::AxPgto pagos;
    core::AxPgtoRow dinheiro;
    dinheiro.TIPO = QStringLiteral("R$");
    dinheiro.DATA = ctx().clock().pegaData();
    dinheiro.VALOR = p.ctr.TOTALNF;
    pagos << dinheiro;
    p.pagamentos = pagos;

    QString arquivo;
    orders::OrderSaver saver(ctx(), ui);
    // The saver calls this once it has assigned the order number. Nped takes that number before
    // the note is built from the engine's view. An "Erro" result is raised as an exception inside
    // the save, rather than leaving an order stored without its note.
    saver.onNumbered = [&](int n) {
        p.args.Nped = n;
        arquivo = nfe().CriarXML(p.args, invoicing::PedidoDoMotor(*engine, pagos), ui);
        if (arquivo.startsWith(QLatin1String("Erro"))) throw std::runtime_error(arquivo.toStdString());
    };
    orders::SaveOrderArgs args;
    args.op = QStringLiteral("2");
    args.lineTable = QStringLiteral("movcli");
    args.lateLink = true;
    const bool gravou = saver.SaveOrder(*engine, pagos, args);
    EXPECT_TRUE(gravou) << saver.lastMessage.toStdString();
    // nped is filled even when the save failed; in that case the returned file name is empty.
    nped = saver.vNPED;
    return gravou ? arquivo : QString();
}

TNFe InvoicingTest::lerNota(const QString& arquivo)
{
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    TNFe n;
    n.SetXMLString(QString::fromUtf8(f.readAll()));
    return n;
}

std::string InvoicingTest::assinarEValidar(const QString& arquivo)
{
    // The key lives in a temporary folder that is deleted when the function returns. The signing
    // component uses this key box, not the session's.
    QTemporaryDir dir;
    auto box = std::make_shared<crypto::SecretBox>(dir.filePath(QStringLiteral("zelcora.key")));
    TRIRiNFe comp(box);
    TConfiguracoesNFe& c = comp.Configuracoes();
    c.Certificados.ArquivoPFX = nfetest::CertificadosDeTeste().valido;
    c.Certificados.setSenha(nfetest::CertificadosDeTeste().senha);
    // Saving is off, so signing and validating leave no files behind.
    c.Arquivos.Salvar = false;
    // An NFC-e gets its QR code when signed: a security code and the portal addresses are needed.
    c.Geral.IdCSC = QStringLiteral("000001");
    c.Geral.CSC = QStringLiteral("CSC-DE-TESTE-0001");
    // The portal address is stubbed as a fixed prefix plus the access key, so no service table is
    // needed to sign an NFC-e.
    comp.LerURLNFCe = [](const QString& chave, const QString&, fiscal::xml::TfscTipoAmbiente, int) {
        return QStringLiteral("https://nfce.exemplo.gov.br/") + chave;
    };
    // Only the first note in the file is signed and validated. Any exception from loading, signing
    // or validating becomes its message, and an empty string means the note is valid.
    try {
        comp.NotasFiscais().LoadFromFile(arquivo);
        NotaFiscal& n = comp.NotasFiscais().Items(0);
        n.Assinar();
        n.Validar();
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

QStringList InvoicingTest::arquivosXml() const
{
    QStringList out;
    // The search includes subfolders because notes are written into a year-month subfolder of the
    // note folder, such as "/202502".
    QDirIterator it(m_pasta, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    return out;
}

SomaItens::SomaItens(const TNFe& n)
{
    // Each item's values are added into members that start at zero, so a note with no items gives
    // all zeros.
    for (const TDetCollectionItem& d : n.Det) {
        vProd += d.Prod.vProd;
        vDesc += d.Prod.vDesc;
        vFrete += d.Prod.vFrete;
        vSeg += d.Prod.vSeg;
        vOutro += d.Prod.vOutro;
        vBC += d.Imposto.ICMS.vBC;
        vICMS += d.Imposto.ICMS.vICMS;
        vBCST += d.Imposto.ICMS.vBCST;
        vST += d.Imposto.ICMS.vICMSST;
        vIPI += d.Imposto.IPI.vIPI;
        vPIS += d.Imposto.PIS.vPIS;
        vCOFINS += d.Imposto.COFINS.vCOFINS;
        vTotTrib += d.Imposto.vTotTrib;
        vICMSUFDest += d.Imposto.ICMSUFDest.vICMSUFDest;
    }
}

}  // namespace zc::test
