#pragma once
// A customer receipt as it is printed: its lines (payments received first, then the documents they
// settled), the customer's address block and the company's name, tax number and city.

#include "platform/report/RowSet.h"

#include <QDate>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::finance {

struct ReceiptData {
    int recibo = 0;
    QString descricao;
    QDate dtcad;
    // Customer block.
    QString cliente, nome, endereco, cidade, contato, telcom, telres, cep, cgc;
    // Company.
    QString razsocial, cnpj, cidadeEmpresa;
    // recibos rows: dc, tipo, ndocto, nf, dtvencto, valor, valorpg, juros, desconto (payments first).
    report::RowSet lines;
    bool found = false;
};

ReceiptData LoadReceipt(core::AppContext& ctx, int recibo);

// "São Paulo, 05 de março de 2026".
QString ReceiptPlaceAndDate(const QString& city, const QDate& date);

}  // namespace zc::finance
