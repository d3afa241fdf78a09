/*
 * Books one caixa row from a SlipCashEntry. An invalid due date is stored as NULL, and the
 * document and description are cut to 16 and 70 characters, so long text never fails the insert.
 */
#include "boletos/SlipCash.h"

namespace zc::boletos {

void InsertSlipCash(db::Connection& db, const SlipCashEntry& e) {
    db.execute(QStringLiteral("INSERT INTO caixa (data, dtvencto, dc, fpg, ndocto, valor, cliforn, descricao, caixa, filial) "
                              "VALUES (:d, :venc, :dc, :fpg, :doc, :v, :cf, :desc, :cx, :fil)"),
               {{QStringLiteral(":d"), e.data},
                {QStringLiteral(":venc"), e.dtvencto.isValid() ? QVariant(e.dtvencto) : QVariant()},
                {QStringLiteral(":dc"), e.dc},
                {QStringLiteral(":fpg"), e.fpg},
                {QStringLiteral(":doc"), e.ndocto.left(16)},
                {QStringLiteral(":v"), QVariant::fromValue(e.valor)},
                {QStringLiteral(":cf"), e.cliforn},
                {QStringLiteral(":desc"), e.descricao.left(70)},
                {QStringLiteral(":cx"), e.caixa},
                {QStringLiteral(":fil"), e.filial}});
}

}  // namespace zc::boletos
