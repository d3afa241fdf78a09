#pragma once
// The logistics operator's answers over the partner FTP site: separation replies (what was separated,
// weights and volumes, whether the order can be invoiced), dispatch replies (the collection number)
// and, with operator "Ferrolda", the NF-e documents it issued itself.

#include "platform/net/FtpClient.h"

#include <QString>

namespace zc::core { class AppContext; }

namespace zc::shipping {

// Applies one reply file (a name whose three characters before the extension are "exp" is a dispatch
// reply) in one transaction; the order number, or an empty text when it could not be applied.
QString RetornoPedLog_Sep(core::AppContext& ctx, const QString& file);

// Records an NF-e issued by the operator on its order; false when it names no known order.
bool RetornoNFeLog(core::AppContext& ctx, const QString& file);

struct ResultadoRetornos {
    int aplicados = 0, recusados = 0, notas = 0;
    bool conectou = false;
};
// Downloads and applies the replies of "<DIRFTP_SITE>/Retornos" and, with "Ferrolda", the notes of
// "NFe"; applied files are removed from the server unless DEBUG.TXT lies in the data folder.
ResultadoRetornos RetornoPedLogistica(core::AppContext& ctx, net::FtpClient& ftp);

}  // namespace zc::shipping
