#pragma once
// Undoing a Banco do Brasil remittance file of instalments: every instalment the file names (order
// and instalment in positions 111-120 of each record between the header and the trailer) loses its
// document, bank and slip number, so that it can be sent again.

#include <QString>

namespace zc::core { class AppContext; }

namespace zc::boletos {

inline const QString kMsgRotinaSoBB =
    QStringLiteral("Esta rotina não está preparada para este banco\rEntre em contato com a Orvandel.");

// Reads the whole file first and refuses it (core::UserMessageError naming the line) when a record's
// order or instalment is not a number; then clears the named instalments in one transaction.
// Instalments not found, or found twice, are passed over. Returns how many were cleared.
int CancelRemittanceFile(core::AppContext& ctx, const QString& path);

}  // namespace zc::boletos
