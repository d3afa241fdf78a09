#pragma once
// The payment lines of the order being entered (the original's AxPgto work set): a cash amount, a card
// payment, a cheque, a bank-slip instalment, a customer credit used. Filled by the payment dialog and
// a few automatic callers, read when the order is saved. An empty list is the closed work set.

#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::core {

struct AxPgtoRow {
    QString TIPO;     // payment method code (fpg.codigo)
    QString NDOCTO;   // document number; "PARCELA ÚNICA" marks a single payment taken with a discount
    QString COMPL;    // instalment number or card authorisation
    QDate DATA;       // due date
    Money VALOR;
    QString CONTA;    // account of the line (payables)
    int DIAS = 0;
    double TXADM = 0;
};

using AxPgto = QList<AxPgtoRow>;

inline const QString& kParcelaUnica() {
    static const QString s = QStringLiteral("PARCELA ÚNICA");
    return s;
}

}  // namespace zc::core
