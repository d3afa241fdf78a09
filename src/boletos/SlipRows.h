#pragma once
// The open bank-slip receivables (movfin rows paid by "BR") the slip screens work on, and the search
// that finds them by order, fiscal document, slip number or customer.

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::boletos {

struct SlipRow {
    int nreg = 0, nped = 0, nf = 0, grupo = 0;
    QString cliforn, compl_, ndocto, nrobanco, banco, conta, descricao, vendedor, serie, tpnf, qrcode;
    QDate dtpgto, dtvencto, dtlcto, dt_docto;
    Money vlpgto;
    double comissao = 0;
    bool remBanco = false;
    QString nome;   // the customer's name, where a list reads it
    QString imp;   // "S" marked for issuing, "I" issued while the screen is open, empty: not marked
};

// The four search fields; the first that applies is the condition (an NF that is not a whole number
// is passed over).
struct SlipSearch {
    QString pedido, nfiscal, boleto, cliente;
    bool isEmpty() const;
};

inline const QString kMsgSemBoletos = QStringLiteral("Não existem boletos em aberto com estes critérios");

enum class SlipListKind {
    ToIssue,   // open slips of the branch, issued or not (the slips of an order)
    Issued     // open slips that carry a slip number (cancellation)
};

// The rows found (empty when no field applies). Values are bound; nothing typed reaches the SQL text.
QList<SlipRow> FindSlips(db::Connection& db, const SlipSearch& search, SlipListKind kind, const QString& filial);

// One movfin row of a slip query (SELECT movfin.* ...); and the customer's name (column "nome") when withName.
SlipRow ReadSlipRow(const db::Query& q, bool withName = false);

// "10,20" style whole number of a search field; false when the text is not one.
bool WholeNumber(const QString& text, int* value);

}  // namespace zc::boletos
