// Framing of labels in a job, model changes, the Base64 stream and the log of the label component.
#include "LabelJob.h"
#include "core/UserMessageError.h"
#include "platform/print/LabelPort.h"

#include <gtest/gtest.h>

using namespace zc::labels;
using zc::labels::test::FilePort;


namespace {

// EPL2 keeps the bytes readable: LF between lines, the start block "R0,0 O N D10 ZB".
const QByteArray kStart = "R0,0\nO\nN\nD10\nZB\n";

// EPL2 framing: drawing before IniciarEtiqueta opens the label with the start block, so the
// explicit start that follows adds no second block. FinalizarEtiqueta(2, 0) closes that label with
// P2, the next label gets its own start block, and Imprimir(1, 0) ends the job with P1 and a
// closing N.
TEST(LabelsComponent, FramingOfLabelsInOneJob) {
    FilePort port;
    TRIRiETQ etq;
    zc::labels::test::usePort(etq, port, etqEpl2);
    etq.SetUnidade(etqDots);

    // Drawing before the label is started: the start block goes in front.
    etq.ImprimirLinha(0, 0, 10, 1);
    etq.IniciarEtiqueta();
    etq.ImprimirLinha(0, 0, 20, 1);
    etq.FinalizarEtiqueta(2, 0);
    etq.IniciarEtiqueta();
    etq.ImprimirLinha(0, 0, 30, 1);
    etq.Imprimir(1, 0);
    EXPECT_BYTES(port.take(), kStart + "LO0,0,10,1\nLO0,0,20,1\nP2\n" + kStart + "LO0,0,30,1\nP1\nN");

    // Printing a finished label keeps its copies unless more are asked.
    etq.ImprimirLinha(0, 0, 40, 1);
    // The label is finished with 3 copies, so the later Imprimir asking for 1 still prints P3.
    etq.FinalizarEtiqueta(3, 5);
    etq.Imprimir(1, 0);
    EXPECT_BYTES(port.take(), kStart + "LO0,0,40,1\nP3\nN");
    // A label finished with no drawing still gets the start block, and asking for 4 copies over
    // the 3 set gives P4.
    etq.FinalizarEtiqueta(3, 0);
    etq.Imprimir(4, 0);
    EXPECT_BYTES(port.take(), kStart + "P4\nN");
    // After a job, the copy count is back to 1 and no label is left open.
    EXPECT_EQ(etq.Copias(), 1);
    EXPECT_FALSE(etq.EtqInicializada());
}

// The feed of 5 given when the label was finished is still pending at Imprimir(1, 0) and shows as
// f225, where the zero-feed job in the log test ends with f220.
TEST(LabelsComponent, PplaKeepsThePendingFeed) {
    FilePort port;
    TRIRiETQ etq;
    zc::labels::test::usePort(etq, port, etqPpla);
    etq.SetLimparMemoria(false);
    etq.FinalizarEtiqueta(3, 5);
    etq.Imprimir(1, 0);
    EXPECT_BYTES(port.take(), QByteArray("\x02L\r\x02V0\r\x02m\rH10\rD11\rQ0003\rE\r\x02" "f225"));
}

// Temperature, memory clearing, feed, unit, DPI and speed survive the change to ZPLII. Origin,
// cutter, code page, backfeed and detection go back to their none or gap values.
TEST(LabelsComponent, ModelChangeKeepsSixSettingsAndResetsTheOthers) {
    TRIRiETQ etq;
    etq.SetModelo(etqPpla);
    etq.SetTemperatura(7);
    etq.SetLimparMemoria(false);
    etq.SetAvanco(30);
    etq.SetUnidade(etqMilimetros);
    etq.SetDPI(dpi300);
    etq.SetVelocidade(2);
    etq.SetOrigem(ogBottom);
    etq.SetGuilhotina(true);
    etq.SetPaginaDeCodigo(pce850);
    etq.SetBackFeed(bfOn);
    etq.SetDeteccaoEtiqueta(mdeBlackMark);
    etq.SetModelo(etqZPLII);
    EXPECT_EQ(etq.ModeloStr(), QStringLiteral("ZPLII"));
    EXPECT_EQ(etq.Temperatura(), 7);
    EXPECT_FALSE(etq.LimparMemoria());
    EXPECT_EQ(etq.Avanco(), 30);
    EXPECT_EQ(etq.Unidade(), etqMilimetros);
    EXPECT_EQ(etq.DPI(), dpi300);
    EXPECT_EQ(etq.Velocidade(), 2);
    EXPECT_EQ(etq.Origem(), ogNone);
    EXPECT_FALSE(etq.Guilhotina());
    EXPECT_EQ(etq.PaginaDeCodigo(), pceNone);
    EXPECT_EQ(etq.BackFeed(), bfNone);
    EXPECT_EQ(etq.DeteccaoEtiqueta(), mdeGap);

    // Once Ativar has run, SetModelo throws the user message and the model stays ZPLII.
    FilePort port;
    etq.Porta = port.path;
    etq.Ativar();
    try {
        etq.SetModelo(etqEpl2);
        ADD_FAILURE();
    } catch (const zc::core::UserMessageError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não é possível mudar o Modelo com RIRiETQ Ativo"));
    }
    EXPECT_EQ(etq.Modelo(), etqZPLII);
}

// The test sets the unit and DPI fields of the inner object directly and checks results rounded to
// the nearest unit. For example, 300 tenths of a millimetre is about 1.181 in, which is 239.8 dots
// at 203 dpi and gives 240. Likewise 2 in is 50.8 mm, which gives 51.
TEST(LabelsComponent, UnitConversionAtEachResolution) {
    TRIRiETQ etq;
    TRIRiETQClass& w = etq.ETQ();
    struct Case {
        TRIRiETQUnidade from;
        TRIRiETQDPI dpi;
        int value;
        TRIRiETQUnidade to;
        int expected;
    };
    const Case cases[] = {
        {etqDecimoDeMilimetros, dpi203, 300, etqDots, 240}, {etqDecimoDeMilimetros, dpi300, 300, etqDots, 354},
        {etqDecimoDeMilimetros, dpi600, 300, etqDots, 709}, {etqMilimetros, dpi203, 10, etqDots, 80},
        {etqPolegadas, dpi203, 2, etqDots, 406},            {etqPolegadas, dpi203, 2, etqMilimetros, 51},
        {etqDots, dpi203, 80, etqMilimetros, 10},           {etqDots, dpi203, 80, etqDots, 80},
    };
    for (const Case& c : cases) {
        w.fUnidade = c.from;
        w.fDPI = c.dpi;
        EXPECT_EQ(w.ConverterUnidade(c.to, c.value), c.expected) << c.value << " from unit " << c.from;
    }
}

// In the Base64 form every line ends with CR LF instead of the LF sent to a port. The text's fifth
// and sixth arguments, 5 and 6, appear as A6,5. Nothing reaches the port and the command list is
// emptied.
TEST(LabelsComponent, Base64StreamHoldsTheJobAsLinesAndSendsNothing) {
    FilePort port;
    TRIRiETQ etq;
    zc::labels::test::usePort(etq, port, etqEpl2);
    etq.SetUnidade(etqDots);
    etq.ImprimirTexto(orNormal, 2, 1, 1, 5, 6, QStringLiteral("ok"));
    const QByteArray b64 = etq.GerarStreamBase64(2, 0);
    EXPECT_EQ(QByteArray::fromBase64(b64), QByteArray("R0,0\r\nO\r\nN\r\nD10\r\nZB\r\nA6,5,0,2,1,1,N,\"ok\"\r\nP2\r\nN\r\n"));
    EXPECT_TRUE(port.take().isEmpty());
    EXPECT_EQ(etq.ListaCmd().Count(), 0);
}

// The handler sees every line but marks only those starting with '-' as handled. The "- Imprimir."
// line therefore stays out of the file while the job line, with its control characters named, is
// written there.
TEST(LabelsComponent, LogGoesToTheHandlerOrTheFile) {
    FilePort port;
    // Declared before the component: its destructor still logs the deactivation.
    QStringList seen;
    TRIRiETQ etq;
    zc::labels::test::usePort(etq, port, etqPpla);
    etq.OnGravarLog = [&](const QString& l, bool& tratado) {
        seen << l;
        tratado = l.startsWith(u'-');
    };
    etq.ArqLOG = port.dir.filePath(QStringLiteral("etq.log"));
    etq.Imprimir(1, 0);
    EXPECT_TRUE(seen.contains(QStringLiteral("- Imprimir. Copias:1, AvancoEtq:0")));
    // The job is logged with its control characters named.
    EXPECT_TRUE(seen.contains(QStringLiteral("[STX]L[CR][STX]V0[CR][STX]m[CR][STX]Q[CR]H10[CR]D11[CR]Q0001[CR]E[CR]"
                                             "[STX]f220[CR][STX]Q")));
    QFile log(etq.ArqLOG);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral(" [STX]L[CR]"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("- Imprimir.")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("-- ")));
}

// A port that cannot be opened raises a message naming it, drops the queued commands and leaves
// the component inactive.
TEST(LabelsComponent, UnreachablePortIsReportedAndTheJobIsDropped) {
    TRIRiETQ etq;
    etq.SetModelo(etqEpl2);
    etq.Porta = QStringLiteral("/nonexistent-folder/porta.prn");
    etq.ImprimirTexto(orNormal, 2, 1, 1, 0, 0, QStringLiteral("x"));
    try {
        etq.Imprimir(1, 0);
        ADD_FAILURE();
    } catch (const zc::core::UserMessageError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível abrir a porta /nonexistent-folder/porta.prn")))
            << e.message().toStdString();
    }
    EXPECT_EQ(etq.ListaCmd().Count(), 0);
    EXPECT_FALSE(etq.Ativo());
}

// LPT1 and COM2 map to device indexes one lower, /dev/lp0 and /dev/ttyS1. A RAW path is used as
// given, and a RAW name that is not a path is described as a CUPS queue with its text unchanged.
TEST(LabelsComponent, PortNamesMapToDevicesAndQueues) {
    const QString cases[][2] = {
        {QStringLiteral("LPT1"), QStringLiteral("/dev/lp0")},
        {QStringLiteral("COM2"), QStringLiteral("/dev/ttyS1")},
        {QStringLiteral("USB"), QStringLiteral("/dev/usb/lp0")},
        {QStringLiteral("RAW:/tmp/x.prn"), QStringLiteral("/tmp/x.prn")},
        {QStringLiteral("RAW:Zebra; rm -rf ~"), QStringLiteral("CUPS: Zebra; rm -rf ~")},
    };
    for (const auto& c : cases) EXPECT_EQ(zc::print::labelPortDescription(c[0]), c[1]);
}

}  // namespace
