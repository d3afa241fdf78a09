#pragma once
// Handing overdue instalments to the collection agency as a fixed-width remittance file ("SENARC" or
// "GNN"): the selection of the orders whose open instalments fell due in a period, the file, and the
// marking of the instalments sent (movfin.cobranca).

#include "platform/types/Money.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::finance {

enum class PersonKind { Both, Natural, Legal };   // "Ambos", "Física", "Jurídica"
enum class RemittanceLayout { Senarc, Gnn, Other };

RemittanceLayout RemittanceLayoutFromName(const QString& name);

struct RemittanceOrder {
    int nped = 0;
    QString cliforn;
    int qtde = 0;
    Money valor;
};

struct RemittanceSelection {
    QDate from, to;
    QDate generated;              // server date of the selection
    QList<RemittanceOrder> orders;
    int qtdeAtr = 0, qtdeAtr2 = 0, qtdeNvc = 0;
    Money valorAtr, valorAtr2, valorNvc;
    int totalCount() const { return qtdeAtr + qtdeAtr2 + qtdeNvc; }
    Money totalAmount() const { return valorAtr + valorAtr2 + valorNvc; }
};

// The orders with open instalments due in the period that are not in collection yet, of customers
// with a CPF/CNPJ, and the three counts and amounts of their open instalments (in the period, after
// it until the day before yesterday, and from then on).
RemittanceSelection SelectRemittance(core::AppContext& ctx, const QDate& from, const QDate& to, PersonKind kind);

// One record of the file, as laid out by the agency (every record 805 characters; see the cpp).
struct RemittanceCustomer {
    QString cgc, inscr, nome, endereco, num, complemento, bairro, cidade, estado, cep, telres, filiacao;
    QDate dtnasc;
};
QString RemittanceHeader(const QString& companyCgc, const QString& razSocial, const QDate& generated);
QString RemittanceDebtor(int seq, const RemittanceCustomer& c);
QString RemittanceDebt(int seq, int nped, const QString& cgc, const QDate& docDate, const QDate& generated, int rows,
                       const Money& amount);
QString RemittanceInstalment(int seq, int nped, const QString& parcel, const QDate& due, const Money& amount);
QString RemittanceTrailer(int seq, int orders, int instalments);

// The whole file, in Windows-1252 with CR LF line ends; empty for a layout other than the two known.
// Throws core::UserMessageError when a value does not fit its field (nothing is written then).
QByteArray BuildRemittanceFile(core::AppContext& ctx, const RemittanceSelection& sel, RemittanceLayout layout);

// Marks as in collection the instalments that the file of this layout carries (none for a layout
// other than the two known); one transaction.
// Returns the number of instalments marked.
int MarkRemittanceSent(core::AppContext& ctx, const RemittanceSelection& sel, RemittanceLayout layout);

}  // namespace zc::finance
