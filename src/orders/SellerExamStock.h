#pragma once
// The goods a seller holds on exam: exam orders (operation "1") sent to the seller's own customer
// account (vendedor.cod_cliente). A credit sale, a donation or a change of seller takes its goods out
// of them: the check says whether the seller holds enough, the link ties each order line to the exam
// line it settles, so the order save settles exactly that line.

#include "platform/types/Money.h"

#include <QList>
#include <QString>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::orders {

class OrderEngine;

// The customer account under which the seller's exam goods are sent (vendedor.cod_cliente).
QString SellerExamAccount(core::AppContext& ctx, const QString& vendedor);

// The open quantity (qtde - qtbaixa over lines not settled) of the product on the account's exams.
int SellerExamOpenQuantity(core::AppContext& ctx, const QString& codCliente, const QString& nbook);

// True when the account holds the quantity; otherwise the message box (caption of the caller,
// error icon) "O vendedor não dispõe do produto ... em exame para atender esta operação." and false.
bool SellerHasExamStock(core::AppContext& ctx, core::Interaction& ui, const QString& caption, const QString& codCliente,
                        const QString& nbook, int qtde);

// Every active line of the order, in order; one message at the first line not covered.
bool CheckSellerExamStock(core::AppContext& ctx, core::Interaction& ui, const QString& caption, const QString& codCliente,
                          OrderEngine& order);

// A share of a quantity taken from one exam line.
struct ExamShare {
    int nreg = 0;
    int qtde = 0;
    Money prlista, prunit;
    double desconto = 0;
};

// How a quantity is taken from the account's open exam lines of the product, in nreg order: each
// line gives at most its open quantity, so an exam line is never settled beyond what it holds. The
// shares add up to less than the quantity when the account does not hold it.
QList<ExamShare> SellerExamShares(core::AppContext& ctx, const QString& codCliente, const QString& nbook, int qtde);

// Ties each active line to the exam line it settles (OPANT "1", NREGANT). A line that needs several
// exam lines is split into one line per exam line, its amounts shared by quantity, so the header
// totals stay the same. For "Doação" each line takes the prices of its exam line and the totals
// follow. A line the account cannot cover stays as it is. Returns true.
bool LinkItemsToSellerExam(core::AppContext& ctx, OrderEngine& order, const QString& codCliente, const QString& operationName);

}  // namespace zc::orders
