#pragma once
// The customer card ("Histórico/Ficha de Cliente"): everything the firm knows about one customer, read
// in one call. The product lines of its documents since a start date (exclusive) with their
// operation names and the exam, event and sales totals; its cash entries with a running balance; its
// open receivables; open reservations and reserved quote items; students, contacts, service notes,
// message log and open credits. Only reads the database.

#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <vector>

namespace zc::core { class AppContext; }

namespace zc::parties {

struct CardProductLine {
    QDate data;
    QString filial, nbook, nome, op, usuario;
    int nf = 0;   // 0: none
    int qtde = 0, qtbaixa = 0, nped = 0;
    bool baixa = false;
};

struct CardTotals {
    int qtExame = 0, qtCongr = 0, qtVendas = 0;
    Money vExame, vCongr, vVendas;
};

struct CardFinanceLine {
    QDate data, dtvencto;
    QString filial, descricao, ndocto, dc, usuario;
    Money deb, cred, saldo;
    int nreg = 0, nped = 0;
};

struct CustomerCard {
    std::vector<CardProductLine> products;   // by date and document
    CardTotals totals;
    std::vector<CardFinanceLine> finance;    // by date and entry, with the running balance
    Money vSaldo;
    report::RowSet receivables;              // the open receivable instalments (movfin columns)
    Money tBruto, total, acresc, desconto;   // their totals, without the nominal ones
    // dtped, filial, nped, op, usuario, nbook, title, qtde, qtsep, prunit, dtpedff, fornec
    report::RowSet reservations;
    int qtReservado = 0, qtSeparado = 0;
    Money vlReservado, vlSeparado;
    report::RowSet students, contacts, notes, messages, credits;
    Money credito, empenhado, disponivel;
    QString schoolHeading;                   // "Escola: code - name", when the customer names a school
};

// The operation name of a product line: cancelled documents get "Canc" before the name, documents
// whose cancel mark is "0" get it after; an event's symbolic return is "RetSimbCgr". Cut to ten
// characters.
QString CardOperationName(const QString& op, const QString& bx, const QString& opant, const QString& baixa,
                          const QString& obs, const QString& baseObs);

// Adds a line's open quantity and value to the totals of its operation.
void AddToCardTotals(CardTotals& t, const QString& op, int qtde, int qtbaixa, Money prunit);

// The totals of the lines of one product, counted by their operation names (no values).
CardTotals CountProductLines(const std::vector<CardProductLine>& lines, const QString& nbook);

// Records a service note of the customer, stamped with the server time and the logged-in user.
void AddCustomerNote(core::AppContext& ctx, const QString& customer, const QString& subject, const QString& text, bool flag);

// The card of the customer, with product lines dated after `start`. `separated` (the edition that
// separates reserved goods) fills the separated quantities.
CustomerCard LoadCustomerCard(core::AppContext& ctx, const QString& code, const QDate& start, bool separated);

}  // namespace zc::parties
