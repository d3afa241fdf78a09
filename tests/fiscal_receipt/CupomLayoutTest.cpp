// What the receipt lines hold: fitting of texts, the item and total forms, the side-by-side blocks,
// notes without protocol or in contingency, and the errors that stop a receipt before it prints.

#include "CupomTestSupport.h"
#include "fiscal/danfe/CupomTexto.h"
#include "fiscal/danfe/ImprimirCupom.h"
#include "fiscal/nfe/RIRiNFe.h"

#include <QImage>
#include <QTemporaryDir>

using namespace zc::fiscal::danfe;
using namespace zc::fiscal::danfe::teste;
using zc::print::ReceiptModel;

// Checks the receipt text helpers and the tagged text and bytes produced by the ESC/POS DANFE
// component. Each printing test builds an Impressao, sets options on its danfe and pos members,
// prints a sale, event, voiding or free report, and reads back texto(), the text with printer tags
// such as </ae>, <c> and </corte>, or jobs->docs, the byte jobs sent to the printer. Error cases
// expect an exception carrying a given message and an empty pos buffer afterwards. The last test
// translates tags per model and turns logo files into raster bytes or a fallback tag.
TEST(CupomTexto, JustificaQuebraEEncaixa) {
    struct Caso {
        const char* texto;
        int n;
        const char* esperado;
    };
    // '|' splits the trimmed text into pieces spread over n columns: in "a|b|c" at 8 the five free
    // columns go 2 then 3, the later gap taking the extra. Without a marker the text is
    // left-aligned and padded. In the long case the amount keeps its 8 characters plus one blank,
    // leaving 20 - 8 - 1 = 11 for the description.
    const Caso casos[] = {
        {"Troco R$|5,00", 20, "Troco R$        5,00"},
        {"a|b|c", 8, "a  b   c"},
        {"sem marca", 12, "sem marca   "},
        {"  x|1  ", 5, "x   1"},
        // A description too long for the line gives way; the amount stays whole.
        {"Cartao de Credito Visa Internacional Platinum|1.250,00", 20, "Cartao de C 1.250,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(CupomJust(QString::fromUtf8(c.texto), c.n), QString::fromUtf8(c.esperado));
    }

    // Lines break at blanks with CRLF: "RUA DOS LIVREIROS" would need 17 columns, so the three
    // pieces of 7, 9 and 10 characters each get a line.
    EXPECT_EQ(CupomWrap(QStringLiteral("RUA DOS LIVREIROS 120 CENTRO"), 12), QStringLiteral("RUA DOS\r\nLIVREIROS\r\n120 CENTRO"));
    // A word longer than the line is split, not lost.
    EXPECT_EQ(CupomWrap(QStringLiteral("ABCDEFGHIJ"), 4), QStringLiteral("ABCD\r\nEFGH\r\nIJ"));
    // Line breaks already in the text are kept, not doubled.
    EXPECT_EQ(CupomWrap(QStringLiteral("A\r\nB"), 10), QStringLiteral("A\r\nB"));
    // Printer tags take no column.
    EXPECT_EQ(CupomWrap(QStringLiteral("<n>NFC-e nº 1</n> Via"), 16), QStringLiteral("<n>NFC-e nº 1</n> Via"));
    // 14 - 10 leaves four fill characters, two per side; for "ab" in 5 the odd one goes to the
    // right.
    EXPECT_EQ(CupomPadC(QStringLiteral(" Pendente "), 14, u'='), QStringLiteral("== Pendente =="));
    EXPECT_EQ(CupomPadC(QStringLiteral("ab"), 5, u'='), QStringLiteral("=ab=="));

    // The format depends on the state: 12 digits for SP are grouped in threes with dots, 13 for MG
    // become 3.3.3/4; text that is not digits, or has the wrong length, comes back unchanged.
    EXPECT_EQ(FormatarIE(QStringLiteral("110042490114"), QStringLiteral("SP")), QStringLiteral("110.042.490.114"));
    EXPECT_EQ(FormatarIE(QStringLiteral("0623079040081"), QStringLiteral("MG")), QStringLiteral("062.307.904/0081"));
    EXPECT_EQ(FormatarIE(QStringLiteral("ISENTO"), QStringLiteral("SP")), QStringLiteral("ISENTO"));
    EXPECT_EQ(FormatarIE(QStringLiteral("12345"), QStringLiteral("SP")), QStringLiteral("12345"));
}

TEST(CupomLayout, VendaComItensTotaisPagamentosEChave) {
    Impressao p;
    const auto nota = NotaNFCe();
    p.danfe.ImprimirDANFE(&nota);
    const QString t = p.texto();
    // Splitting on CRLF lets whole lines be compared, which also pins their exact width.
    const QStringList linhas = t.split(QStringLiteral("\r\n"));
    // 64 condensed columns on the ESC/POS model.
    EXPECT_TRUE(linhas.contains(QStringLiteral("</ae><c>") + CupomJust(QStringLiteral("#|Código|Descrição|Qtde|Un|Valor unit.|Valor total"), 64)));
    EXPECT_TRUE(t.contains(QStringLiteral("</ae><c>001 000123 DOM CASMURRO - MACHADO DE ASSIS")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("</ae><c>") +
                                CupomJust(QStringLiteral("Desconto ") + CupomPadL(QStringLiteral("-4,50"), 15) + QStringLiteral("|40,50"), 64)));
    // With a discount the total is plain and the amount to pay is expanded over half the columns.
    EXPECT_TRUE(linhas.contains(QStringLiteral("<c>") + CupomJust(QStringLiteral("Valor total R$|114,80"), 64)));
    // Only 32 columns, half of 64, because <e> expands the characters; the amount due is 114,80 -
    // 4,50 = 110,30.
    EXPECT_TRUE(linhas.contains(QStringLiteral("</ae><c><e>") + CupomJust(QStringLiteral("Valor a Pagar R$|110,30"), 32) + QStringLiteral("</e>")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("<c>") + CupomJust(QStringLiteral("Troco R$|10,00"), 64)));
    EXPECT_TRUE(t.contains(QStringLiteral("3524 1211 2223 3300 0181 6500 1000 0004 2110 0000 4215")));
    EXPECT_TRUE(t.contains(QStringLiteral("CONSUMIDOR - CPF 123.456.789-09")));
    EXPECT_TRUE(t.contains(QStringLiteral("NFC-e nº 000000421 Série 001 10/12/2024 14:30:05</n>")));
    EXPECT_TRUE(t.contains(QStringLiteral("Protocolo de Autorização:</n> 135240000123456")));
    // ViaConsumidor is off, so no copy label is printed; the contingency test turns it on.
    EXPECT_FALSE(t.contains(QStringLiteral("Via ")));
    EXPECT_TRUE(t.contains(QStringLiteral("I.E.:110.042.490.114")));
    EXPECT_TRUE(t.contains(QStringLiteral("<c>PEDIDO 000987\r\nVOLTE SEMPRE")));
    EXPECT_TRUE(t.endsWith(QStringLiteral("</corte>")));
    // Printing leaves nothing behind in the printer buffer.
    EXPECT_TRUE(p.pos.Buffer.isEmpty());
}

TEST(CupomLayout, SemCondensadoUmaLinhaELateral) {
    const auto nota = NotaNFCe();
    {
        // No condensed font and 42 columns: no condensed tags, totals in plain width, always stacked.
        Impressao p;
        // Both widths are 42, and although the side-by-side flags are set, no page-mode tag may
        // appear.
        p.pos.ColunasNormal = 42;
        p.pos.Colunas = 42;
        p.danfe.SuportaCondensado = false;
        p.danfe.ImprimeQRCodeLateral = true;
        p.danfe.ImprimeLogoLateral = true;
        // Both the note's and the item's discounts are cleared, so no amount-due line is printed.
        auto semDesconto = nota;
        semDesconto.Total.ICMSTot.vDesc = {};
        semDesconto.Det[1].Prod.vDesc = {};
        p.danfe.ImprimirDANFE(&semDesconto);
        const QString t = p.texto();
        EXPECT_FALSE(t.contains(QStringLiteral("<c>")));
        EXPECT_FALSE(t.contains(QStringLiteral("<mp>")));
        EXPECT_TRUE(t.contains(QStringLiteral("</ae>") + CupomJust(QStringLiteral("Valor total R$|114,80"), 42) + QStringLiteral("\r\n")));
        EXPECT_FALSE(t.contains(QStringLiteral("Valor a Pagar")));
    }
    {
        // One line per item: a long description is cut to its room.
        Impressao p;
        p.danfe.setImprimeEmUmaLinha(true);
        auto longa = nota;
        longa.Det[0].Prod.xProd = QStringLiteral("MEMORIAS POSTUMAS DE BRAS CUBAS EDICAO COMENTADA E ANOTADA");
        p.danfe.ImprimirDANFE(&longa);
        const QString linha = p.texto().split(QStringLiteral("\r\n")).filter(QStringLiteral("001 000123")).value(0);
        // The line is exactly 64 columns after its tags: the description is cut, while quantity,
        // unit price and total stay whole at the end.
        EXPECT_EQ(linha.size(), QStringLiteral("</ae><c>").size() + 64);
        EXPECT_TRUE(linha.startsWith(QStringLiteral("</ae><c>001 000123 MEMORIAS POSTUMAS")));
        EXPECT_TRUE(linha.endsWith(QStringLiteral(" 2 UN X 34,90 69,80")));
    }
    {
        // ESC/POS does page mode: the QR code and the consumer texts side by side.
        Impressao p;
        p.danfe.ImprimeQRCodeLateral = true;
        p.danfe.ImprimeLogoLateral = true;
        p.danfe.ImprimirDANFE(&nota);
        // The logo in a region of its own, the issuer's texts beside it in half the columns.
        EXPECT_TRUE(p.texto().startsWith(QStringLiteral("</zera><mp><mp_esquerda>0</mp_esquerda>")));
        EXPECT_TRUE(p.texto().contains(QStringLiteral("<c><n>LIVRARIA PAGINA CERTA LTDA</n>\r\nCNPJ:11.222.333/0001-81")));
        EXPECT_TRUE(p.texto().contains(QStringLiteral("<mp><mp_esquerda>")));
        EXPECT_TRUE(p.texto().contains(QStringLiteral("<mp_esquerda>270</mp_esquerda>")));
        // ESC L in the bytes shows that page mode reached the printer, not only the tagged text.
        EXPECT_TRUE(p.jobs->docs.at(0).contains(QByteArray("\x1BL")));
        // The Bematech has no page mode: the same settings print stacked.
        Impressao b(ReceiptModel::BematechEsc);
        b.danfe.ImprimeQRCodeLateral = true;
        b.danfe.ImprimirDANFE(&nota);
        EXPECT_FALSE(b.texto().contains(QStringLiteral("<mp>")));
    }
}

TEST(CupomLayout, NotaSemProtocoloEmContingenciaEHomologacao) {
    auto nota = NotaNFCe();
    // No protocol number, no reception time and offline emission make the note both pending and in
    // contingency.
    nota.procNFe.nProt.clear();
    nota.procNFe.dhRecbto = {};
    nota.Ide.tpEmis = zc::fiscal::xml::teOffLine;
    Impressao p;
    p.danfe.ViaConsumidor = true;
    p.danfe.ImprimirDANFE(&nota);
    const QString t = p.texto();
    // The notice after the title (filled with "=") and again above the QR code (filled with blanks).
    EXPECT_EQ(t.count(QStringLiteral("EMITIDA EM CONTINGÊNCIA")), 2);
    EXPECT_TRUE(t.contains(QStringLiteral("<c><n>") + CupomPadC(QStringLiteral(" Pendente de autorização "), 64, u'=')));
    EXPECT_TRUE(t.contains(QStringLiteral("<c><n>") + CupomPadC(QStringLiteral(" Pendente de autorização "), 64, u' ')));
    EXPECT_TRUE(t.contains(QStringLiteral("</n> Via Consumidor")));
    EXPECT_FALSE(t.contains(QStringLiteral("Protocolo de Autorização")));

    auto homolog = NotaNFCe();
    // Only the environment changes and the reception time is cleared; the protocol number stays.
    homolog.Ide.tpAmb = zc::fiscal::xml::taHomologacao;
    homolog.procNFe.dhRecbto = {};
    Impressao h;
    h.danfe.ImprimirDANFE(&homolog);
    EXPECT_EQ(h.texto().count(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")), 2);
    // An authorised note without its reception time prints the protocol but no authorisation date.
    EXPECT_TRUE(h.texto().contains(QStringLiteral("Protocolo de Autorização")));
    EXPECT_FALSE(h.texto().contains(QStringLiteral("Data de Autorização")));
}

TEST(CupomLayout, EventoInutilizacaoETextoLivre) {
    const auto nota = NotaNFCe();
    Impressao ev;
    ev.danfe.EventoNFe = {EventoCancelamento()};
    ev.danfe.ImprimirEVENTO(&nota);
    const QString t = ev.texto();
    EXPECT_TRUE(t.contains(QStringLiteral("</fn></ae>Evento:    110111")));
    EXPECT_TRUE(t.contains(QStringLiteral("Ambiente:  PRODUCAO\r\n")));
    EXPECT_TRUE(t.contains(QStringLiteral("</fn></ce><n>JUSTIFICATIVA</n>\r\n</fn></ae>CLIENTE DESISTIU DA COMPRA NO CAIXA")));
    EXPECT_TRUE(t.contains(QStringLiteral("Consulta via leitor de QR Code")));

    // A correction letter has no justification: its text goes under "CORREÇÃO".
    auto carta = EventoCancelamento();
    // The cancellation fixture becomes a correction letter: type changed, justification emptied,
    // correction text set.
    carta.InfEvento.tpEvento = zc::fiscal::xml::teCCe;
    carta.InfEvento.detEvento.xJust.clear();
    carta.InfEvento.detEvento.xCorrecao = QStringLiteral("ONDE SE LE RUA A, LEIA-SE RUA B");
    Impressao cce;
    cce.danfe.EventoNFe = {carta};
    cce.danfe.Cancelada = true;  // a cancelled print of the note is the event receipt
    cce.danfe.ImprimirDANFE(&nota);
    EXPECT_TRUE(cce.texto().contains(QStringLiteral("<n>CORREÇÃO</n>\r\n</fn></ae>ONDE SE LE RUA A, LEIA-SE RUA B")));
    EXPECT_FALSE(cce.texto().contains(QStringLiteral("JUSTIFICATIVA")));

    Impressao inut;
    inut.danfe.InutNFe = Inutilizacao();
    // With the justification emptied, the voiding receipt drops that section.
    inut.danfe.InutNFe.RetInutNFe.xJust.clear();
    inut.danfe.TemInutilizacao = true;
    inut.danfe.ImprimirINUTILIZACAO(&nota);
    EXPECT_TRUE(inut.texto().contains(QStringLiteral("AMBIENTE:         PRODUÇÃO")));
    EXPECT_TRUE(inut.texto().contains(QStringLiteral("NUM. INUTILIZADA: 430 a 440")));
    EXPECT_TRUE(inut.texto().contains(QStringLiteral("LIVRARIA PAGINA CERTA")));  // the issuer of the note heads it
    EXPECT_FALSE(inut.texto().contains(QStringLiteral("JUSTIFICATIVA")));

    Impressao livre;
    livre.pos.LinhasEntreCupons = 3;
    livre.pos.Ativar();
    // The second argument of 2 puts the report twice into one job, as the byte check below shows.
    livre.danfe.ImprimirRelatorio({QStringLiteral("LINHA 1"), QStringLiteral("LINHA 2")}, 2, false, false);
    EXPECT_EQ(livre.texto(), QStringLiteral("</zera></ae>\r\nLINHA 1\r\nLINHA 2\r\n</pular_linhas>"));
    // The length 26 is passed because the stream holds a NUL byte, where a plain char pointer
    // would end the array.
    const QByteArray uma = QByteArray("\x1B@\x1B" "a\x00\nLINHA 1\nLINHA 2\n\n\n\n\n", 26);
    EXPECT_EQ(livre.jobs->docs.at(0), uma + uma);
}

TEST(CupomLayout, ErrosParamAntesDeImprimirENadaSobraNoBuffer) {
    const auto nota = NotaNFCe();
    struct Caso {
        const char* nome;
        std::function<void(Impressao&)> preparar;
        std::function<void(Impressao&)> imprimir;
        const char* mensagem;
    };
    const auto venda = [&](Impressao& p) { p.danfe.ImprimirDANFE(&nota); };
    // A case may break the setup, the call or both; its message only has to occur in the exception
    // text.
    const Caso casos[] = {
        {"sem impressora", [](Impressao& p) { p.danfe.PosPrinter = nullptr; }, venda, "Componente PosPrinter não associado"},
        {"sem nota nem componente", [](Impressao&) {}, [](Impressao& p) { p.danfe.ImprimirDANFE(); },
         "Componente RIRiNFe não atribuído"},
        {"evento sem nota", [](Impressao&) {}, [](Impressao& p) { p.danfe.ImprimirEVENTO(); }, "Componente RIRiNFe não atribuído"},
        {"sem evento", [](Impressao&) {}, [&](Impressao& p) { p.danfe.ImprimirEVENTO(&nota); }, "Arquivo de Evento não informado!"},
        {"sem inutilização", [](Impressao&) {}, [&](Impressao& p) { p.danfe.ImprimirINUTILIZACAO(&nota); },
         "Objeto de inutilização não atribuído."},
        {"porta ausente", [](Impressao& p) { p.pos.Porta = QStringLiteral("ausente"); }, venda,
         "Ocorreu um problema ao ativar a mini-impressora. Verifique"},
        {"impressora recusa o trabalho", [](Impressao& p) { p.jobs->refuseOpen = true; }, venda,
         "Não foi possível imprimir o cupom"},
        {"QR Code grande demais",
         [](Impressao&) {},
         [&](Impressao& p) {
             auto n = nota;
             n.infNFeSupl.qrCode = QString(3500, u'X');
             p.danfe.ImprimirDANFE(&n);
         },
         "QRCode muito grande"},
        {"sem QR Code e sem componente",
         [](Impressao&) {},
         [&](Impressao& p) {
             auto n = nota;
             n.infNFeSupl.qrCode.clear();
             p.danfe.ImprimirDANFE(&n);
         },
         "A NFC-e não traz o QR Code"},
        {"sem endereço de consulta",
         [](Impressao&) {},
         [&](Impressao& p) {
             auto n = nota;
             n.infNFeSupl.urlChave.clear();
             p.danfe.ImprimirDANFE(&n);
         },
         "endereço de consulta"},
        {"PDF", [](Impressao&) {}, [&](Impressao& p) { p.danfe.ImprimirDANFEPDF(&nota); },
         "ImprimirDANFEPDF não implementado em: TRIRiNFeDANFeESCPOS"},
    };
    // A fresh Impressao per case keeps one failure's leftovers out of the next case.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Impressao p;
        c.preparar(p);
        try {
            c.imprimir(p);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.mensagem))) << e.what();
        }
        // A failed receipt leaves nothing to come out at the head of the next one.
        EXPECT_TRUE(p.pos.Buffer.isEmpty());
        // The refused-job case skips this check; every other case must send no job at all.
        if (!p.jobs->refuseOpen) EXPECT_TRUE(p.jobs->docs.empty());
    }
}

TEST(CupomLayout, ResumidoDevolveImprimeItensMesmoComErro) {
    auto nota = NotaNFCe();
    Impressao p;
    // The summarised print leaves the items out and sets ImprimeItens back to true.
    p.danfe.ImprimirDANFEResumido(&nota);
    EXPECT_FALSE(p.texto().contains(QStringLiteral("DOM CASMURRO")));
    EXPECT_TRUE(p.danfe.ImprimeItens);
    nota.infNFeSupl.qrCode = QString(3500, u'X');
    // ImprimeItens is set back even when the call throws.
    EXPECT_THROW(p.danfe.ImprimirDANFEResumido(&nota), std::exception);
    EXPECT_TRUE(p.danfe.ImprimeItens);
}

TEST(CupomLayout, TagsDosCuponsPorModeloELogoEmBitmap) {
    using zc::print::ReceiptTagOptions;
    struct Caso {
        const char* texto;
        ReceiptModel modelo;
        QByteArray bytes;
    };
    using B = QByteArray;
    const ReceiptModel E = ReceiptModel::EscPos, BM = ReceiptModel::BematechEsc, D = ReceiptModel::DarumaEsc,
                       DB = ReceiptModel::DieboldEsc;
    // The same tag becomes each model's own command: centring is ESC a on EscPos but ESC j on
    // DarumaEsc, the cut is GS V on two models and ESC m on the others, and DarumaEsc prints no
    // logo. Lengths are given wherever the bytes contain NUL.
    const Caso casos[] = {
        {"</ce>A", E, B("\x1B" "a\x01" "A\n")},  {"</ce>A", D, B("\x1Bj\x01" "A\n")},
        {"</ae>A", BM, B("\x1B" "a\x00" "A\n", 5)}, {"</ae>A", D, B("\x1Bj\x00" "A\n", 5)},
        {"</corte>", E, B("\n\n\x1DV\x01")},   {"</corte>", DB, B("\n\n\x1DV\x01")},
        {"</corte>", BM, B("\n\n\x1Bm")},       {"</corte>", D, B("\n\n\x1Bm")},
        {"</pular_linhas>", D, B("\n\n")},      {"</lf></logo>", E, B("\n\x1Cp\x01\x00\n", 6)},
        {"</lf></logo>", BM, B("\n\x1D/\x00\n", 5)}, {"</lf></logo>", D, B("\n\n")},
        // Page mode only where the model has it.
        {"<mp><mp_esquerda>1</mp_esquerda><mp_topo>0</mp_topo><mp_largura>2</mp_largura><mp_altura>3</mp_altura>"
         "<mp_direcao>0</mp_direcao>X</mp>", E,
         B("\x1BL\x1BW\x01\x00\x00\x00\x02\x00\x03\x00\x1BT\x00X\x0C\n", 18)},
        {"<mp><mp_esquerda>1</mp_esquerda><mp_direcao>0</mp_direcao>X</mp>", BM, B("X\n")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        ReceiptTagOptions o;
        o.model = c.modelo;
        // Two line feeds come before each cut, as the expected bytes show.
        o.linesBeforeCut = 2;
        // Hex strings make a mismatch readable in the failure message.
        EXPECT_EQ(zc::print::TranslateReceiptTags(QString::fromLatin1(c.texto), o).toHex(' '), c.bytes.toHex(' '));
    }

    // A 1-bit BMP logo prints as a raster image; a colour picture falls back to the printer's logo.
    QTemporaryDir dir;
    // Index 0 is white, so pixel (0,0) is the only black one: the raster is 2 bytes wide and 2
    // rows high, with data 80 00 00 00.
    QImage mono(16, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(0);
    mono.setPixel(0, 0, 1);
    const QString bmp = dir.filePath(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(mono.save(bmp, "BMP"));
    QImage cor(16, 2, QImage::Format_RGB32);
    cor.fill(Qt::red);
    const QString colorida = dir.filePath(QStringLiteral("cor.bmp"));
    ASSERT_TRUE(cor.save(colorida, "BMP"));
    const auto nota = NotaNFCe();
    Impressao p;
    p.danfe.Logo = bmp;
    p.danfe.ImprimirDANFE(&nota);
    // Reset, centre, then GS v 0 with width 2 and height 2 as little-endian pairs, followed by the
    // four data bytes.
    EXPECT_TRUE(p.jobs->docs.at(0).startsWith(B("\x1B@\x1B" "a\x01\x1Dv0\x00\x02\x00\x02\x00\x80\x00\x00\x00\n", 18)));
    Impressao q;
    q.danfe.Logo = colorida;
    q.danfe.ImprimirDANFE(&nota);
    // The colour picture yields no raster; the text opens with the logo tag.
    EXPECT_TRUE(q.texto().startsWith(QStringLiteral("</zera></ce></lf></logo>")));
}
