#pragma once
// The slip number ("nosso número") of each bank: a new one taken from the account's sequence, the
// form stored on a receivable with its check digit, and the number taken back out of a stored one.
// Every account of one bank in one branch shares one sequence; the value is recorded in the account
// that issued the slip.

#include "boletos/SlipAccount.h"

#include <QString>

namespace zc::boletos {

inline const QString kMsgFalhaNumeroBoleto = QStringLiteral("Ocorreu um problema ao gerar o número do boleto. Verifique");

// A new slip number of the account. Needs an open transaction: the bank's accounts stay locked until
// it ends, so two workstations never take the same number and a failed issue gives none away.
// Caixa ("104") takes no sequence: its number is the document number. A bank without a numbering
// rule, or a number that outgrows the bank's width, is refused (core::UserMessageError) before the
// sequence moves.
QString CriaNossoNumero(db::Connection& db, const SlipAccount& account, const QString& nDocto);
// Stores a sequence value in the account; false when no row was changed.
bool GravaNumBol(db::Connection& db, const SlipAccount& account, qint64 vNumBol);

// The number as the bank formats it from a sequence value (no database).
QString FormatNossoNumero(const SlipAccount& account, qint64 value, const QString& nDocto);
// The stored form of a slip number on a receivable. For Bradesco the grid form carries the check
// digit and the slip run's work list (workList) does not.
QString StoredNossoNumero(const SlipAccount& account, const QString& nossoNumero, bool workList = false);
// The slip number inside a stored one.
QString AchaNossoNumero(const SlipAccount& account, const QString& nroBanco);
// The one-digit Sicoob check digit of a slip number.
QString DigVerificador_756(const SlipAccount& account, const QString& nossoNumero);

}  // namespace zc::boletos
