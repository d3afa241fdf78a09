// The command bytes of each label language for a table of label cases, sent through a file port.
#include "LabelJob.h"
#include "core/UserMessageError.h"
#include "labels/RIRiETQZplII.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QImage>
#include <cctype>
#include <functional>

using namespace zc::labels;
using zc::labels::test::FilePort;


namespace {

struct LabelCase {
    const char* name;
    TRIRiETQModelo modelo;
    std::function<void(TRIRiETQ&)> draw;
    QByteArray expected;  // the whole job as the printer receives it
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class LabelsLanguageTest : public ::testing::TestWithParam<LabelCase> {};

// Each case gets a fresh port and component. The lambda must end with Imprimir, so the whole
// framed job is in the file when take() reads and empties it.
TEST_P(LabelsLanguageTest, JobBytes) {
    const LabelCase& c = GetParam();
    FilePort port;
    TRIRiETQ etq;
    // usePort sets the model before the port path, so the language chosen by the case frames the
    // job.
    zc::labels::test::usePort(etq, port, c.modelo);
    c.draw(etq);
    // Both sides go through show, so a mismatch prints control and accented bytes as \xHH escapes
    // instead of raw bytes; the case name is added for the table row.
    EXPECT_BYTES(port.take(), c.expected) << c.name;
    // After Imprimir the command list must be empty again, or the commands of this job would be
    // sent again with the next one.
    EXPECT_EQ(etq.ListaCmd().Count(), 0);
}

// Prefix of every PPLA job with default settings; H10 follows the default temperature of 10, as
// SetTemperatura(15) below turns it into H15.
const QByteArray kPplaStart = "\x02L\r\x02V0\r\x02m\r\x02Q\rH10\rD11\r";
// Ending for one copy with an advance of 600: Q0001 carries the copies (Imprimir(12, 50) gives
// Q0012) and the f field is 220 plus the advance (0 gives f220, 50 gives f270, 600 gives f820).
const QByteArray kPplaEnd600 = "Q0001\rE\r\x02" "f820\r\x02Q";
// EPL2 prefix; SetVelocidade adds its S line right after it, as in the EPL2 code page case.
const QByteArray kEplStart = "R0,0\nO\nN\nD10\nZB\n";
const QByteArray kZplStart = "^XA\r\n^MMT\r\n^MCY\r\n~SD10\r\n^PON\r\n";

const LabelCase kCases[] = {
    {"PPLA text without a code page folds accents",
     etqPpla,
     [](TRIRiETQ& e) {
         // With no code page set, accented letters are folded to plain ASCII ("Ação Ñ" becomes
         // "Acao N"); 650 and 250 appear as the four-digit fields 0650 and 0250.
         e.ImprimirTexto(orNormal, 2, 1, 1, 650, 250, QStringLiteral("Ação Ñ"));
         e.Imprimir(1, 600);
     },
     kPplaStart + "121100006500250Acao N\r" + kPplaEnd600},
    {"PPLA text in code page 850, font 9 with sub-font, multiplier 24",
     etqPpla,
     [](TRIRiETQ& e) {
         // Code page 850 adds the KI<2 line to the job and sends é as the single byte \x82.
         e.SetPaginaDeCodigo(pce850);
         // Multiplier 24 is the highest accepted; the refusal test shows 25 and -1 rejected with
         // "entre 0 e 24".
         e.ImprimirTexto(or90, QStringLiteral("9"), 24, 10, 10, 20, QStringLiteral("é"), 12);
         e.ImprimirTexto(orNormal, QStringLiteral("2"), 1, 1, 10, 20, QStringLiteral("x"), 12);
         // An advance of 0 ends the job with f220 instead of f820.
         e.Imprimir(1, 0);
     },
     "\x02L\r\x02V0\r\x02m\r\x02Q\rH10\rD11\r\x02KI<2\r49OA01200100020\x82\r12110000010"
     "0020x\rQ0001\rE\r\x02" "f220\r\x02Q"},
    {"PPLA reverse print is sent once per change",
     etqPpla,
     [](TRIRiETQ& e) {
         // The reverse flag emits A5 only when it changes: the second reversed text adds nothing,
         // and going back to normal emits A1 before "c".
         e.ImprimirTexto(orNormal, 1, 1, 1, 0, 0, QStringLiteral("a"), 0, true);
         e.ImprimirTexto(orNormal, 1, 1, 1, 0, 0, QStringLiteral("b"), 0, true);
         e.ImprimirTexto(orNormal, 1, 1, 1, 0, 0, QStringLiteral("c"), 0, false);
         e.Imprimir(1, 600);
     },
     kPplaStart + "A5\r111100000000000a\r111100000000000b\rA1\r111100000000000c\r" + kPplaEnd600},
    {"PPLA barcodes, line, box and QR code; copies and density",
     etqPpla,
     [](TRIRiETQ& e) {
         e.SetTemperatura(15);
         e.SetVelocidade(3);
         // The left margin is added to every horizontal position: the barcode at 100 comes out as
         // 0105, the line and box at 10 as 0015.
         e.MargemEsquerda = 5;
         e.ImprimirBarras(orNormal, barCODE128, 3, 2, 50, 100, QStringLiteral("123"), 90, becNAO);
         // The string overload passes the type and bar codes as given ("F", "B", "2") into the
         // command.
         e.ImprimirBarras(orNormal, QStringLiteral("F"), QStringLiteral("B"), QStringLiteral("2"), 20, 15,
                          QStringLiteral("9788535902778"), 70);
         e.ImprimirLinha(10, 10, 500, 5);
         e.ImprimirCaixa(10, 10, 500, 300, 4, 6, 3);
         e.ImprimirQRCode(5, 5, QStringLiteral("abc"), 3, 2, 7);
         // Twelve copies and an advance of 50 give Q0012 and f270.
         e.Imprimir(12, 50);
     },
     "\x02L\r\x02V0\r\x02m\r\x02Q\rH15\rD11\rPC\r1e3209000500105123\r"
     "1FB2" "070" "0020" "0020" "9788535902778\r"
     "1X11000" "0010" "0015" "L500005\r1X1100000100015B500300006004\r1W1D330000005001" "02,QA,abc\r"
     "Q0012\rE\r\x02" "f270\r\x02Q"},
    {"EPL2 converts tenths of a millimetre to dots and quotes texts",
     etqEpl2,
     [](TRIRiETQ& e) {
         // Quotes and backslashes inside the text are escaped with a backslash, accents are
         // folded, and the vertical 100 and horizontal 300 tenths of a millimetre become y 80 and
         // x 240 dots.
         e.ImprimirTexto(orNormal, 2, 1, 1, 100, 300, QStringLiteral("Ação \"1\" C:\\"));
         // or180 puts rotation 2 in the command, and with font 5 the text is sent in capitals
         // ("minúsculo" becomes "MINUSCULO").
         e.ImprimirTexto(or180, 5, 2, 3, 0, 0, QStringLiteral("minúsculo"));
         // A text that already comes wrapped in quotes is sent as it is, without being quoted or
         // escaped a second time.
         e.ImprimirTexto(orNormal, 2, 1, 1, 0, 0, QStringLiteral("\"pronto\""));
         e.Imprimir(1, 600);
     },
     kEplStart + "A240,80,0,2,1,1,N,\"Acao \\\"1\\\" C:\\\\\"\nA0,0,2,5,2,3,N,\"MINUSCULO\"\n"
                 "A0,0,0,2,1,1,N,\"pronto\"\nP1\nN"},
    {"EPL2 code page, barcode, QR code, line and box with the larger thickness",
     etqEpl2,
     [](TRIRiETQ& e) {
         // Code page 1252 adds the I8,A,001 line, and ç goes out as the byte \xE7 instead of being
         // folded.
         e.SetPaginaDeCodigo(pce1252);
         e.SetVelocidade(4);
         // With dots as the unit, positions pass unchanged: vertical 10 and horizontal 20 give
         // A20,10.
         e.SetUnidade(etqDots);
         e.ImprimirTexto(orNormal, 3, 1, 1, 10, 20, QStringLiteral("Preço"));
         // EAN13 becomes E30 in EPL2, and becSIM turns on the readable text flag B.
         e.ImprimirBarras(orNormal, barEAN13, 2, 2, 120, 50, QStringLiteral("9788535902778"), 80, becSIM);
         // The quote inside the QR data is escaped like a text quote.
         e.ImprimirQRCode(10, 10, QStringLiteral("x\"y"), 4, 3, 2);
         e.ImprimirLinha(1, 2, 300, 3);
         // The box keeps the larger of the two thicknesses (5 rather than 2), and its far corner
         // is origin plus size: 20 + 100 = 120 across, 10 + 50 = 60 down.
         e.ImprimirCaixa(10, 20, 100, 50, 2, 5);
         e.Imprimir(3, 0);
     },
     "R0,0\nO\nN\nD10\nZB\nS4\nI8,A,001\nA20,10,0,3,1,1,N,\"Pre\xE7o\"\nB50,120,0,E30,2,2,80,B,\"9788535902778\"\n"
     "b10,10,Q,m2,s4,eH,iA,\"x\\\"y\"\nLO2,1,300,3\nX20,10,5,120,60\nP3\nN"},
    {"ZPL II escapes carets and accented bytes, feeds and clears memory",
     etqZPLII,
     [](TRIRiETQ& e) {
         // In ZPL II code page 1252 is announced with ^CI27 after the prefix.
         e.SetPaginaDeCodigo(pce1252);
         e.ImprimirTexto(orNormal, QStringLiteral("A"), 1, 1, 100, 300, QStringLiteral("a^b é"));
         // or90 gives orientation B, the 30 and 20 sizes go out as height 20 and width 30, and the
         // reverse flag adds ^FR.
         e.ImprimirTexto(or90, QStringLiteral("0"), 30, 20, 0, 0, QStringLiteral("plain"), 0, true);
         // Positions and the height are converted to dots (100 becomes 80), and becSIM gives Y in
         // the ^BC command.
         e.ImprimirBarras(orNormal, barCODE128, 3, 2, 100, 100, QStringLiteral("123"), 100, becSIM);
         e.ImprimirLinha(0, 0, 500, 10);
         e.ImprimirCaixa(0, 0, 500, 300, 10, 20, 9);
         e.ImprimirQRCode(0, 0, QStringLiteral("q"), 5, 1, 2);
         // Two copies give ^PQ2. After ^XZ the job adds ^PH and ^MCY, the feed and memory clearing
         // named by the case.
         e.Imprimir(2, 600);
     },
     "^XA\r\n^MMT\r\n^MCY\r\n~SD10\r\n^PON\r\n^CI27\r\n^FO240,80^AAN,1,1^FH\\^FDa\\5Eb \\E9^FS\r\n"
     "^FO0,0^A0B,20,30^FR^FDplain^FS\r\n^FO80,80^BY2,,100^BCN,80,Y,N^FD123^FS\r\n"
     "^FO0,0^GB400,8,8,B,0^FS\r\n^FO0,0^GB400,240,16,B,8^FS^FS\r\n^FO0,0^BQN,2,5,^FDMA,q^FS\r\n"
     "^PQ2\r\n^XZ\r\n^PH\r\n^MCY"},
    {"EscLabel adds detection, dimensions, resolution, speed and colour",
     etqEscLabel,
     [](TRIRiETQ& e) {
         e.SetVelocidade(5);
         // Dimensions are converted like positions: width 500 gives L,400 and 30 gives C,24.
         e.DefinirDimensoes(1000, 500, 30, 0);
         // The colour's low byte comes out first: 0x0000FF is sent as C255,0,0, and 0xFFFFFF as
         // 255,255,255.
         e.DefinirCor(0x0000FF, 255, 0xFFFFFF, 0);
         e.ImprimirTexto(orNormal, QStringLiteral("A"), 1, 1, 0, 0, QStringLiteral("x"));
         e.Imprimir(1, 0);
     },
     "^XA\r\n^S(CLM,D,W\r\n^MMT\r\n^S(CLS,P,799\r\n^S(CLS,L,400\r\n^S(CLS,C,24\r\n^MCY\r\n^S(CLR,R,200\r\n"
     "^S(CLR,P,200\r\n^S(CLR,Z,200\r\n^PON\r\n^S(CMP,S,5\r\n^FO0,0^AAN,1,1^F(C255,0,0,255,D,255,255,255,0,D^FDx^FS\r\n"
     "^PQ1\r\n^XZ\r\n^MCY"},
};

// Test names may only hold letters, digits and underscores, so the generator keeps just the
// alphanumeric characters of each case name.
INSTANTIATE_TEST_SUITE_P(Cases, LabelsLanguageTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LabelCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
                             return n;
                         });

// Each refused call leaves the command list as it was, with the message the user reads.
TEST(LabelsLanguageErrors, RefusedCallsNameTheLimit) {
    struct Case {
        TRIRiETQModelo modelo;
        std::function<void(TRIRiETQ&)> call;
        const char* message;
    };
    const Case cases[] = {
        {etqPpla, [](TRIRiETQ& e) { e.ImprimirTexto(orNormal, 1, 25, 1, 0, 0, QStringLiteral("x")); },
         "Informe um valor entre 0 e 24"},
        {etqPpla, [](TRIRiETQ& e) { e.ImprimirTexto(orNormal, 1, -1, 1, 0, 0, QStringLiteral("x")); },
         "Informe um valor entre 0 e 24"},
        {etqPpla, [](TRIRiETQ& e) { e.ImprimirTexto(orNormal, QStringLiteral("A"), 1, 1, 0, 0, QStringLiteral("x")); },
         "Fonte deve ser de 0 a 9"},
        {etqPpla, [](TRIRiETQ& e) { e.ImprimirTexto(orNormal, 1, 1, 1, 10000, 0, QStringLiteral("x")); },
         "Vertical deve ser de 0 a 9999"},
        {etqPpla, [](TRIRiETQ& e) { e.ImprimirTexto(orNormal, 1, 1, 1, 0, 0, QString(256, u'x')); },
         "Tamanho máximo para o texto 255 caracteres"},
        {etqPpla, [](TRIRiETQ& e) { e.ImprimirBarras(orNormal, barSTANDARD, 2, 2, 0, 0, QStringLiteral("1")); },
         "Código barSTANDARDnão suportado por: PPLA"},
        {etqPpla, [](TRIRiETQ& e) { e.ImprimirBarras(orNormal, QStringLiteral("Z"), 2, 2, 0, 0, QStringLiteral("1")); },
         "Tipo Cod.Barras deve ser de \"A\" a \"T\""},
        {etqPpla, [](TRIRiETQ& e) { e.ImprimirLinha(0, 0, 1000, 1); }, "Largura deve ser de 0 a 999"},
        {etqEpl2, [](TRIRiETQ& e) { e.ImprimirTexto(orNormal, 6, 1, 1, 0, 0, QStringLiteral("x")); },
         "Fonte deve ser de \"0\" a \"5\""},
        {etqEpl2, [](TRIRiETQ& e) { e.ImprimirTexto(orNormal, 2, 25, 1, 0, 0, QStringLiteral("x")); },
         "Multiplicador deve ser de 1 a 24"},
        {etqEpl2, [](TRIRiETQ& e) { e.ImprimirBarras(orNormal, QStringLiteral("2"), 3, 1, 0, 0, QStringLiteral("1")); },
         "Barra Fina para o Cod.Barras 2 deve ser de 2 a 4"},
        {etqEpl2, [](TRIRiETQ& e) { e.ImprimirBarras(orNormal, QStringLiteral("2G"), 4, 2, 0, 0, QStringLiteral("1")); },
         "Barra Fina para o Cod.Barras 2G deve ser de 3 a 4"},
        {etqEpl2, [](TRIRiETQ& e) { e.ImprimirBarras(orNormal, QStringLiteral("1"), 1, 2, 0, 0, QStringLiteral("1")); },
         "Barra Larga deve ser de 2 a 30"},
        {etqEpl2, [](TRIRiETQ& e) { e.ImprimirBarras(orNormal, QStringLiteral("1"), 3, 4, 0, 0, QStringLiteral("1")); },
         "Barra Fina deve ser inferior ou Igual a Barra Larga"},
        {etqZPLII, [](TRIRiETQ& e) { e.ImprimirTexto(orNormal, QStringLiteral("a"), 1, 1, 0, 0, QStringLiteral("x")); },
         "Fonte deve \"0\" a \"9\" e \"A\" a \"Z\""},
        {etqZPLII, [](TRIRiETQ& e) { e.ImprimirTexto(orNormal, 1, 1, 1, 0, 32001, QStringLiteral("x")); },
         "Horizontal deve estar entre 0 e 32000"},
        {etqZPLII, [](TRIRiETQ& e) { e.ImprimirImagem(11, 0, 0, QStringLiteral("logo")); },
         "Multiplicador Imagem deve ser de 1 a 10"},
        {etqNenhum, [](TRIRiETQ& e) { e.ImprimirTexto(orNormal, 1, 1, 1, 0, 0, QStringLiteral("x")); },
         "Metodo: ComandoImprimirTexto não implementada em: Não Definida"},
        {etqEpl2, [](TRIRiETQ& e) { e.ComandoGravaRFIDASCII(QStringLiteral("x")); },
         "Metodo: ComandoGravaRFIDASCII não implementada em: EPL2"},
    };
    // Each refusal runs on its own component, so one case's commands cannot affect the count of
    // the next.
    for (const Case& c : cases) {
        TRIRiETQ etq;
        etq.SetModelo(c.modelo);
        // One accepted command is queued first, so the check proves a refusal keeps existing
        // commands rather than just leaving an empty list. With etqNenhum, ImprimirTexto itself is
        // refused, so nothing is queued.
        if (c.modelo != etqNenhum) etq.ImprimirTexto(orNormal, 1, 1, 1, 0, 0, QStringLiteral("antes"));
        const int before = etq.ListaCmd().Count();
        try {
            c.call(etq);
            // This line is reached only when the call did not throw.
            ADD_FAILURE() << "no refusal, expected: " << c.message;
        } catch (const zc::core::UserMessageError& e) {
            // The message must match exactly, accents and spacing included; the literals are
            // UTF-8, hence fromUtf8.
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        // The count is checked after either outcome, so a call that queued a partial command
        // before throwing also fails here.
        EXPECT_EQ(etq.ListaCmd().Count(), before) << c.message;
    }
}

// Limits checked when the job is framed: they stop the job and leave nothing behind.
TEST(LabelsLanguageErrors, FramingLimitsStopTheJobAndEmptyTheList) {
    struct Case {
        TRIRiETQModelo modelo;
        // Speed -1 is passed in the rows that test another limit, and those rows expect that other
        // message, so Imprimir must not refuse the -1 first.
        int copias, avanco, temperatura, velocidade;
        const char* message;
    };
    // Messages are compared verbatim, trailing spaces included.
    const Case cases[] = {
        {etqPpla, 1, 780, 10, -1, "Avanço de Etiquetas deve ser de 0 a 779"},
        {etqPpla, 10000, 0, 10, -1, "NumCopias deve ser de 1 a 9999"},
        {etqPpla, 1, 0, 21, -1, "Temperatura deve ser de 0 a 20"},
        {etqPpla, 1, 0, 10, 5, "Velocidade deve ser de 1 a 4 "},
        {etqEpl2, 65536, 0, 10, -1, "NumCopias deve ser de 1 a 65535"},
        {etqEpl2, 1, 0, 16, -1, "Temperatura deve ser de 0 a 15"},
        {etqEpl2, 1, 0, 10, 7, "Velocidade deve ser de 0 a 6"},
        {etqZPLII, 1000, 0, 10, -1, "NumCopias deve ser de 1 a 999"},
        {etqZPLII, 1, 0, 10, 13, "Velocidade deve ser de 2 a 12 "},
        {etqEscLabel, 1, 0, 10, 15, "Velocidade deve ser de 1 a 14"},
    };
    for (const Case& c : cases) {
        FilePort port;
        TRIRiETQ etq;
        zc::labels::test::usePort(etq, port, c.modelo);
        etq.SetTemperatura(c.temperatura);
        etq.SetVelocidade(c.velocidade);
        // One drawn line gives Imprimir something to frame, so the refusal has queued commands to
        // discard.
        etq.ImprimirLinha(0, 0, 10, 10);
        try {
            etq.Imprimir(c.copias, c.avanco);
            ADD_FAILURE() << "no refusal, expected: " << c.message;
        } catch (const zc::core::UserMessageError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        // A refused Imprimir must empty the command list, clear both framing flags and write no
        // bytes to the port.
        EXPECT_EQ(etq.ListaCmd().Count(), 0) << c.message;
        EXPECT_FALSE(etq.EtqInicializada() || etq.EtqFinalizada());
        EXPECT_TRUE(port.take().isEmpty()) << c.message;
    }
}

TEST(LabelsLanguageImages, ImageCommandsNormaliseNamesAndCheckFormats) {
    FilePort port;
    TRIRiETQ etq;
    zc::labels::test::usePort(etq, port, etqZPLII);
    // Deleting every image outside a label is a job of its own.
    etq.ApagarImagem(QStringLiteral("*"));
    EXPECT_BYTES(port.take(), QByteArray("^XA^IDR:*.*^FS^XZ"));
    etq.SetLimparMemoria(false);
    // The name is uppercased and its extension replaced by .GRF before it is sent.
    etq.ApagarImagem(QStringLiteral("logo.bmp"));
    EXPECT_BYTES(port.take(), QByteArray("^XA^IDE:LOGO.GRF^FS^XZ"));

    // A 1-bit BMP of 9 x 2 pixels, the left column dark.
    QImage img(9, 2, QImage::Format_Mono);
    img.setColorCount(2);
    img.setColor(0, qRgb(0, 0, 0));
    img.setColor(1, qRgb(255, 255, 255));
    // Index 1 is white, so after the fill only the two pixels set to index 0 below are dark.
    img.fill(1);
    img.setPixel(0, 0, 0);
    img.setPixel(0, 1, 0);
    QByteArray bmp;
    {
        QBuffer b(&bmp);
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(img.save(&b, "BMP"));
    }
    QString nome = QStringLiteral("logo-etiq.bmp");
    // The name is passed by reference and rewritten: the hyphen is dropped, the letters uppercased
    // and .GRF added.
    etq.CarregarImagem(bmp, nome);
    EXPECT_EQ(nome, QStringLiteral("LOGOETIQ.GRF"));
    // Loading first deletes any image of the same name (^IDE) and then sends ~DG. Each row is
    // 8000: the dark left pixel is the high bit, and the rest are clear.
    EXPECT_BYTES(port.take(), QByteArray("^IDE:LOGOETIQ.GRF^FS~DGE:LOGOETIQ.GRF,4,2,80008000"));

    QString png = QStringLiteral("x");
    // Data that does not decode as the given format is refused, and nothing reaches the port.
    EXPECT_THROW(etq.CarregarImagem(QByteArray("not an image"), png, true, QStringLiteral("PNG")),
                 zc::core::UserMessageError);
    EXPECT_TRUE(port.take().isEmpty());

    TRIRiETQ ppla;
    // The same port file is reused; take() above left it empty.
    zc::labels::test::usePort(ppla, port, etqPpla);
    QString n2 = QStringLiteral("logo_etiq");
    // For PPLA the underscore is dropped and no extension is added.
    ppla.CarregarImagem(bmp, n2, false, QStringLiteral("bmp"));
    EXPECT_EQ(n2, QStringLiteral("LOGOETIQ"));
    // Last raster row first, dark pixels as cleared bits.
    EXPECT_BYTES(port.take(), QByteArray("\x02IAFLOGOETIQ\r80028000\r80028000\rFFFF\r"));
    try {
        QString n3 = QStringLiteral("x");
        // A buffer that starts like a BMP but is not a valid monochrome one gets its own message.
        ppla.CarregarImagem(QByteArray("BM not really"), n3, true, QStringLiteral("BMP"));
        ADD_FAILURE();
    } catch (const zc::core::UserMessageError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Imagem não é BMP Monocromática"));
    }
}

TEST(LabelsLanguageImages, ZplCrc16) {
    TRIRiETQ etq;
    TRIRiETQZplII zpl(etq);
    // "123456789" is the usual CRC check input; the result is returned as four uppercase hex
    // digits, and empty input gives 0000.
    EXPECT_EQ(zpl.CalcularCRC16("123456789"), QByteArray("31C3"));
    EXPECT_EQ(zpl.CalcularCRC16(""), QByteArray("0000"));
}

}  // namespace
