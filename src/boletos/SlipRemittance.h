#pragma once
// Bank remittance files: the banks whose file the program writes, the issued slips a remittance may
// take, and the run that writes the file and records its slips as sent to the bank.

#include "boletos/BankRemittance.h"
#include "boletos/SlipAccount.h"
#include "boletos/SlipRows.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::boletos {

inline const QString kMsgSelecioneBancoAntes = QStringLiteral("Selecione o Banco antes de continuar");
inline const QString kMsgSemDriver = QStringLiteral(
    "Este sistema não possui driver para o banco selecionado\rContate o suporte técnico da Orvandel para mais "
    "informações.");
inline const QString kMsgDigiteArquivo = QStringLiteral("Digite o caminho e nome do arquivo antes de continuar");
inline const QString kMsgErroCriacaoArquivo = QStringLiteral("Ocorreu um erro na criação do arquivo");

// True when a remittance file can be written for the bank (first three characters of an account
// code); otherwise *message, when given, says why.
bool TemDriverBoleto(const QString& codBanco, QString* message = nullptr);

// Issued slips of the account that were not sent yet and are not due before today: open "BR"
// receivables of the account (for Itaú only those numbered in the account's wallet). Each row carries
// the customer's name.
// Issued (or posted, when byPostingDate) from first to last.
QList<SlipRow> SlipsForRemittance(db::Connection& db, const SlipAccount& account, const QDate& today,
                                  const QDate& first, const QDate& last, bool byPostingDate);
// Of one order, else one fiscal document (a whole number), else one customer; every such slip when
// the search is empty. The slip-number field of the search is not used.
QList<SlipRow> SlipsForSingleRemittance(db::Connection& db, const SlipAccount& account, const QDate& today,
                                        const SlipSearch& search);
// True when the period is taken on the posting date (the system row's obs begins with "6").
bool RemittanceByPostingDate(db::Connection& db);

struct RemittanceRun {
    QString file;     // the file written
    int number = 0;   // its number in the account's sequence (configbol.ultarq)
    QStringList warnings;   // what the bank's layout wants the user to correct (the file is written)
};

// Writes the remittance file of the slips into fileName (replacing a file of that name) and records,
// in one transaction, the account's next file number and every slip as sent. The file is written only
// whole, and only with the records committed; nothing is written or recorded when anything fails
// (core::UserMessageError or the slip component's refusal). memo: the instruction lines of the titles.
RemittanceRun WriteRemittance(core::AppContext& ctx, const SlipAccount& account, const QList<SlipRow>& slips,
                              const QString& memo, const QString& fileName, const RemittanceOptions& options = {});

}  // namespace zc::boletos
