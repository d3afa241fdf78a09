/*
 * Extends the counter end-to-end fixture with a foreign customer, a product priced in the US
 * currency with stock at branch 001, a carrier, and a helper that stores an invoice header with
 * two lines.
 */
#pragma once
// The counter fixture with what invoices need: a foreign customer, a customer at home, a product
// priced in dollars and a carrier.
#include "orders_counter/CounterE2EFixture.h"

namespace zc::test {

class CommercialTest : public CounterE2ETest {
protected:
    // Runs the counter fixture's SetUp first, then adds the invoice rows.
    void SetUp() override {
        CounterE2ETest::SetUp();
        // A skipped or failed base setup stops here, so no inserts run on a missing database.
        if (IsSkipped() || HasFatalFailure()) return;
        // Customer 000200 with state EX, the foreign customer.
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, razsocial, endereco, num, cidade, estado, fj, contato, telres, vendedor) VALUES "
                       "('000200', 'C', 'LIBRERIA SUR', 'LIBRERIA SUR SA', 'CALLE 9', '12', 'BUENOS AIRES', 'EX', 'J', 'PABLO', '5411', 'V01')");
        conn().execute("INSERT INTO moedas (codigo, valor) VALUES ('US', 5.1234)");
        // 000060 is priced in the US currency added just above and weighs 300.
        conn().execute("INSERT INTO livros (nbook, isbn1, title, author, list, sellpr, tpprod, moeda, statcd, peso, ativo) VALUES "
                       "('000060', '9780000000060', 'THE ROAD', 'MCCARTHY', 10, 10, 'L', 'US', '', 300, 1)");
        conn().execute("INSERT INTO estoque (nbook, filial, disp, dp, reserva) VALUES ('000060', '001', 5, 0, 0)");
        conn().execute("INSERT INTO transp (codigo, nome) VALUES ('T1', 'AEREA SUL')");
    }
    // An invoice stored as the entry screen stores it.
    int storeInvoice(const QDate& date, const QString& tipo = QStringLiteral("CIF"), const QString& venda = QString()) {
        // The next invoice number is one above the highest, or 1 when ctrinv is empty.
        const int nped = conn().scalar("SELECT COALESCE(MAX(nped), 0) + 1 FROM ctrinv").toInt();
        conn().execute("INSERT INTO ctrinv (nped, dtped, cliforn, moeda, via, tipo, txcambio, vlped, vlfrete, vloutros, transp, "
                       "qtcompl, especie, filial, venda) VALUES (:n, :d, '000200', 'EURO', 'AIR', :t, 6.2, 136, 10, 6, 'T1', 2, "
                       "'CAIXA', '001', :v)",
                       {{":n", nped}, {":d", date}, {":t", tipo}, {":v", venda.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : venda}});
        // Two lines: 000010 twice at 45 and 000020 once at 30; with freight 10 and other costs 6,
        // these add up to the stored vlped of 136.
        conn().execute("INSERT INTO invoice (nped, nbook, qtde, prlista, prunit) VALUES (:n, '000010', 2, 50, 45), "
                       "(:n, '000020', 1, 30, 30)",
                       {{":n", nped}});
        // The caller needs the number to find the invoice it stored.
        return nped;
    }
};

}  // namespace zc::test
