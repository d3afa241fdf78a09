// Settling slips by hand as a user does it: a part payment with interest and discount typed into the
// grid, an amount above the slip refused, and the settlement cancelled with its reason; the
// receivables, cash entries and audit row checked afterwards.
#include "SlipFixture.h"

#include "boletos/forms/FrmBxbl.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/forms/FrmMotivoCanc.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace zc;
using namespace zc::boletos;

namespace {

// Uses the fixture's data as it stands: no account is inserted, and slips are found by document
// number or customer code.
class SettlementScreensTest : public test::SlipScreenTest {
protected:
    QList<int> receivables(int nped) {
        db::Query q(conn(), "SELECT nreg FROM movfin WHERE nped = :n AND fpg = 'BR' ORDER BY nreg");
        q.bind(":n", nped).exec();
        QList<int> out;
        while (q.next()) out << q.toInt("nreg");
        return out;
    }
    // Row includes the original value vlvencto and the due date dtpgto in ISO form, so both the
    // paid part and the remainder can be compared.
    QString row(int nreg) {
        db::Query q(conn(), "SELECT baixa, vlvencto, vlpgto, vlacresc, vldesc, dtpgto FROM movfin WHERE nreg = :r");
        q.bind(":r", nreg).exec();
        if (!q.next()) return {};
        const auto m = [&](const char* c) { return QString::number(q.toDouble(c), 'f', 2); };
        return QStringList{q.str("baixa"), m("vlvencto"), m("vlpgto"), m("vlacresc"), m("vldesc"),
                           q.date("dtpgto").toString(Qt::ISODate)}
            .join(u'|');
    }
    // Leaves out the sale's own entries, so only entries made by settling and cancelling remain.
    QStringList cash() {
        db::Query q(conn(), "SELECT dc, valor, descricao FROM caixa WHERE descricao <> 'Venda Boleto' ORDER BY nreg");
        q.exec();
        QStringList out;
        while (q.next()) out << q.str("dc") + u'|' + QString::number(q.toDouble("valor"), 'f', 2) + u'|' + q.str("descricao");
        return out;
    }
    // Types text into a grid cell as a user does: open the editor, replace its text, press Enter.
    static void typeCell(QTableWidget* grid, int row, int column, const QString& text) {
        // The editor of the previous cell goes first, so the one found is this cell's.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        grid->setCurrentCell(row, column);
        // The editor is opened on the cell made current just before it, so the search below finds
        // that cell's QLineEdit.
        grid->editItem(grid->item(row, column));
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        // Selecting all makes the typed text replace the cell's current value instead of being
        // added to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();   // the view commits the editor's text on its next turn
    }
};

TEST_P(SettlementScreensTest, PartPaymentWithInterestAndDiscountThenItsCancellation) {
    const int sale = saveSlipSale();
    const QList<int> a = receivables(sale);
    // vlvencto is copied from vlpgto and the document number is set to eight characters, the
    // length the search treats as a document number.
    conn().execute("UPDATE movfin SET vlvencto = vlpgto, ndocto = '12345601' WHERE nreg = :r", {{":r", a[0]}});
    const QDate today = QDate::currentDate();
    auto main = mainWindow();
    core::MessageCapture messages;

    withScreen<TFrmBxbl>(*main, "aBol_Baixa", [&](TFrmBxbl& f) {
        EXPECT_EQ(f.DtBaixa->date(), today);
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), kMsgDigiteBoleto);
        // Eight characters: a document number.
        QTest::keyClicks(f.EdtNdocto, "12345601");
        QTest::keyClick(f.EdtNdocto, Qt::Key_Return);
        ASSERT_EQ(f.rows().size(), 1);
        EXPECT_EQ(f.EdtCF->code(), "000100");
        EXPECT_FALSE(f.BtnBaixar->isEnabled());
        // The slip is worth 30,00, so 40,00 is refused and the cell is reset to 0,00. It is 30,00
        // because the 20,00 paid below plus the 10,00 remainder make 30,00.
        typeCell(f.Grid, 0, TFrmBxbl::cValorPg, "40,00");
        EXPECT_EQ(messages.lastText(), kMsgValorMaior);
        EXPECT_EQ(f.Grid->item(0, TFrmBxbl::cValorPg)->text(), "0,00");
        typeCell(f.Grid, 0, TFrmBxbl::cValorPg, "20,00");
        typeCell(f.Grid, 0, TFrmBxbl::cJuros, "5,00");
        typeCell(f.Grid, 0, TFrmBxbl::cMulta, "2,00");
        // 20,00 paid plus 5,00 in the interest column minus the 2,00 in the other column gives
        // 23,00.
        EXPECT_EQ(f.Grid->item(0, TFrmBxbl::cTotal)->text(), "23,00");
        EXPECT_EQ(f.vlutil->text(), "Total: 23,00");
        ASSERT_TRUE(f.BtnBaixar->isEnabled());
        QTest::mouseClick(f.BtnBaixar, Qt::LeftButton);
        // A settled slip leaves the list, and with nothing left the settle button is disabled
        // again.
        EXPECT_TRUE(f.rows().isEmpty());
        EXPECT_FALSE(f.BtnBaixar->isEnabled());
    });
    // baixa|vlvencto|vlpgto|vlacresc|vldesc|dtpgto
    EXPECT_EQ(row(a[0]), "S|20.00|23.00|5.00|2.00|" + today.toString(Qt::ISODate));
    // The highest nreg of the order is the row created for the 10.00 still owed. It carries the
    // same document number.
    const int rest = conn().scalar("SELECT MAX(nreg) FROM movfin WHERE nped = :n", {{":n", sale}}).toInt();
    EXPECT_EQ(row(rest), "N|10.00|10.00|0.00|0.00|" + today.toString(Qt::ISODate));
    EXPECT_EQ(conn().scalar("SELECT ndocto FROM movfin WHERE nreg = :r", {{":r", rest}}).toString(), "12345601");
    const QString nf = QString::number(sale);
    // The net 3.00 (5.00 minus 2.00) is booked as a debit, before the 23.00 credit.
    EXPECT_EQ(cash(), (QStringList{"D|3.00|Juros/Multa Ped/NF " + nf, "C|23.00|Boleto 12345601 Parcela 01"}));

    withScreen<TFrmBxbl>(*main, "aBol_Baixa", [&](TFrmBxbl& f) {
        // Index 1 lists settled slips, which is what makes the settled a[0] selectable for
        // cancelling.
        f.MostrarBol->setCurrentIndex(1);
        f.EdtCF->setCode("000100");
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f.rows().size(), 1);
        EXPECT_TRUE(f.BtnCancelarBol->isEnabled());
        // The reason dialog opens from the cancel click, so its handler goes in first. The typed
        // reason ends up in the audit row.
        onModal<core::TFrmMotivoCanc>([](core::TFrmMotivoCanc& d) {
            QTest::keyClicks(d.Memo1, "Pagamento devolvido ao cliente");
            QTest::mouseClick(d.BtnOK, Qt::LeftButton);
        });
        f.Grid->setCurrentCell(0, 0);
        QTest::mouseClick(f.BtnCancelarBol, Qt::LeftButton);
        EXPECT_TRUE(f.rows().isEmpty());
    });
    // Cancelling restores vlpgto to the 20.00 value and clears vlacresc and vldesc. The remainder
    // row is not merged back.
    EXPECT_EQ(row(a[0]), "N|20.00|20.00|0.00|0.00|" + today.toString(Qt::ISODate));
    const QStringList entries = cash();
    // Two entries from settling plus two from cancelling: a 23.00 debit and a 5.00 credit.
    ASSERT_EQ(entries.size(), 4);
    EXPECT_TRUE(entries[2].startsWith("D|23.00|Cancelamento de Baixa de Boleto - Ped/NF " + nf)) << entries[2].toStdString();
    EXPECT_TRUE(entries[3].startsWith("C|5.00|Cancelamento de Juros/Multa - Ped/NF " + nf)) << entries[3].toStdString();
    db::Query audit(conn(), "SELECT tpev, motivo FROM auditoria");
    audit.exec();
    ASSERT_TRUE(audit.next());
    EXPECT_EQ(audit.str("tpev"), "CANCBXBOL");
    EXPECT_EQ(audit.str("motivo"), "Pagamento devolvido ao cliente");
}

ZC_DB_TEST_SUITE(SettlementScreensTest);

}  // namespace
