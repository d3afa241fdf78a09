#pragma once
// Collection letters: the customers with open instalments due in a period (marked to get a letter as
// their stored "ativo" flag says), and for the marked ones the letter lines with each open instalment.

#include "finance/collection/CollectionRemittance.h"
#include "platform/report/RowSet.h"

namespace zc::finance {

struct LetterCustomer {
    QString codigo, nome, endereco, num, complemento, bairro, cep, cidade, estado, contato, email;
    Money valor;
    bool marca = false;
};

QList<LetterCustomer> ListLetterCustomers(core::AppContext& ctx, const QDate& from, const QDate& to, PersonKind kind);

// One row per open instalment of the marked customers, in list order: cliforn, nome, endereco, num,
// complemento, bairro, contato, email, nped, fpg, ndocto, compl, dtpgto, vlpgto, imprime, nf.
report::RowSet LetterTable(core::AppContext& ctx, const QList<LetterCustomer>& customers, const QDate& from, const QDate& to);

// What the "Documento" column shows: the document number, else the invoice, else the order, then "/"
// and the instalment.
QString LetterDocument(const QString& ndocto, const QVariant& nf, const QVariant& nped, const QString& parcela);

}  // namespace zc::finance
