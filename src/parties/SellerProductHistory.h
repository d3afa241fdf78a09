#pragma once
// "Histórico/Ficha do Produto por Vendedor": one product through the hands of one seller in the
// branch. The exam goods the seller's own customer account received and returned, the credit sales,
// the seller's donations and the returns, with a running balance of what the seller still holds; and
// the seller's monthly credit sales of the product over the last five years. Only reads.

#include "stock/ProductHistory.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace zc::core { class AppContext; }

namespace zc::parties {

struct SellerHistoryLine {
    QDate data;
    QString nome, op, usuario, tipo;   // tipo: "Exame", "Venda", "Doacao", "Dev" or empty
    int nped = 0, nf = 0, qtbaixa = 0;
    std::optional<int> entra, saida;   // as shown: a negative movement has its sides exchanged
    int delta = 0;                     // what the line moves the balance by, as stored
    int saldo = 0;
    bool baixa = false;
};

struct SellerHistory {
    std::vector<SellerHistoryLine> lines;   // by document
    int exame = 0, vendas = 0, dev = 0, doacao = 0;
    int opening = 0, saldo = 0;
    stock::SalesTable sales;
};

struct SellerHistoryQuery {
    QString nbook, vendedor, account;   // account: the seller's own customer account (cod_cliente)
    QString filial;
    std::optional<std::pair<QDate, QDate>> period;   // whole days, both included
    int opening = 0;
};

// True when a movement belongs to the seller's history: exam movements of the seller's account,
// credit sales, and the seller's donations (each with its cancellation).
bool OpVendedor(const QString& op, const QString& opant, const QString& cliforn, const QString& account,
                const QString& docSeller, const QString& seller);

SellerHistory LoadSellerHistory(core::AppContext& ctx, const SellerHistoryQuery& q);

// The balance just before the first line dated on or after start (after the last line when every
// line is earlier; 0 without lines).
int SellerBalanceBefore(const std::vector<SellerHistoryLine>& lines, const QDate& start);

}  // namespace zc::parties
