// The printed-document base: PDF folder and name rules, decimal places and the number pictures.

#include "fiscal/danfe/DFeReport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace zc::fiscal::danfe;

TEST(DFeReportTest, PastaENomeDoPdf) {
    TRIRiDFeReport r;
    // With no path set, PDFs go to a pdf folder beside the executable.
    EXPECT_EQ(r.PathPDF(), QCoreApplication::applicationDirPath() + QStringLiteral("/pdf/"));

    // A path with a file name is split into the folder, kept with a trailing slash, and the
    // document name.
    r.setPathPDF(QStringLiteral("/tmp/notas/x.pdf"));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("/tmp/notas/"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("x.pdf"));

    // Without an extension the path is taken as a folder.
    r.setPathPDF(QStringLiteral("/tmp/outra"));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("/tmp/outra/"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("x.pdf")) << "a folder leaves the name alone";

    // Any extension makes the last part a file name, so "notas.old" is a name, not a folder.
    r.setPathPDF(QStringLiteral("/tmp/notas.old"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("notas.old"));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("/tmp/"));

    // An empty path is ignored and the previous folder stays.
    r.setPathPDF(QString());
    EXPECT_EQ(r.PathPDF(), QStringLiteral("/tmp/")) << "an empty folder cannot be written";

    // ".pdf" is appended when missing. A name with a folder also moves PathPDF, and an empty name
    // is ignored.
    r.setNomeDocumento(QStringLiteral("danfe"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("danfe.pdf"));
    r.setNomeDocumento(QStringLiteral("/srv/out/danfe2"));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("/srv/out/"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("danfe2.pdf"));
    r.setNomeDocumento(QString());
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("danfe2.pdf"));
}

TEST(DFeReportTest, CasasDecimaisEFormatos) {
    TRIRiDFeReport r;
    // Out-of-range places are clamped: quantity to at most 4, unit value to at most 10, rate to at
    // least 0.
    r.CasasDecimais.setqCom(7);
    r.CasasDecimais.setvUnCom(12);
    r.CasasDecimais.setAliquota(-1);
    EXPECT_EQ(r.CasasDecimais.qCom(), 4);
    EXPECT_EQ(r.CasasDecimais.vUnCom(), 10);
    EXPECT_EQ(r.CasasDecimais.Aliquota(), 0);

    TRIRiDFeReport q;
    // Whole quantities print bare unless decimals are forced; 2.5 always gets two places.
    EXPECT_EQ(q.FormatarQuantidade(3, false), QStringLiteral("3"));
    EXPECT_EQ(q.FormatarQuantidade(3, true), QStringLiteral("3,00"));
    EXPECT_EQ(q.FormatarQuantidade(2.5, false), QStringLiteral("2,50"));
    // In mask mode the unit value uses MaskvUnCom, so ",0.000" gives three places.
    q.CasasDecimais.Formato = tdetMascara;
    q.CasasDecimais.MaskvUnCom = QStringLiteral(",0.000");
    EXPECT_EQ(q.FormatarValorUnitario(1.5), QStringLiteral("1,500"));
    // Fewer than one copy becomes one.
    q.setNumCopias(-2);
    EXPECT_EQ(q.NumCopias(), 1);

    struct Caso { double v; const char* mascara; const char* texto; };
    // Masks use "," for grouping and "." for decimals, and the output is Brazilian: 1234.5 with
    // ",0.00" gives "1.234,50". An empty mask groups with two places, and halves round away from
    // zero (2.675 gives 2,68; -0.005 gives -0,01).
    const Caso casos[] = {
        {1234.5, ",0.00", "1.234,50"}, {1234.5, ",0.0000", "1.234,5000"}, {1234567.891, "", "1.234.567,89"},
        {-0.005, ",0.00", "-0,01"},    {0.004, ",0.00", "0,00"},           {1234, "000,000,000", "000.001.234"},
        {7, "0", "7"},                 {2.675, ",0.00", "2,68"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormatarComMascara(c.v, QString::fromLatin1(c.mascara)), QString::fromLatin1(c.texto)) << c.v << " " << c.mascara;
    // The mask has as many zeros after "." as there are places, and none for zero places.
    EXPECT_EQ(MascaraDeCasas(0), QStringLiteral("0"));
    EXPECT_EQ(MascaraDeCasas(3), QStringLiteral(",0.000"));
}

TEST(DFeReportTest, WrapWithTag) {
    // Only the first occurrence is wrapped. A multi-tag opening closes each tag in the same order,
    // giving </n></c>.
    EXPECT_EQ(TRIRiDFeReport::WrapWithTag(QStringLiteral("TOTAL R$ 10"), QStringLiteral("TOTAL"), QStringLiteral("<n>")),
              QStringLiteral("<n>TOTAL</n> R$ 10"));
    EXPECT_EQ(TRIRiDFeReport::WrapWithTag(QStringLiteral("a TOTAL"), QStringLiteral("TOTAL"), QStringLiteral("<n><c>")),
              QStringLiteral("a <n><c>TOTAL</n></c>"));
}
