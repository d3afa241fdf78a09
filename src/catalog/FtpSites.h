#pragma once
// The outside file servers by purpose ("Tabelas": the maker's tax tables), from the ftp_sites table.
// The password is kept sealed with the installation key and only opened here, for the transfer.

#include "platform/net/FtpClient.h"

namespace zc::core { class AppContext; }

namespace zc::catalog {

inline const QString kFtpTabelas = QStringLiteral("Tabelas");

// The site of a purpose; an empty host when it is not configured.
net::FtpSite ReadFtpSite(core::AppContext& ctx, const QString& purpose);
// Stores the site of a purpose, sealing the password.
void WriteFtpSite(core::AppContext& ctx, const QString& purpose, const net::FtpSite& site);

}  // namespace zc::catalog
