// The printed receipt: a receipt of payments only, and one whose over-payment became credit.
#include "FinanceFixture.h"

#include "finance/ReceiptRecords.h"
#include "finance/forms/FrmRRec.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;

class FrmRRecTest : public FinanceTest {
protected:
    // The receipt is loaded from its stored rows, and the text of all its pages is joined to
    // search.
    QString printed(int recibo) {
        TFrmRRec rel(*ctx);
        // The number label pads to four digits, as the forms do.
        rel.NRec = QStringLiteral("Número: %1").arg(recibo, 4, 10, QLatin1Char('0'));
        rel.setReceipt(LoadReceipt(*ctx, recibo), QStringLiteral("Consulta de Recibos"));
        const report::ReportDocument doc = rel.prepare();
        QStringList all;
        for (int p = 0; p < doc.pageCount(); ++p) all << doc.pageTexts(p);
        return all.join('\n');
    }
    void receipt(int recibo) {
        conn().execute("INSERT INTO ctrrec (recibo, cliente, dtcad, valor, descricao) VALUES (:r, '000077', :d, 60, 'X')",
                       {{":r", recibo}, {":d", today}});
    }
    // A null valorpg is bound as an empty QVariant, which stores NULL, as for a payment line.
    void line(int recibo, const char* dc, const char* tipo, const char* doc, const char* valor, const char* valorpg) {
        conn().execute("INSERT INTO recibos (recibo, cliente, dc, tipo, ndocto, valor, valorpg) VALUES (:r, '000077', :dc, :t, "
                       ":doc, :v, :vp)",
                       {{":r", recibo}, {":dc", dc}, {":t", tipo}, {":doc", doc}, {":v", QVariant::fromValue(Mn(valor))},
                        {":vp", valorpg ? QVariant::fromValue(Mn(valorpg)) : QVariant()}});
    }
};

TEST_P(FrmRRecTest, PaymentsOnlyAndCreditCreated) {
    receipt(7);
    // With only a C line the receipt has no documents section.
    line(7, "C", "R$", "", "60", nullptr);
    const QString only = printed(7);
    EXPECT_TRUE(only.contains("Recebemos deste cliente os seguintes valores:"));
    EXPECT_FALSE(only.contains("para a quitação"));
    EXPECT_TRUE(only.contains("60,00"));
    EXPECT_FALSE(only.contains("Vl Pago"));   // the payments show no settled columns

    receipt(8);
    line(8, "C", "R$", "", "60", nullptr);
    // The documents, an instalment of 50,00 and a credit of 10,00, add up to the 60,00 received.
    line(8, "D", "BR", "0001", "50", "50");
    line(8, "D", "CL", "Cred Cliente", "10", "10");
    const QString both = printed(8);
    EXPECT_TRUE(both.contains("para a quitação das notas fiscais/pedidos abaixo relacionados:"));
    EXPECT_TRUE(both.contains("Cred Cliente"));
    EXPECT_TRUE(both.contains("Vl Pago"));
    EXPECT_EQ(both.count("60,00"), 3);   // the payment, its total and the documents' total
}

ZC_DB_TEST_SUITE(FrmRRecTest);
