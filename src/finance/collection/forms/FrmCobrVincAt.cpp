/*
 * Builds the dialog that asks for one active collection attendant and, when withBonus is set, a
 * bonus percentage, showing the count and total of the rows it applies to. OK checks the bonus
 * text before closing, and after exec the caller reads the choices back through attendant() and
 * bonus().
 */
#include "finance/collection/forms/FrmCobrVincAt.h"

#include "core/AppContext.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zc::finance {

TFrmCobrVincAt::TFrmCobrVincAt(core::AppContext& ctx, const QString& countText, const Money& total, const QString& note,
                               bool withBonus, QWidget* parent)
    : TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmCobrVinc_At"));
    setWindowTitle(QStringLiteral("Vinculação de Clientes aos Atendentes de Cobrança"));
    auto* form = new QFormLayout(content());
    LblQtde = new QLabel(countText, content());
    LblValor = new QLabel(total.toDisplay(), content());
    LblNota = new QLabel(note, content());
    form->addRow(LblQtde, LblValor);
    form->addRow(LblNota);
    DBVend = new core::CodeTableLookup(ctx.db(), QStringLiteral("atendente"), QStringLiteral("Atendentes de Cobrança"), content(), 10);
    DBVend->setObjectName(QStringLiteral("DBVend"));
    // Only attendants with ativo = 1 are offered by the lookup, so an inactive code cannot be
    // picked here.
    DBVend->setFilter(QStringLiteral("ativo = 1"));
    form->addRow(QStringLiteral("Atendente:"), DBVend);
    EdtBonus = new QLineEdit(content());
    EdtBonus->setObjectName(QStringLiteral("EdtBonus"));
    LblBonus = new QLabel(QStringLiteral("Bônus %:"), content());
    form->addRow(LblBonus, EdtBonus);
    LblBonus->setVisible(withBonus);
    EdtBonus->setVisible(withBonus);
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        const QString t = EdtBonus->text().trimmed();
        bool ok = t.isEmpty();
        // A comma works as the decimal separator, so "12,5" becomes "12.5" and parses to 12.5. A
        // blank edit skips the range check and the dialog accepts.
        const double b = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!t.isEmpty() && (!ok || b < 0 || b > 100)) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Bônus inválido: digite um percentual de 0 a 100."));
            EdtBonus->setFocus();
            return;
        }
        accept();
    });
    resize(420, 180);
}

QString TFrmCobrVincAt::attendant() const { return DBVend->isValid() ? DBVend->code() : QString(); }

// Uses the same comma-to-dot parse as the OK check, and blank or unparsable text gives 0.
double TFrmCobrVincAt::bonus() const {
    bool ok = false;
    const double b = QString(EdtBonus->text().trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? b : 0;
}

}  // namespace zc::finance
