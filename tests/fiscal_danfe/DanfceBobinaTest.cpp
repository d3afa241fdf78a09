// The DANFCe on the receipt roll: the sale and the cancelled note render to a roll-wide PDF whose
// text and QR code are read back, and the layout's rules (summary, side QR code, contingency, item
// adjustments, a note never sent) show in the laid-out page.

#include "fiscal/danfe/DFeReportFortes.h"
#include "fiscal/danfe/DanfceBobina.h"
#include "fiscal/danfe/ImprimirDanfe.h"
#include "fiscal/xml/AccessKey.h"
#include "fiscal_danfe/DanfeTestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>

using namespace zc::fiscal::danfe;
using namespace zc::fiscal::xml;
namespace t = zc::fiscal::danfe::teste;

namespace {

TNFe NotaRolo() {
    TNFe n = t::NotaFixture();
    n.Ide.modelo = 65;
    QString chave = QString::fromLatin1(t::kChave).left(43);
    chave.replace(20, 2, QStringLiteral("65"));
    int dv = 0;
    EXPECT_TRUE(AccessKeyCheckDigit(chave, dv));
    n.infNFe.ID = QStringLiteral("NFe") + chave + QString::number(dv);
    n.Dest.CNPJCPF = QStringLiteral("12345678909");
    n.infNFeSupl.qrCode = QStringLiteral("https://nfce.exemplo.sp/qrcode?p=ROLO|2|1|1|ABCDEF");
    n.infNFeSupl.urlChave = QStringLiteral("https://nfce.exemplo.sp/consulta");
    return n;
}

bool Tem(const QString& texto, const QString& trecho) { return texto.contains(trecho); }

}  // namespace

TEST(DanfceBobinaTest, VendaEmPdfNaLarguraDaBobina) {
    QTemporaryDir pasta;
    const TNFe nota = NotaRolo();
    TRIRiNFeDANFCeFortes rolo;
    rolo.setPathPDF(pasta.path());
    rolo.ImprimirDANFEPDF(&nota);
    const QString chave = SoDigitos(nota.infNFe.ID);
    const QString pdf = rolo.ArquivoPDF();
    EXPECT_EQ(pdf, pasta.path() + QStringLiteral("/") + chave + QStringLiteral("-nfe.pdf"));
    ASSERT_EQ(t::PaginasDoPdf(pdf), 1);
    // One page 80 mm wide (227 points), as long as the receipt.
    const QString info = t::Executar(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+22[67]\\.?\\d* x")))) << info.toStdString();

    const QString texto = t::TextoDoPdf(pdf);
    for (const QString& s :
         {QStringLiteral("CNPJ: 11.222.333/0001-81 LIVRARIA MODELO LTDA"),
          QStringLiteral("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA"), QStringLiteral("DOM CASMURRO"),
          QStringLiteral("Desconto"), QStringLiteral("-1,00"), QStringLiteral("Valor Líquido"), QStringLiteral("90,00"),
          QStringLiteral("QTD. TOTAL DE ITENS"), QStringLiteral("001"), QStringLiteral("VALOR TOTAL R$"), QStringLiteral("91,00"),
          QStringLiteral("VALOR A PAGAR R$"), QStringLiteral("FORMA DE PAGAMENTO"), QStringLiteral("Valor Pago"),
          QStringLiteral("Consulte pela Chave de Acesso em"), QStringLiteral("https://nfce.exemplo.sp/consulta"), FormatAccessKey(chave),
          QStringLiteral("CONSUMIDOR CPF: 123.456.789-09"), QStringLiteral("DISTRIBUIDORA DE LIVROS ALFA S/A"),
          QStringLiteral("NFC-e nº 000001234 Série 001 17/05/2024 10:20:30"),
          QStringLiteral("Protocolo de Autorização: 135240001234567"), QStringLiteral("Data de Autorização 17/05/2024 10:21:05"),
          QStringLiteral("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ 12,34"), QStringLiteral("Zelcora")})
        EXPECT_TRUE(Tem(texto, s)) << s.toStdString();
    EXPECT_FALSE(Tem(texto, QStringLiteral("Via Consumidor")));
    const QStringList codigos = t::CodigosDoPdf(pdf, t::PastaArtefatos(), QStringLiteral("danfce-bobina"));
    EXPECT_TRUE(codigos.contains(QStringLiteral("QR-Code:") + nota.infNFeSupl.qrCode)) << codigos.join(u' ').toStdString();

    // The cancellation print of the same note, through the entry the invoicing service calls on a
    // 58 mm roll, and into a stream.
    DanfeImpressao o;
    o.leiaute = DanfeImpressao::Leiaute::NFCeBobina;
    o.pastaPDF = pasta.path() + QStringLiteral("/servico");
    o.larguraBobina = 219;
    o.margemEsquerda = o.margemDireita = 2;
    auto c = CriarComponenteDanfe(o);
    EXPECT_FALSE(c->MostraPreview);
    EXPECT_FALSE(c->MostraSetup);
    c->ImprimirEVENTOPDF(&nota);
    EXPECT_TRUE(c->ArquivoPDF().endsWith(chave + QStringLiteral("-cancelado-nfe.pdf"))) << c->ArquivoPDF();
    const QString cancelado = t::TextoDoPdf(c->ArquivoPDF());
    for (const QString& s : {QStringLiteral("DOCUMENTO CANCELADO"), QStringLiteral("CONSUMIDOR CPF: 123.456.789-09 DISTRIBUIDORA"),
                             QStringLiteral("Número 000001234 - Série 001"), QStringLiteral("Via Estabelecimento"),
                             QStringLiteral("Consulta via leitor de QR Code")})
        EXPECT_TRUE(Tem(cancelado, s)) << s.toStdString();
    EXPECT_TRUE(t::Executar(QStringLiteral("pdfinfo"), {c->ArquivoPDF()}).contains(QRegularExpression(QStringLiteral("Page size:\\s+16[45]"))));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    rolo.ImprimirDANFEResumidoPDF(&buf, &nota);
    EXPECT_TRUE(bytes.startsWith("%PDF"));

    TRIRiNFeDANFCeFortes solto;
    try {
        solto.ImprimirDANFEPDF();
        ADD_FAILURE() << "no note, no component";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Componente RIRiNFe não atribuído")));
    }
}

TEST(DanfceBobinaTest, RegrasDoRecibo) {
    TRIRiNFeDANFCeFortes rolo;
    TNFe nota = NotaRolo();

    // Summary: no legend and no item lines, the totals and payments stay.
    rolo.ImprimeItens = false;
    QString s = t::TextoDasPaginas(rolo.PaginaVenda(nota, false));
    EXPECT_FALSE(Tem(s, QStringLiteral("Descrição")));
    EXPECT_FALSE(Tem(s, QStringLiteral("DOM CASMURRO")));
    EXPECT_FALSE(Tem(s, QStringLiteral("Valor Líquido")));
    EXPECT_TRUE(Tem(s, QStringLiteral("FORMA DE PAGAMENTO")));
    rolo.ImprimeItens = true;
    EXPECT_TRUE(Tem(t::TextoDasPaginas(rolo.PaginaVenda(nota, false)), QStringLiteral("Descrição")));
    EXPECT_FALSE(Tem(t::TextoDasPaginas(rolo.PaginaVenda(nota, true)), QStringLiteral("DOM CASMURRO")));

    // Discount and freight: the discount line alone, then freight with the net value.
    nota.Det[0].Prod.vFrete = zc::Money::fromUnits(5);
    s = t::TextoDasPaginas(rolo.PaginaVenda(nota, false));
    EXPECT_EQ(s.count(QStringLiteral("Valor Líquido")), 1);
    EXPECT_TRUE(Tem(s, QStringLiteral("Frete\n+5,00\nValor Líquido\n95,00"))) << s;
    nota.Det[0].Prod.vFrete = zc::Money();

    // Contingency: pending lines only while there is no protocol; with one, the grey band is empty.
    nota.Ide.tpEmis = teOffLine;
    nota.procNFe.nProt.clear();
    s = t::TextoDasPaginas(rolo.PaginaVenda(nota, false));
    EXPECT_EQ(s.count(QStringLiteral("Pendente de Autorização")), 2) << s;
    EXPECT_TRUE(Tem(s, QStringLiteral("Via Empresa")));
    nota = NotaRolo();
    nota.Ide.tpEmis = teOffLine;
    EXPECT_FALSE(Tem(t::TextoDasPaginas(rolo.PaginaVenda(nota, false)), QStringLiteral("Pendente")));

    // The QR code beside the texts: one band at least as high as the 144-unit panel.
    nota = NotaRolo();
    rolo.ImprimeQRCodeLateral = true;
    const zc::report::ReportDocument lateral = rolo.PaginaVenda(nota, false);
    rolo.ImprimeQRCodeLateral = false;
    const zc::report::ReportDocument normal = rolo.PaginaVenda(nota, false);
    EXPECT_LT(lateral.pageSize.height(), normal.pageSize.height());
    s = t::TextoDasPaginas(lateral);
    EXPECT_TRUE(Tem(s, QStringLiteral("NFC-e nº 000001234 \nSérie 001 \n17/05/2024 10:20:30"))) << s;
    for (const auto& item : lateral.pages[0])
        if (item.kind == zc::report::DrawItem::Kind::Text && item.text.startsWith(QStringLiteral("CONSUMIDOR CPF")))
            EXPECT_EQ(item.font.size, 6);

    // Never sent, in contingency: the cancellation print still says so; the sale only in normal emission.
    nota.procNFe.cStat = 0;
    nota.procNFe.nProt.clear();
    EXPECT_TRUE(Tem(t::TextoDasPaginas(rolo.PaginaVenda(nota, false)), QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ")));
    nota.Ide.tpEmis = teOffLine;
    EXPECT_FALSE(Tem(t::TextoDasPaginas(rolo.PaginaVenda(nota, false)), QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ")));
    EXPECT_TRUE(Tem(t::TextoDasPaginas(rolo.PaginaCancelamento(nota)), QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ")));
    EXPECT_TRUE(Tem(t::TextoDasPaginas(rolo.PaginaCancelamento(nota)), QStringLiteral("EMITIDA EM CONTINGÊNCIA")));
}

TEST(DanfceBobinaTest, LinhaDoItemPreencheAMemoria) {
    zc::report::FontSpec f;
    f.family = QStringLiteral("Lucida Console");
    f.size = 7;
    // Padded with blanks or cut until the line fills the memo less 40 units.
    const QString curta = TRIRiNFeDANFCeFortes::AjustarDescricao(QStringLiteral("001 123 [DesProd] 2 UN"), QStringLiteral("LIVRO"), 250, f);
    EXPECT_TRUE(curta.startsWith(QStringLiteral("001 123 LIVRO ")));
    EXPECT_GE(TDFeReportFortes::LarguraTexto(curta, f), 210);
    const QString longa = TRIRiNFeDANFCeFortes::AjustarDescricao(QStringLiteral("[DesProd]"), QString(300, u'A'), 120, f);
    EXPECT_LT(longa.size(), 300);
    EXPECT_TRUE(TRIRiNFeDANFCeFortes::AjustarDescricao(QStringLiteral("[DesProd]"), QStringLiteral("X"), 40, f).isEmpty());
}
