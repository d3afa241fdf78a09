#pragma once
// The ICMS rates of every state (tabicms): the internal rate of each state and the interstate rate
// from the company's state, refreshed from the rate file of the maker's table server. The file is read
// and checked whole before anything is written; the rates, the rate of abroad ("EX", always 4 %) and
// the table's date change in one transaction, so a malformed file changes nothing.

#include <QString>

namespace zc::net { class FtpClient; }

namespace zc::core {
class AppContext;
class Interaction;
}  // namespace zc::core

namespace zc::invoicing {

// The refresh. With ui it speaks (progress, errors, "Tabela atualizada"); without it, it is silent.
// Returns 0 when the table is current, a positive value when it was refreshed, -1 after a failure.
int AtualizaICMS(core::AppContext& ctx, net::FtpClient& ftp, core::Interaction* ui);

}  // namespace zc::invoicing
