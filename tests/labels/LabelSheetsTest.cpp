// Label sheets: labels placed row by row from the sheet's margins, empty places kept, barcodes drawn as
// bars inside their area.
#include "labels/LabelSheets.h"

#include <gtest/gtest.h>

using namespace zc::labels;
using zc::report::DrawItem;

namespace {

double px(double mm) { return mm * 96.0 / 25.4; }

TEST(LabelsSheets, StartPositionLeavesEmptyPlacesAndLabelsFlowRowByRow) {
    QList<EtiquetaFolha> etiq(4);  // a started sheet: four places already used
    EtiquetaFolha livro;
    livro.CODIGO = QStringLiteral("000011");
    livro.ISBN = QStringLiteral("9788535902778");
    livro.TITULO = QStringLiteral("Dom Casmurro");
    livro.AUTOR = QStringLiteral("000011 - Editora Um");
    livro.MOEDA = QStringLiteral("R$");
    livro.PRECO = zc::Money::fromUnits(50);
    etiq << livro;
    const auto doc = GerarFolhaEtiquetas(FolhaEtiquetas::Pimaco6087, etiq, QStringLiteral("Etiquetas Avulsas"));
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_NEAR(doc.pageSize.width(), px(215.9), 0.01);

    int bars = 0;
    const QRectF barArea(px(14.5 + 0.8), px(12.7 + 12.7 + 6.9), px(27.8), px(4.8));
    for (const DrawItem& d : doc.pages[0]) {
        if (d.kind == DrawItem::Kind::Rect) {
            ++bars;
            EXPECT_TRUE(barArea.adjusted(-0.01, -0.01, 0.01, 0.01).contains(d.rect)) << d.rect.x() << "," << d.rect.y();
        } else if (d.kind == DrawItem::Kind::Text && !d.text.isEmpty()) {
            // Only the fifth place, first column of the second row, carries text.
            EXPECT_GE(d.rect.y(), px(12.7 + 12.7) - 0.01) << d.text.toStdString();
            EXPECT_LT(d.rect.x(), px(14.5 + 43.7)) << d.text.toStdString();
        }
    }
    EXPECT_GT(bars, 20);
    const QStringList texts = doc.pageTexts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("Dom Casmurro")));
    EXPECT_TRUE(texts.contains(QStringLiteral("50,00")));
    // Empty places print no price.
    EXPECT_EQ(texts.count(QStringLiteral("0,00")), 0);
}

TEST(LabelsSheets, PagesFillAndBadCodesGoWithoutBars) {
    EtiquetaFolha e;
    e.CODIGO = QStringLiteral("000012");
    e.ISBN = QStringLiteral("97885ABC");
    e.TITULO = QStringLiteral("Livro B");
    // Twenty rows of four on a Letter sheet: the 81st label starts a second page.
    const auto doc = GerarFolhaEtiquetas(FolhaEtiquetas::Pimaco6087, QList<EtiquetaFolha>(81, e), QString());
    EXPECT_EQ(doc.pageCount(), 2);
    for (const DrawItem& d : doc.pages[0]) EXPECT_NE(d.kind, DrawItem::Kind::Rect);

    // The narrow sheet: five across, no gap, 150 mm wide paper.
    const auto narrow = GerarFolhaEtiquetas(FolhaEtiquetas::Colacril150, QList<EtiquetaFolha>(6, e), QString());
    EXPECT_NEAR(narrow.pageSize.width(), px(150), 0.01);
    QList<double> codeX, codeY;
    for (const DrawItem& d : narrow.pages[0])
        if (d.text == u"000012") {
            codeX << d.rect.x();
            codeY << d.rect.y();
        }
    ASSERT_EQ(codeX.size(), 6);
    EXPECT_NEAR(codeX[4], px(3 + 4 * 28.6 + 0.8), 0.01);
    EXPECT_NEAR(codeX[5], px(3 + 0.8), 0.01);
    EXPECT_NEAR(codeY[5], px(3 + 15.1 + 0.8), 0.01);
}

}  // namespace
