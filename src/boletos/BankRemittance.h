#pragma once
// The remittance layouts the program writes itself, one writer per bank: each turns the slips of a
// run into the records of the bank's file (without line ends). Fields that do not fit their place
// are refused (core::UserMessageError) and nothing is written.

#include "boletos/SlipAccount.h"
#include "boletos/SlipRows.h"
#include "core/LookupRows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zc::core { class AppContext; }

namespace zc::boletos {

// Banco do Brasil file models and wallet types (asked before the file is written).
enum class BbFileModel { Text = 0, Cnab400 = 1, Cnab500 = 2 };

struct RemittanceOptions {
    BbFileModel bbModel = BbFileModel::Text;
    QString bbWalletType = QStringLiteral("01");   // "01" simple, "04" discounted, "08" vendor, "02" linked
};

struct RemittanceSlip {
    SlipRow slip;        // ndocto, dtpgto (due), vlpgto (amount), nrobanco, nreg, compl_
    core::Party payer;
};

struct RemittanceBatch {
    SlipAccount account;
    QString companyName, companyCgc;   // the beneficiary (empresa.razsocial, empresa.cgc)
    QDate today;                       // the server date
    QDate workstationToday;            // the workstation's date (Bradesco, Itaú, the Santander PIX record)
    int fileNumber = 0;                // the number of this file in the account's sequence
    QList<RemittanceSlip> slips;
};

struct RemittanceFile {
    QStringList records;
    QStringList warnings;   // told to the user once the file is written
};

// Payer inscription type: "01" for an 11-digit CPF, else "02".
QString PayerInscriptionType(const core::Party& p);
// The payer's address: the billing one when endc is not empty (trimmed first when trimEndc), else
// the main one (endereco num complemento).
struct PayerAddress {
    bool billing = false;
    QString street, bairro, cep, city, uf;
};
PayerAddress AddressOf(const core::Party& p, bool trimEndc);

// True when the program writes the bank's remittance layout itself (else the slip component does).
bool OwnLayout(const QString& bank);
// The file of the batch in its bank's layout. Writers that number slips store the numbers on the
// receivables: run it inside the run's transaction.
RemittanceFile WriteBankRemittance(core::AppContext& ctx, const RemittanceBatch& batch, const RemittanceOptions& options);

// The 8-digit document number of a slip: NF and instalment, else order and instalment, else the
// document number; zero-padded to 8.
QString SlipDocumentNumber(const SlipRow& r);
// The payer's name on the slip: razsocial, else nome.
QString PayerName(const core::Party& p);
// The Bradesco check digit of a slip number of the wallet ("P" for a remainder of 1).
QString DvNossoNumero(const QString& bank, const QString& carteira, const QString& nossoNumero);
// Writes the slip's number, document number, account and issue date back to its receivable.
void StoreSlipNumbers(core::AppContext& ctx, const SlipAccount& account, const SlipRow& r, const QString& nossoNumero,
                      const QString& documento);

// Banco do Brasil ("001"): text, CNAB 500 and CNAB 400 (CBR641) models. The 7-digit agreement
// draws a new slip number for a slip without one (needs the run's open transaction).
RemittanceFile Remessa001(db::Connection& db, const RemittanceBatch& batch, const RemittanceOptions& options);

// Santander ("033"): CNAB 400 with a PIX record after each slip when the account has PIX.
RemittanceFile Remessa033(core::AppContext& ctx, const RemittanceBatch& batch);
// Bradesco ("237") and Itaú ("341"), CNAB 400.
RemittanceFile Remessa237(core::AppContext& ctx, const RemittanceBatch& batch);
RemittanceFile Remessa341(core::AppContext& ctx, const RemittanceBatch& batch);

}  // namespace zc::boletos
