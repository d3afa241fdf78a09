// The fixed label layouts (shipping labels, product strips), the EPL2 command files and the Argox
// library calls, each checked in the bytes that reach the printer's port.
#include "LabelJob.h"
#include "core/UserMessageError.h"
#include "labels/ArgoxLibrary.h"
#include "labels/FrmRiriEtq.h"
#include "labels/RawLabelFiles.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zc::labels;
using zc::labels::test::FilePort;

namespace {

// A missing file reads as "<missing>", so the byte comparison fails visibly instead of comparing
// an empty array.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

const QByteArray kPplaStart = "\x02L\r\x02V0\r\x02m\r\x02Q\rH10\rD11\r";
const QByteArray kPplaEnd = "Q0001\rE\r\x02" "f820\r\x02Q";

TEST(LabelsAdapter, ShippingLabelWithSenderForSchoolDelivery) {
    FilePort port;
    // The form sends its labels to the given port path.
    TFrmRiriEtq frm(port.path);
    // The last argument prints as "Aluno: Joao", with its accent folded like every PPLA text.
    frm.ImpEtiqArgoxP(QStringLiteral("Maria"), QStringLiteral("Rua A"), QStringLiteral("Centro"),
                      QStringLiteral("01001-000 São Paulo SP"), QStringLiteral("01001000"), QStringLiteral("Editora"),
                      QStringLiteral("Rua B"), QStringLiteral("02002-000"), QStringLiteral("123"),
                      QStringLiteral("ENTREGA NA ESCOLA"), QStringLiteral("1,5"), QStringLiteral("77"),
                      QStringLiteral("João"));
    // No address lines; the order number and then the invoice number at the same place.
    EXPECT_BYTES(port.take(), kPplaStart +
                                  "121100006500250Editora\r121100006000250Rua B\r12110000550025002002-000\r"
                                  "122100004750030DESTINATARIO:\r121100004200030Maria\r121100003200030Aluno: Joao\r"
                                  "121100002000030Transp: ENTREGA NA ESCOLA\r"
                                  "121100002000600Ped: 77  NF: 123  Peso: 1,5\r"
                                  "1E220900050055077\r1E2209000500550123\r" +
                                  kPplaEnd);
    // The layout closes the component once the job is sent.
    EXPECT_FALSE(frm.RIRiETQ.Ativo());
}

TEST(LabelsAdapter, ShippingLabelWithoutSenderOnEachFamily) {
    FilePort port;
    TFrmRiriEtq frm(port.path);
    // No postal code: its barcode is left out.
    frm.ImpEtiqArgox2(QStringLiteral("Ana"), QStringLiteral("Rua C"), QStringLiteral("Sé"), QStringLiteral("SP"),
                      QStringLiteral(" "), {}, {}, {}, QStringLiteral("9"), QStringLiteral("Correio"),
                      QStringLiteral("2"));
    EXPECT_BYTES(port.take(), kPplaStart +
                                  "122100004750030DESTINATARIO:\r121100004250030Ana\r121100003750030Rua C\r"
                                  "121100003250030Se\r121100002750030SP\r121100002000030Transp: Correio\r"
                                  "121100002000600NF: 9  Peso: 2\r1E22090005005509\r" +
                                  kPplaEnd);

    // This layout writes EPL2 commands. An empty invoice still prints its label, "NF:   Peso: 2",
    // while the postal code gets a barcode.
    frm.ImpEtiqZebra(QStringLiteral("Ana"), QStringLiteral("Rua C"), QStringLiteral("Sé"), QStringLiteral("SP"),
                     QStringLiteral("01001000"), {}, {}, {}, QString(), QStringLiteral("Correio"), QStringLiteral("2"),
                     QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("y"), 1);
    EXPECT_BYTES(port.take(), QByteArray("R0,0\nO\nN\nD10\nZB\nA24,380,0,2,2,1,N,\"DESTINATARIO:\"\n"
                                         "A24,340,0,2,1,1,N,\"Ana\"\nA24,300,0,2,1,1,N,\"Rua C\"\n"
                                         "A24,260,0,2,1,1,N,\"Se\"\nA24,220,0,2,1,1,N,\"SP\"\n"
                                         "A24,160,0,2,1,1,N,\"Transp: Correio\"\nA480,160,0,2,1,1,N,\"NF:   Peso: 2\"\n"
                                         "B80,40,0,E,2,2,72,B,\"01001000\"\nP1\nN"));
}

TEST(LabelsAdapter, ProductStripsPrintAtTheThirdColumn) {
    FilePort port;
    TFrmRiriEtq frm(port.path);
    frm.ImpBematech3(1, QStringLiteral("Dom Casmurro"), QStringLiteral("9788535902778"));
    frm.ImpBematech3(2, QStringLiteral("ABCDEFGHIJKLMNOPQRST"), QStringLiteral("1"));
    // The first two columns are only queued; nothing reaches the port until the third column is
    // given.
    EXPECT_TRUE(port.take().isEmpty());
    // The title is split after its last blank within the line: "Memorias postumas " and "de Bras
    // Cubas", as "Dom Casmurro" becomes "Dom " and "Casmurro". A title of exactly 20 characters
    // stays whole, with an empty second line.
    frm.ImpBematech3(3, QStringLiteral("Memórias póstumas de Brás Cubas"), QStringLiteral("2"));
    // Column 2 starts at 400 tenths of a millimetre (320 dots), column 3 at 750 (599 dots).
    EXPECT_BYTES(port.take(),
                 QByteArray("R0,0\nO\nN\nD10\nZB\n"
                            "A40,40,0,2,1,1,N,\"Dom \"\nA40,64,0,2,1,1,N,\"Casmurro\"\nB40,96,0,E30,2,2,64,B,\"9788535902778\"\n"
                            "A320,40,0,2,1,1,N,\"ABCDEFGHIJKLMNOPQRST\"\nA320,64,0,2,1,1,N,\"\"\nB320,96,0,E30,2,2,64,B,\"1\"\n"
                            "A599,40,0,2,1,1,N,\"Memorias postumas \"\nA599,64,0,2,1,1,N,\"de Bras Cubas\"\n"
                            "B599,96,0,E30,2,2,64,B,\"2\"\nP1\nN"));
    EXPECT_FALSE(frm.RIRiETQ.Ativo());

    // In this strip the title is cut at 20 characters ("Um titulo bem mais l") rather than split.
    // Columns advance by 350: horizontal 0010, 0360, 0710 for the texts and 0015, 0365, 0715 for
    // the barcodes.
    frm.ImpCBArgoxP(1, QStringLiteral("Um título bem mais longo que vinte"), QStringLiteral("9788535902778"));
    frm.ImpCBArgoxP(2, QStringLiteral("B"), QStringLiteral("1"));
    frm.ImpCBArgoxP(3, QStringLiteral("C"), QStringLiteral("2"));
    EXPECT_BYTES(port.take(), kPplaStart +
                                  "121100001300010Um titulo bem mais l\r1F22070002000159788535902778\r"
                                  "121100001300360B\r1F22070002003651\r121100001300710C\r1F22070002007152\r" +
                                  kPplaEnd);
}

// Each row gives the title and the two expected lines. Twenty characters stay whole. A longer
// title with no break is cut at 20. Otherwise the title is split after the last blank or hyphen,
// which stays on the first line, and an empty title gives two empty lines.
TEST(LabelsAdapter, TitleSplitForTheEpl2Strip) {
    const QString cases[][3] = {
        {QStringLiteral("ABCDEFGHIJKLMNOPQRST"), QStringLiteral("ABCDEFGHIJKLMNOPQRST"), {}},
        {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), QStringLiteral("ABCDEFGHIJKLMNOPQRST"), QStringLiteral("UVWXYZ")},
        {QStringLiteral("O cortiço, romance"), QStringLiteral("O cortiço, "), QStringLiteral("romance")},
        {QStringLiteral("Vidas-secas"), QStringLiteral("Vidas-"), QStringLiteral("secas")},
        {QString(), QString(), QString()},
    };
    for (const auto& c : cases) {
        const auto [l1, l2] = TFrmRiriEtq::DividirTitulo(c[0]);
        EXPECT_EQ(l1, c[1]) << c[0].toStdString();
        EXPECT_EQ(l2, c[2]) << c[0].toStdString();
    }
}

TEST(LabelsRawFiles, ShippingLabelFileLayouts) {
    QTemporaryDir dir;
    const QString pasta = dir.filePath(QStringLiteral("etiquetas"));
    // The folder does not exist yet, and the writer creates it; the file name comes from the
    // file-number argument.
    const QString path = GravarEtiquetaEnvioEPL2(
        pasta, QStringLiteral("José \"Zé\" da Silva"), QStringLiteral("Rua A, 1"), QStringLiteral("Centro"),
        QStringLiteral("Campinas SP"), QStringLiteral("13000000"), QStringLiteral("Editora"), QStringLiteral("Rua B"),
        QStringLiteral("01001-000 São Paulo SP - uma linha de cidade bem comprida"), QStringLiteral("55"),
        QStringLiteral("Transportadora com um nome muito comprido"), QStringLiteral("3"), QStringLiteral("7"),
        QStringLiteral("1/2"), QStringLiteral("Aluno"), QStringLiteral("5A"), 2);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("etiq7.txt"));
    // Layout 2 with a student: sender first, then class and student above the recipient's address.
    EXPECT_BYTES(readFile(path),
                 QByteArray("Q830,019\r\nq831\r\nrN\r\nS4\r\nD7\r\nZT\r\nJB\r\nOD\r\nR56,0\r\nN\r\n"
                            "A230,30,2,3,1,1,N,\"55\"\r\nA620,30,2,3,1,1,N,\"13000000\"\r\n"
                            "B100,50,0,2,2,10,72,N,\"55\"\r\nB450,50,0,2,2,10,72,N,\"13000000\"\r\n"
                            "A240,200,2,4,1,1,N,\"1/2\"\r\nA470,200,2,4,1,1,N,\"Peso: 3 Kg\"\r\n"
                            "A710,200,2,4,1,1,N,\"NF: 55\"\r\nA710,230,2,4,1,1,N,\"Transp: Transportadora com um nome muito c\"\r\n"
                            "A710,280,2,4,1,1,N,\"01001-000 S\xE3o Paulo SP - uma linha de cidade bem comprida\"\r\n"
                            "A710,310,2,4,1,1,N,\"Rua B\"\r\nA710,340,2,4,1,1,N,\"Editora\"\r\n"
                            "A710,380,2,4,1,1,N,\"** REMETENTE **\"\r\nA710,450,2,4,1,1,N,\"5A\"\r\n"
                            "A710,480,2,4,1,1,N,\"Aluno\"\r\nA710,510,2,4,1,1,N,\"Campinas SP\"\r\n"
                            "A710,540,2,4,1,1,N,\"Centro\"\r\nA710,570,2,4,1,1,N,\"Rua A, 1\"\r\n"
                            "A710,600,2,4,1,1,N,\"Jos\xE9 \\\"Z\xE9\\\" da Silva\"\r\n"
                            "A710,640,2,4,1,1,N,\"** DESTINATARIO **\"\r\nP1\r\n"));

    // Layout 1 without a student, nor invoice, weight or carrier.
    const QString p2 = GravarEtiquetaEnvioEPL2(pasta, QStringLiteral("N"), QStringLiteral("E"), QStringLiteral("B"),
                                               QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("NE"),
                                               QStringLiteral("EE"), QStringLiteral("CE"), {}, {}, {},
                                               QStringLiteral("8"), QStringLiteral("1/1"), {}, {}, 1);
    // In layout 1 the recipient block comes first and the sender block below it. With no invoice
    // there is no NF text and no invoice barcode, and with no weight or carrier those lines are
    // left out too.
    EXPECT_BYTES(readFile(p2),
                 QByteArray("Q830,019\r\nq831\r\nrN\r\nS4\r\nD7\r\nZT\r\nJB\r\nOD\r\nR56,0\r\nN\r\n"
                            "A620,30,2,3,1,1,N,\"1\"\r\nB450,50,0,2,2,10,72,N,\"1\"\r\nA240,200,2,4,1,1,N,\"1/1\"\r\n"
                            "A710,280,2,4,1,1,N,\"C\"\r\nA710,310,2,4,1,1,N,\"B\"\r\nA710,340,2,4,1,1,N,\"E\"\r\n"
                            "A710,370,2,4,1,1,N,\"N\"\r\nA710,410,2,4,1,1,N,\"** DESTINATARIO **\"\r\n"
                            "A710,480,2,4,1,1,N,\"CE\"\r\nA710,510,2,4,1,1,N,\"EE\"\r\nA710,540,2,4,1,1,N,\"NE\"\r\n"
                            "A710,580,2,4,1,1,N,\"** REMETENTE **\"\r\nP1\r\n"));

    // A file number that is not a number never becomes part of a path.
    EXPECT_THROW(GravarEtiquetaEnvioEPL2(pasta, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("../x"), {},
                                         {}, {}, 1),
                 zc::core::UserMessageError);
    // Only the two earlier files are in the folder, so the refused call created nothing.
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files).size(), 2);
}

TEST(LabelsRawFiles, ProductStripFilesAndSendingThem) {
    QTemporaryDir dir;
    const QString twenty = QStringLiteral("ABCDEFGHIJ KLMNOPQRS");  // exactly 20 characters
    // Three columns per strip: the empty third column still gets its texts and barcode with empty
    // data. The file is named after the last argument, ETIQ1.TXT.
    const QString a = GravarEtiquetasProdutoEPL2(dir.path(), twenty, QStringLiteral("111"),
                                                 QStringLiteral("Memórias póstumas de Brás Cubas"), QStringLiteral("222"),
                                                 {}, {}, QStringLiteral("1"));
    EXPECT_EQ(QFileInfo(a).fileName(), QStringLiteral("ETIQ1.TXT"));
    // The 20-character title fits on its line, and the line at 135 stays empty. "Memórias póstumas
    // de" is exactly 20 characters, so the rest, "Brás Cubas", goes to the line at 135.
    EXPECT_BYTES(readFile(a),
                 QByteArray("Q200,19\r\nq800\r\nS4\r\nD7\r\nZT\r\nJB\r\nOD\r\nR20,0\r\nN\r\n"
                            "A190,25,2,2,1,1,N,\"111\"\r\nA470,25,2,2,1,1,N,\"222\"\r\nA760,25,2,2,1,1,N,\"\"\r\n"
                            "B0,40,0,E30,2,4,72,N,\"111\"\r\nB280,40,0,E30,2,4,72,N,\"222\"\r\nB570,40,0,E30,2,4,72,N,\"\"\r\n"
                            "A220,135,2,2,1,1,N,\"\"\r\nA500,135,2,2,1,1,N,\"Br\xE1s Cubas\"\r\nA790,135,2,2,1,1,N,\"\"\r\n"
                            "A220,155,2,2,1,1,N,\"ABCDEFGHIJ KLMNOPQRS\"\r\nA500,155,2,2,1,1,N,\"Mem\xF3rias p\xF3stumas de\"\r\n"
                            "A790,155,2,2,1,1,N,\"\"\r\nP1\r\n"));

    // In the texts-only strip the same title is split.
    const QString b = GravarEtiquetasProdutoTextoEPL2(dir.path(), twenty, QStringLiteral("10    12,50"), {}, {}, {}, {},
                                                      QStringLiteral("2"));
    // Even the 20-character title is split at its blank here: "ABCDEFGHIJ" at 80 and "KLMNOPQRS"
    // at 50.
    EXPECT_BYTES(readFile(b),
                 QByteArray("Q120,19\r\nq750\r\nS4\r\nD7\r\nZT\r\nJB\r\nOD\r\nR20,0\r\nN\r\n"
                            "A250,20,2,2,1,1,N,\"10    12,50\"\r\nA480,20,2,2,1,1,N,\"\"\r\nA720,20,2,2,1,1,N,\"\"\r\n"
                            "A250,50,2,2,1,1,N,\"KLMNOPQRS\"\r\nA480,50,2,2,1,1,N,\"\"\r\nA720,50,2,2,1,1,N,\"\"\r\n"
                            "A250,80,2,2,1,1,N,\"ABCDEFGHIJ\"\r\nA480,80,2,2,1,1,N,\"\"\r\nA720,80,2,2,1,1,N,\"\"\r\nP1\r\n"));

    FilePort port;
    // The files are sent in the order given, one after the other, to the port.
    EnviarArquivosEtiqueta({a, b}, port.path);
    EXPECT_BYTES(port.take(), readFile(a) + readFile(b));
    // A file that does not exist is refused with a user message.
    EXPECT_THROW(EnviarArquivosEtiqueta({dir.filePath(QStringLiteral("ETIQ9.TXT"))}, port.path),
                 zc::core::UserMessageError);
}

TEST(LabelsRawFiles, TitleSplitAtTheLastBlank) {
    // The width is stored as text only to fit the QString table; it is converted with toInt below.
    const QString cases[][4] = {
        // title, width, first part, second part
        {QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"), QStringLiteral("20"), QStringLiteral("ABCDEFGHIJKLMNOPQRST"),
         QStringLiteral("U")},
        {QStringLiteral("ABCDEFGHIJKLMNOPQRST UVW"), QStringLiteral("20"), QStringLiteral("ABCDEFGHIJKLMNOPQRST"),
         QStringLiteral("UVW")},
        {QStringLiteral("ABCDEFGHIJKLMNOP"), QStringLiteral("16"), QStringLiteral("ABCDEFGHIJKLMNOP"), QString()},
    };
    for (const auto& c : cases) {
        // A title of exactly the given width stays whole. Without a blank in reach it is cut at
        // the width. A blank just past the width becomes the cut point and is dropped.
        const auto [p1, p2] = DividirTituloEtiqueta(c[0], c[1].toInt());
        EXPECT_EQ(p1, c[2]);
        EXPECT_EQ(p2, c[3]);
    }
}

TEST(LabelsArgox, ShippingLabelAndProductStripThroughTheLibraryCalls) {
    FilePort port;
    // The library writes to the port file, and it is given the port's temporary folder as its
    // second argument.
    TArgoxLibrary lib(port.path, port.dir.path());
    ImprimirEtiquetaEnvioArgox(lib, QStringLiteral("N"), QStringLiteral("E"), QStringLiteral("B"), QStringLiteral("C"),
                               QStringLiteral("13000000"), QStringLiteral("NE"), QStringLiteral("EE"),
                               QStringLiteral("CE"), QStringLiteral("1612"), QStringLiteral("T"), QStringLiteral("1"));
    // The job is read once and then searched for pieces, since only some commands are checked.
    const QByteArray job = port.take();
    // Darkness 12; the invoice number beginning with 16 gets a leading zero in its barcode.
    EXPECT_TRUE(job.startsWith("\x02L\r\x02V0\r\x02m\r\x02Q\rH12\rD11\r")) << zc::labels::test::show(job);
    // The invoice barcode carries 01612: the extra zero comes before the number beginning with 16.
    EXPECT_TRUE(job.contains("\r1A000500056030001612\r")) << zc::labels::test::show(job);
    // The postal code gets its own barcode, starting 1A0005000560025.
    EXPECT_TRUE(job.contains("\r1A000500056002513000000\r")) << zc::labels::test::show(job);
    // This layout writes the heading as "Destinatario:", in mixed case, unlike the uppercase
    // heading of the framed layouts.
    EXPECT_TRUE(job.contains("Destinatario:"));
    // The component is closed after each shipping label.
    EXPECT_FALSE(lib.Componente().Ativo());

    ImprimirEtiquetaEnvioArgox(lib, {}, {}, {}, {}, QStringLiteral(" "), {}, {}, {}, QStringLiteral("1712"), {}, {});
    const QByteArray second = port.take();
    // 1712 does not begin with 16, so its barcode carries the number without an extra zero.
    EXPECT_TRUE(second.contains("\r1A00050005603001712\r")) << zc::labels::test::show(second);
    EXPECT_FALSE(second.contains("1A0005000560025"));  // no postal-code barcode

    ImprimirEtiquetaProdutoArgox(lib, 1, 142, QStringLiteral("Um"), QStringLiteral("111"));
    ImprimirEtiquetaProdutoArgox(lib, 2, 142, QStringLiteral("Dois"), QStringLiteral("222"));
    // Product labels are only queued; nothing reaches the port until FinalizarImpressaoArgox.
    EXPECT_TRUE(port.take().isEmpty());
    FinalizarImpressaoArgox(lib);
    const QByteArray strip = port.take();
    EXPECT_TRUE(strip.contains("\r121100000810006Um\r1A0003800190006111\r")) << zc::labels::test::show(strip);
    EXPECT_TRUE(strip.contains("Dois"));
    // The strip is framed with one copy and no advance, the same ending f220 as Imprimir(1, 0) in
    // PPLA.
    EXPECT_TRUE(strip.endsWith("Q0001\rE\r\x02" "f220\r\x02Q"));
}

}  // namespace
