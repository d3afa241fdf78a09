#pragma once
// Files of picked instalments: the Banco do Brasil CNAB 400 remittance of single instalments (their
// slip number is the order zero-padded to 8 and the instalment to 2), and the write-off file of the
// collection agency ("SENARC") for instalments under agency collection that were settled or dropped.

#include "boletos/SlipAccount.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::boletos {

struct PickedInstalment {
    int nreg = 0, nped = 0;
    QString compl_, cliforn, nome, ndocto, baixa;
    QDate dt_docto, dtpgto;
    Money valorpg;
};

// Instalments of an order and/or whose customer's name begins with the text. collection: those under
// agency collection (for the write-off file); otherwise those not yet in a remittance nor settled.
QList<PickedInstalment> FindInstalments(db::Connection& db, int nped, const QString& name, bool collection);
// Every instalment under agency collection of the orders with a settled or dropped one not yet paid
// to the agency.
QList<PickedInstalment> SettledUnderCollection(db::Connection& db);

struct BbRemittanceOptions {
    SlipAccount account;   // a Banco do Brasil account
    QString convenio, carteira, variacao;
    bool desconto = false, protesto = false;
};

// The slip number of an instalment: order zero-padded to 8, then the instalment zero-padded to 2.
QString InstalmentSlipNumber(const PickedInstalment& p);

// Writes the Banco do Brasil file of the instalments and records on each its slip number, the account
// and its bank account, in one transaction; the file is written whole or not at all.
void WriteBbInstalmentRemittance(core::AppContext& ctx, const BbRemittanceOptions& o, const QList<PickedInstalment>& rows,
                                 const QString& fileName);
// Writes the agency's write-off file of the instalments.
void WriteCollectionWriteOff(core::AppContext& ctx, const QList<PickedInstalment>& rows, const QString& fileName);
// Takes the instalments out of agency collection.
void LeaveCollection(db::Connection& db, const QList<PickedInstalment>& rows);

}  // namespace zc::boletos
