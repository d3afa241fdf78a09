#pragma once
// The commission of sellers in a period, from the rates stored in orders (ctr.comissao) and
// instalments (movfin.comissao) when they were saved: one line per seller ("Resumo de Comissão") or
// every document of one seller ("Comissão por Vendedor"). Sales ("2", "I", "L", "N") count positively,
// sale returns ("4") negatively, value and commission alike.

#include "platform/report/RowSet.h"

#include <QDate>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::parties {

// "Recebimento", "Faturamento", "Emissão NF", in the order of the choice on the forms.
enum class CommissionBasis { Recebimento = 0, Faturamento = 1, EmissaoNF = 2 };

struct CommissionSummary {
    // vendedor (name, or the code of a seller not in the branch's active list), vendas (net sales),
    // comis; largest net sales first.
    report::RowSet rows;
    double sales = 0;     // sales of the period (all sellers)
    double returns = 0;   // returns of the period
};

// Empty rows: nothing sold in the period ("Não existem vendas neste período").
CommissionSummary CommissionSummaryOf(core::AppContext& ctx, const QDate& start, const QDate& end, CommissionBasis basis);

// The documents of one seller, by date then number: nped, compl, dtped, op, operacao (its name),
// cliente, perc, nrobanco, nf, dtvencto, valor (negative for returns), comissao (valor x perc / 100).
// Empty: "Não existem comissões com estes critérios".
report::RowSet CommissionDetailOf(core::AppContext& ctx, const QString& vendedor, const QDate& start, const QDate& end,
                                  CommissionBasis basis);

// "Venda", "VendaCred", "VendaEF", "Dev Venda", else "CancVenda".
QString CommissionOperationName(const QString& op);

// "Relatório por Recebimento", "Relatório por Faturamento", "Relatório por Emissão de NF".
QString CommissionBasisHeading(CommissionBasis basis);

}  // namespace zc::parties
