// The printed slip: the PDF of each bank read back with pdftotext (typed line, beneficiary) and its
// barcode decoded from the rendered page with zbarimg; booklet, single-title files, preview and
// printer paths, and the settings the print layout base keeps.

#include "boletos_component/BoletoFakes.h"

#include "boletos/component/print/BoletoFCFortes.h"
#include "boletos/component/print/BoletoFCFortesFr.h"
#include "boletos/component/print/CodigoBarrasITF.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zc::boletos;
using namespace zc::boletos::testing;

namespace {

// Runs a tool the tests need; a missing tool fails the test (scripts/deps.sh installs them).
QString executar(const QString& programa, const QStringList& args) {
    // Waits at most 60 seconds; on a start error or timeout it records a non-fatal failure and
    // returns an empty string. Callers then parse nothing and their own checks fail, instead of
    // the test stopping here. Only standard output is read.
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << programa.toStdString() << " did not run: " << p.errorString().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Turns every run of whitespace, including tabs and line breaks, into one blank. For example "A
// \n\n B" becomes "A B", so a value that pdftotext breaks across lines can still be matched as one
// string.
QString semEspacosRepetidos(QString s) { return s.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")); }

// Text of a PDF, with runs of blanks and line breaks made single blanks.
QString textoDoPdf(const QString& pdf) { return semEspacosRepetidos(executar(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})); }

// Every symbol zbarimg finds on the PDF's pages rendered at 300 dpi, as "TYPE:data".
QStringList codigosDoPdf(const QString& pdf, const QString& pasta) {
    // pdftoppm names each page image from this prefix, so the "pagina*.png" glob below picks up
    // only these pages.
    const QString prefixo = pasta + QStringLiteral("/pagina");
    executar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, prefixo});
    QStringList paginas;
    // Sorting by name makes zbarimg read the pages in the order pdftoppm numbered them.
    for (const QString& f : QDir(pasta).entryList({QStringLiteral("pagina*.png")}, QDir::Files, QDir::Name))
        paginas << pasta + u'/' + f;
    // No image means the PDF was not rendered. An empty result also makes the caller's comparison
    // fail, so the cause is reported here.
    if (paginas.isEmpty()) {
        ADD_FAILURE() << "pdftoppm rendered no page of " << pdf.toStdString();
        return {};
    }
    QStringList codigos;
    for (const QString& pagina : paginas) {
        // With -q, zbarimg prints only one "TYPE:data" line per symbol it finds, without the
        // closing summary, so every non-empty line is a code.
        const QString saida = executar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), pagina});
        for (const QString& l : saida.split(u'\n', Qt::SkipEmptyParts)) codigos << l.trimmed();
        // Each image is deleted once it is read, because the tests reuse one folder. Without this,
        // the next call would also decode the pages left from an earlier PDF.
        QFile::remove(pagina);
    }
    return codigos;
}

// One row of bank setup: the billing type, a lambda that fills the beneficiary fields that bank
// needs, and the wallet and our-number given to novoTitulo.
struct Banco {
    const char* nome;
    TRIRiTipoCobranca tipo;
    std::function<void(TRIRiCedente&)> cedente;
    const char* carteira;
    const char* nossoNumero;
};

// Tests pick banks by position (0 Banco do Brasil, 2 Caixa, 3 Bradesco, 4 Itaú, 5 Sicoob), so
// reordering this table changes what those tests exercise.
const Banco kBancos[] = {
    {"Banco do Brasil", cobBancoDoBrasil, [](TRIRiCedente& c) { c.setConvenio(QStringLiteral("1234567")); }, "17", "123"},
    {"Santander", cobSantander,
     [](TRIRiCedente& c) {
         c.setCodigoCedente(QStringLiteral("1234567"));
         c.setModalidade(QStringLiteral("101"));
     },
     "101", "1"},
    {"Caixa", cobCaixaEconomica, [](TRIRiCedente& c) { c.setCodigoCedente(QStringLiteral("123456")); }, "RG", "1"},
    {"Bradesco", cobBradesco, [](TRIRiCedente& c) { c.setConta(QStringLiteral("12345")); }, "09", "1"},
    {"Itaú", cobItau,
     [](TRIRiCedente& c) {
         c.setAgencia(QStringLiteral("0057"));
         c.setConta(QStringLiteral("12345"));
         c.setContaDigito(QStringLiteral("6"));
     },
     "109", "8"},
    {"Sicoob", cobBancoSicoob,
     [](TRIRiCedente& c) {
         c.setAgencia(QStringLiteral("4321"));
         c.setCodigoCedente(QStringLiteral("123456"));
         c.setModalidade(QStringLiteral("01"));
     },
     "1", "1"},
};

// Each test gets its own temporary folder, slip and print layout. PDFs, logos and rendered pages
// all go into that folder, which starts empty.
class BoletoFCFortesTest : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    TRIRiBoleto boleto;
    TRIRiBoletoFCFortes fc;

    void SetUp() override {
        // A folder that cannot be made aborts the test before any file is written.
        ASSERT_TRUE(pasta.isValid());
        // The slip prints through fc unless a test installs another layout, as the preview test
        // does.
        boleto.setRIRiBoletoFC(&fc);
        fc.setDirLogo(pasta.path());
    }

    // Order matters: the bank type is set first, then the shared beneficiary data, then the
    // legal-entity fields. The bank's own lambda runs last, so its fields override anything set
    // before it.
    void selecionar(const Banco& b) {
        boleto.Banco().setTipoCobranca(b.tipo);
        preencherCedente(boleto);
        boleto.Cedente().setTipoInscricao(pJuridica);
        boleto.Cedente().setCNPJCPF(QStringLiteral("11222333000181"));
        boleto.Cedente().setNome(QStringLiteral("Livraria Ação Cultural Ltda"));
        boleto.Cedente().setCidade(QStringLiteral("Curitiba"));
        b.cedente(boleto.Cedente());
    }

    // Appends a title to the slip's list and returns a reference into that list. The document date
    // and payer are fixed, so the rendered text is the same on every run.
    TRIRiTitulo& titulo(const Banco& b, const QString& documento) {
        TRIRiTitulo& t = novoTitulo(boleto, QLatin1String(b.carteira), QLatin1String(b.nossoNumero));
        t.setNumeroDocumento(documento);
        t.setDataDocumento(QDate(2025, 7, 15));
        t.Sacado().setNomeSacado(QStringLiteral("Escola Pequeno Príncipe"));
        t.Sacado().setCNPJCPF(QStringLiteral("11.444.777/0001-61"));
        return t;
    }
};

TEST_F(BoletoFCFortesTest, PdfOfEachBankShowsTheTypedLineAndBeneficiaryAndItsBarcodeDecodes) {
    // Twelve PDFs in all: six banks in each of the two layouts.
    for (const TRIRiBolLayOut layout : {lPadrao, lCarne}) {
        for (const Banco& b : kBancos) {
            SCOPED_TRACE(std::string(b.nome) + (layout == lCarne ? " booklet" : " standard"));
            // Clearing the list leaves exactly one title per PDF, which is why exactly one barcode
            // is expected below.
            boleto.ListadeBoletos().Clear();
            fc.setLayOut(layout);
            selecionar(b);
            TRIRiTitulo& t = titulo(b, QStringLiteral("NF 123/1"));
            // The expected barcode and typed line come from the same bank object that renders the
            // slip, so the PDF must show exactly these strings.
            const QString codigo = boleto.Banco().MontarCodigoBarras(t);
            const QString linha = boleto.Banco().MontarLinhaDigitavel(codigo, t);
            // Naming the file by the numeric billing type and layout gives each iteration a
            // distinct file.
            fc.setNomeArquivo(pasta.filePath(QStringLiteral("%1-%2.pdf").arg(b.tipo).arg(layout)));

            const QString pdf = boleto.GerarPDF();
            ASSERT_TRUE(QFile::exists(pdf));
            const QString texto = textoDoPdf(pdf);
            EXPECT_TRUE(texto.contains(linha)) << linha.toStdString() << " not in " << texto.left(600).toStdString();
            // The CNPJ "11222333000181" set in selecionar must come out punctuated as
            // 11.222.333/0001-81.
            EXPECT_TRUE(texto.contains(QStringLiteral("Livraria Ação Cultural Ltda - CNPJ: 11.222.333/0001-81")));
            // Exactly one symbol is accepted: the full 44-digit code as Interleaved 2 of 5. Any
            // extra symbol on the page, such as a QR code, fails this check.
            EXPECT_EQ(codigosDoPdf(pdf, pasta.path()), QStringList{QStringLiteral("I2/5:") + codigo});
        }
    }
}

TEST_F(BoletoFCFortesTest, BarsAreInterleavedTwoOfFiveWithWideBarsThreeTimesTheNarrow) {
    const QString codigo = QStringLiteral("75693117400000150501432101012345600000018001");
    const std::vector<BarraITF> barras = BarrasITF(codigo);
    // Start (2 bars), 22 pairs of 5 bars each, stop (2 bars).
    ASSERT_EQ(barras.size(), size_t(2 + 22 * 5 + 2));
    // The loop finds the narrowest and widest bar widths; their ratio must be 3 within 0.01.
    double estreita = 1, larga = 0;
    for (const BarraITF& b : barras) {
        estreita = std::min(estreita, b.largura);
        larga = std::max(larga, b.largura);
    }
    EXPECT_NEAR(larga / estreita, 3.0, 0.01);
}

TEST_F(BoletoFCFortesTest, BookletOfSeveralTitlesIsOnePdfAndEachTitleMayHaveItsOwn) {
    // Four installments, each with its own our-number, so each has a distinct barcode.
    const Banco& sicoob = kBancos[5];
    selecionar(sicoob);
    fc.setLayOut(lCarne);
    QStringList codigos;
    for (int i = 1; i <= 4; ++i) {
        TRIRiTitulo& t = titulo(sicoob, QStringLiteral("12-34%1/A").arg(i));
        t.setNossoNumero(QString::number(i));
        t.setTotalParcelas(4);
        t.setParcela(i);
        codigos << QStringLiteral("I2/5:") + boleto.Banco().MontarCodigoBarras(t);
    }
    fc.setNomeArquivo(pasta.filePath(QStringLiteral("carne.pdf")));
    const QString pdf = boleto.GerarPDF();
    EXPECT_EQ(pdf, pasta.filePath(QStringLiteral("carne.pdf")));
    // Four titles on 2 pages means the booklet puts more than one title on a page.
    EXPECT_EQ(QString(executar(QStringLiteral("pdfinfo"), {pdf})).contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))),
              true);
    QStringList lidos = codigosDoPdf(pdf, pasta.path()), todos = codigos;
    // Both lists are sorted because the order zbarimg reports codes on a page is not the order the
    // titles were added.
    lidos.sort();
    todos.sort();
    EXPECT_EQ(lidos, todos);

    // One file per title, named after the document number's digits; the layout keeps its name.
    const QString individual = boleto.ListadeBoletos()[1].GerarPDF();
    EXPECT_EQ(individual, pasta.filePath(QStringLiteral("carne_12342.pdf")));
    // Making the per-title PDF leaves the layout's own file name and its one-title index (-1) as
    // they were.
    EXPECT_EQ(fc.NomeArquivo(), pasta.filePath(QStringLiteral("carne.pdf")));
    EXPECT_EQ(codigosDoPdf(individual, pasta.path()), QStringList{codigos[1]});
    EXPECT_EQ(fc.IndiceImprimirIndividual(), -1);

    fc.setCalcularNomeArquivoPDFIndividual(false);
    // With the per-title name turned off, a one-title PDF is written under the base name.
    EXPECT_EQ(boleto.GerarPDF(2), pasta.filePath(QStringLiteral("carne.pdf")));
}

TEST_F(BoletoFCFortesTest, PixQrCodeOnTheReceiptDecodesToItsText) {
    // The delivery-receipt layout is the one expected to show the PIX QR code. The PIX text goes
    // in instruction 3 and must decode byte for byte.
    const Banco& itau = kBancos[4];
    selecionar(itau);
    fc.setLayOut(lPadraoEntrega);
    TRIRiTitulo& t = titulo(itau, QStringLiteral("77"));
    const QString pix = QStringLiteral("00020101021226850014br.gov.bcb.pix2563qrpix.bradesco.com.br/qr/v2/"
                                       "abc52040000530398654041.005802BR5905Livro6008Curitiba62070503***6304ABCD");
    t.setInstrucao3(pix);
    fc.setNomeArquivo(pasta.filePath(QStringLiteral("pix.pdf")));
    const QString pdf = boleto.GerarPDF();
    const QStringList codigos = codigosDoPdf(pdf, pasta.path());
    EXPECT_TRUE(codigos.contains(QStringLiteral("QR-Code:") + pix));
    // The receipt page carries both symbols, so the lookup uses contains rather than comparing the
    // whole list.
    EXPECT_TRUE(codigos.contains(QStringLiteral("I2/5:") + boleto.Banco().MontarCodigoBarras(t)));
    const QString texto = textoDoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Comprovante de Entrega")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Pague esta cobrança com PIX")));
}

// Stands in for the person at the preview and for the printer.
class FcGravador : public TRIRiBoletoFCFortes {
public:
    int previews = 0, impressoes = 0, paginas = 0;
    QString titulo;
    int copias = 0;
    QStringList textos;

protected:
    void mostrarPreview(const zc::report::ReportDocument& doc, const QString& t) override {
        ++previews;
        titulo = t;
        guardar(doc);
    }
    void enviarParaImpressora(const zc::report::ReportDocument& doc, QPrinter& printer) override {
        ++impressoes;
        copias = printer.copyCount();
        titulo = printer.docName();
        guardar(doc);
    }

private:
    // Replaces the stored texts on each call, so only the latest output is checked.
    void guardar(const zc::report::ReportDocument& doc) {
        paginas = doc.pageCount();
        textos.clear();
        for (int i = 0; i < doc.pageCount(); ++i) textos << doc.pageTexts(i);
    }
};

TEST_F(BoletoFCFortesTest, PreviewOrPrinterWithTheTitlesAskedFor) {
    FcGravador g;
    boleto.setRIRiBoletoFC(&g);
    selecionar(kBancos[3]);
    for (int i = 1; i <= 5; ++i) titulo(kBancos[3], QStringLiteral("DOC%1").arg(i));

    // With the default settings the preview opens once with all five titles. The window title is
    // built from the bank name, the agency and the account.
    boleto.Imprimir();
    EXPECT_EQ(g.previews, 1);
    EXPECT_EQ(g.paginas, 5);
    EXPECT_EQ(g.titulo, QStringLiteral("Boleto - BRADESCO Ag:1234-5 Conta:0012345-0"));

    g.setMostrarPreview(false);
    g.setMostrarSetup(false);
    // A printer that is not installed is refused rather than replaced by another one.
    g.setPrinterName(QStringLiteral("impbol-inexistente"));
    EXPECT_EQ(mensagemDe([&] { boleto.Imprimir(); }),
              QStringLiteral("Impressora \"impbol-inexistente\" não encontrada."));
    EXPECT_EQ(g.impressoes, 0);
    g.setPrinterName(QString());
    g.setNumCopias(2);
    // The index is zero-based, so 2 selects DOC3. The copy count of 2 is read back from the
    // QPrinter given to the hook.
    boleto.Imprimir(2);  // only the third title
    EXPECT_EQ(g.impressoes, 1);
    EXPECT_EQ(g.copias, 2);
    EXPECT_EQ(g.paginas, 1);
    EXPECT_TRUE(g.textos.contains(QStringLiteral("DOC3")));
    EXPECT_FALSE(g.textos.contains(QStringLiteral("DOC2")));
    EXPECT_EQ(g.IndiceImprimirIndividual(), -1);

    // With no bank type set, printing throws before any output hook runs.
    boleto.Banco().setTipoCobranca(cobNenhum);
    EXPECT_EQ(mensagemDe([&] { boleto.Imprimir(); }), QStringLiteral("Banco não definido, impossivel listar boleto"));
}

TEST_F(BoletoFCFortesTest, WhatTheBandsShow) {
    selecionar(kBancos[2]);  // Caixa
    fc.setLayOut(lCarne);
    TRIRiTitulo& unica = titulo(kBancos[2], QStringLiteral("1"));
    TRIRiTitulo& terceira = titulo(kBancos[2], QStringLiteral("2"));
    terceira.setTotalParcelas(12);
    terceira.setParcela(3);
    unica.setValorDocumento(zc::Money());
    // TRIRiBoletoFCFortesFr builds the report in memory from fc's settings. pageTexts(0) gives the
    // texts of the first page without writing a file.
    TRIRiBoletoFCFortesFr fr(fc);
    QStringList carne = fr.Preparar().pageTexts(0);
    // A title with no installment count shows "ÚNICA"; installment 3 of 12 shows "03 /12".
    EXPECT_TRUE(carne.contains(QStringLiteral("ÚNICA")));
    EXPECT_TRUE(carne.contains(QStringLiteral("03 /12")));
    EXPECT_TRUE(carne.contains(QStringLiteral("0,00")));  // the booklet shows a zero value
    EXPECT_EQ(carne.filter(QStringLiteral("SAC CAIXA")).size(), 2);  // the Caixa memo on each stub

    // The standard slip leaves a zero value and a missing due date empty, and shows "X" for a
    // bank digit of 10.
    fc.setLayOut(lPadrao);
    // An empty date tests that the standard slip leaves the due-date box blank.
    unica.setVencimento(QDate());
    const QStringList padrao = TRIRiBoletoFCFortesFr(fc).Preparar().pageTexts(0);
    EXPECT_FALSE(padrao.contains(QStringLiteral("0,00")));
    // The bank code with its check digit: 104-0 for Caixa here, 001-9 for Banco do Brasil below.
    EXPECT_TRUE(padrao.contains(QStringLiteral("104-0")));
    EXPECT_FALSE(padrao.contains(QStringLiteral("Comprovante de Entrega")));
    EXPECT_FALSE(padrao.contains(QStringLiteral("Pague esta cobrança com PIX")));

    selecionar(kBancos[0]);
    // Clearing the list after switching banks leaves only the Banco do Brasil title on page 0.
    boleto.ListadeBoletos().Clear();
    titulo(kBancos[0], QStringLiteral("1"));
    EXPECT_TRUE(TRIRiBoletoFCFortesFr(fc).Preparar().pageTexts(0).contains(QStringLiteral("001-9")));
}

TEST_F(BoletoFCFortesTest, OutputNamesAndSettingsOfThePrintLayout) {
    selecionar(kBancos[5]);
    // Surrounding blanks and a trailing slash are removed from the logo folder.
    fc.setDirLogo(QStringLiteral(" /imagens/logos/ "));
    EXPECT_EQ(fc.DirLogo(), QStringLiteral("/imagens/logos"));
    fc.setDirLogo(pasta.path());
    QFile(pasta.filePath(QStringLiteral("756.bmp"))).open(QIODevice::WriteOnly);
    // The logo is found by the bank number, 756 for Sicoob. Once a .png exists beside the .bmp,
    // the .png is chosen.
    EXPECT_EQ(fc.ArquivoLogo(), pasta.filePath(QStringLiteral("756.bmp")));
    QFile(pasta.filePath(QStringLiteral("756.png"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(fc.ArquivoLogo(), pasta.filePath(QStringLiteral("756.png")));
    // A negative copy count is stored as 0.
    fc.setNumCopias(-3);
    EXPECT_EQ(fc.NumCopias(), 0);

    // An empty list fails and leaves the output settings as they were.
    fc.setPrinterName(QStringLiteral("impbol"));
    fc.setNomeArquivo(pasta.filePath(QStringLiteral("b.pdf")));
    // The empty-list error comes before the layout changes its filter, preview, setup or printer
    // settings.
    EXPECT_EQ(mensagemDe([&] { boleto.GerarPDF(); }), QStringLiteral("Lista de Boletos está vazia"));
    EXPECT_EQ(fc.Filtro(), fiNenhum);
    EXPECT_TRUE(fc.MostrarPreview());
    EXPECT_TRUE(fc.MostrarSetup());
    EXPECT_EQ(fc.PrinterName(), QStringLiteral("impbol"));

    titulo(kBancos[5], QStringLiteral("9"));
    fc.setNomeArquivo(pasta.filePath(QStringLiteral("boletos.pdf")));
    // The HTML output takes the PDF name with its extension changed to .html, and embeds images as
    // base64 PNG data URIs.
    boleto.GerarHTML();
    EXPECT_EQ(fc.NomeArquivo(), pasta.filePath(QStringLiteral("boletos.html")));
    QFile html(fc.NomeArquivo());
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_TRUE(html.readAll().contains("data:image/png;base64,"));

    // With the stream form the PDF goes into the stream.
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // The stream form writes the PDF bytes into the buffer and then resets the filter to fiNenhum.
    boleto.GerarPDF(&buf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(fc.Filtro(), fiNenhum);

    // Clearing the name falls back to a default path ending in "/boleto".
    fc.setNomeArquivo(QString());
    EXPECT_TRUE(fc.NomeArquivo().endsWith(QStringLiteral("/boleto")));
}

}  // namespace
