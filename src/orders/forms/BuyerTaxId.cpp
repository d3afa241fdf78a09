/*
 * Builds and runs the question whether the buyer's CPF/CNPJ goes on a consumer document. The
 * dialog is prefilled from the customer's register, and an accepted answer is stored in the
 * session.
 */
#include "orders/forms/BuyerTaxId.h"

#include "core/AppContext.h"
#include "core/TextRoutines.h"
#include "orders/forms/FrmCPFCupom.h"
#include "platform/db/Query.h"

#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace zc::orders {

TFrmCPFCupom* BuyerTaxIdDialog(core::AppContext& ctx, const QString& party, const QString& documentWord, QWidget* parent) {
    auto* dlg = new TFrmCPFCupom(ctx, QStringLiteral("CONSUMIDOR"), parent);
    dlg->LblPergunta->setText(QStringLiteral("Informar CPF/CNPJ no ") + documentWord + QLatin1Char('?'));
    // For "000001" nothing is read, so the name and number stay as the dialog starts them. An
    // unknown code leaves them the same way.
    if (party != QLatin1String("000001")) {
        db::Query q(ctx.db(), QStringLiteral("SELECT nome, cgc FROM cliforn WHERE codigo = :c AND tipo = 'C'"));
        q.bind(QStringLiteral(":c"), party).exec();
        if (q.next()) {
            dlg->LblNome->setText(q.str(QStringLiteral("nome")));
            dlg->NDOCTO->setText(core::DigitsOnly(q.str(QStringLiteral("cgc"))));
        }
    }
    return dlg;
}

bool AskBuyerTaxId(core::AppContext& ctx, const QString& party, const QString& documentWord, QWidget* parent) {
    // The unique_ptr deletes the dialog on both return paths.
    std::unique_ptr<TFrmCPFCupom> dlg(BuyerTaxIdDialog(ctx, party, documentWord, parent));
    if (dlg->exec() != QDialog::Accepted) return false;
    // documento() is read only on acceptance, so a refusal keeps any earlier CPFCupom.
    ctx.session().CPFCupom = dlg->documento();
    return true;
}

}  // namespace zc::orders
