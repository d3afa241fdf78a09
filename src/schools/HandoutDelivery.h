#pragma once
// The handout delivery report of a branch: which pending handout lines (products of section "4"
// ordered through quotes that carry a school) can be served now and with how many units, and the
// orders that have something to deliver.

#include "platform/db/Connection.h"
#include "platform/report/RowSet.h"

#include <QDateTime>
#include <optional>

namespace zc::core { class AppContext; }

namespace zc::schools {

inline const QString kMsgSemApostilas = QStringLiteral("Não existem apostilas a atender");
inline const QString kMsgOutroUsuario = QStringLiteral("Tem outro usuário utilizando esta rotina neste momento. Verifique");
inline const QString kMsgSemPedidosAtender = QStringLiteral("Não existem pedidos que podem ser atendidos.");
inline const QString kMsgSemPedidosCriterio = QStringLiteral("Não existem pedidos com estes critérios");
inline const QString kMsgNovoRelatorio = QStringLiteral(
    "Você irá zerar o relatório e criar um novo\rcom as apostilas disponíveis pra atender orçamentos.\rContinuar?");

// Time of the branch's report (the latest row); nothing when there is none.
std::optional<QDateTime> HandoutReportTime(core::AppContext& ctx);

// Replaces the branch's report in one transaction. Allocation: each product's branch stock goes to
// its pending lines in order until it runs out; the editions that separate by hand take every
// pending line's separated quantity instead. Returns the rows written; -1 when there was no pending
// line (nothing is touched then). Throws core::UserMessageError when another user holds the report.
int BuildHandoutReport(core::AppContext& ctx);

// The branch's pending quotes with their totals: nped, dtped, cliforn, nome, fj, vendedor, nsite,
// stsite, instituicao, vlped, fpg, entrega, autoriza, conf, transp, tqtde, tqtbaixa, tqtnat, tqtsep
// and the served class (classe). With a school only that school's orders, whatever they have to
// deliver; without, only those with something to deliver now.
report::RowSet HandoutOrders(core::AppContext& ctx, const QString& school = {});

// The served class: 3 all of it, 2 half or more, 1 something, 0 nothing or nothing to deliver now.
int ServedClass(int tqtde, int tqtbaixa, int tqtnat, int tqtsep);

}  // namespace zc::schools
