#pragma once
// Collection attendants and the customers linked to them (cliforn.at_cobranca, dt_cobranca): the list
// of customers with open instalments, the link to one attendant or the round robin over the active
// attendants (in memory), and the writing of the links.

#include "finance/collection/CollectionRemittance.h"
#include "platform/report/RowSet.h"

#include <QStringList>

namespace zc::finance {

struct Attendant {
    QString codigo, nome;
    double bonus = 0;
};
// The active attendants, by code.
QList<Attendant> ActiveAttendants(core::AppContext& ctx);

// The criteria shared by the attendants' screens.
struct CollectionFilter {
    QDate from, to;
    int dateKind = 0;           // screen-specific: which date column the period applies to
    QString customer, fpg, seller, state, city, attendant;
    PersonKind person = PersonKind::Natural;
    bool showLinked = false;
    int show = 0;               // 0 all, 1 expected (open), 2 received
    Money amount;               // above zero: that exact instalment amount
};

// One row of the linking list: a customer with one seller's open instalments.
struct LinkRow {
    QString codigo, nome, cidade, estado, fj, vendedor, atendente;
    Money valor;
    bool marca = false;
};

// Customers with open instalments of the branch; dateKind 0 due date, 1 posting date.
QList<LinkRow> ListLinkCustomers(core::AppContext& ctx, const CollectionFilter& f);

// Gives the marked rows, in name order, to the attendants in turn (unmarked rows take no turn) and
// unmarks them. Throws core::UserMessageError when there is no active attendant.
void DistributeMarked(QList<LinkRow>& rows, const QList<Attendant>& attendants);

// Writes the link of every row that has an attendant, dated `day`, all or none. Returns the rows written.
int SaveLinks(core::AppContext& ctx, const QList<LinkRow>& rows, const QDate& day);

// Phones and student of a customer, as the attendants' report and sheets show them.
struct CustomerContacts {
    QString telres, celular, telcom, tel2, contato;
    QString aluno, celularAluno, emailAluno;
    bool hasStudent = false;
};
CustomerContacts ReadCustomerContacts(core::AppContext& ctx, const QString& codigo);

}  // namespace zc::finance
