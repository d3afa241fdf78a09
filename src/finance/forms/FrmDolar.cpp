/*
 * Maintains the currency table through the base page-control form: a RegisterTable over moedas,
 * keyed by codigo, feeds its grid and record editors, and four editors are bound to their columns.
 * The code editor is enabled only while a record is being included, so a currency's key is typed
 * once and then locked. Deletion is done here rather than by the base. It checks that a record is
 * selected, asks for confirmation, refuses a currency reported in use, removes the row by key, and
 * reloads the list.
 */
#include "finance/forms/FrmDolar.h"

#include "core/AppContext.h"
#include "core/Calendar.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/PaymentTables.h"
#include "platform/db/DbError.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace zc::finance {

namespace {

core::RegisterTableDef moedasTableDef() {
    core::RegisterTableDef d;
    d.table = QStringLiteral("moedas");
    // codigo is the single key column, so keyOf in Excluir returns a map with just that column.
    d.keyColumns = {QStringLiteral("codigo")};
    d.orderBy = QStringLiteral("codigo");
    return d;
}

const QString kDolarAttention = QStringLiteral("Atenção");

}  // namespace

TFrmDolar::TFrmDolar(core::AppContext& ctx, QWidget* parent)
    : core::TFrmManPageControl(ctx, std::make_unique<core::RegisterTable>(ctx.db(), moedasTableDef()), parent) {
    setObjectName(QStringLiteral("FrmDolar"));
    setWindowTitle(QStringLiteral("Tabela de Moedas"));
    setGridColumns({report::col(QStringLiteral("codigo"), QStringLiteral("Moeda"), 50),
                    report::col(QStringLiteral("nome"), QStringLiteral("Nome"), 200),
                    report::col(QStringLiteral("data"), QStringLiteral("Data"), 80).date(),
                    report::col(QStringLiteral("valor"), QStringLiteral("Valor"), 90).number(4)});
    QWidget* f = ficha();
    DBCodigo = new QLineEdit(f);
    DBCodigo->setObjectName(QStringLiteral("DBCodigo"));
    DBCodigo->setMaxLength(3);
    fichaLayout()->addRow(QStringLiteral("Moeda"), DBCodigo);
    DBNome = new QLineEdit(f);
    DBNome->setObjectName(QStringLiteral("DBNome"));
    DBNome->setMaxLength(30);
    fichaLayout()->addRow(QStringLiteral("Nome"), DBNome);
    DBData = new core::DateEdit(f);
    DBData->setObjectName(QStringLiteral("DBData"));
    LblDsemana = new QLabel(f);
    LblDsemana->setObjectName(QStringLiteral("LblDsemana"));
    auto* row = new QHBoxLayout;
    row->addWidget(DBData);
    row->addWidget(LblDsemana, 1);
    fichaLayout()->addRow(QStringLiteral("Data"), row);
    DBValor = new core::MoneyEdit(f);
    DBValor->setObjectName(QStringLiteral("DBValor"));
    // Four decimals, matching the grid's number(4) column for the rate.
    DBValor->setDecimals(4);
    fichaLayout()->addRow(QStringLiteral("Valor"), DBValor);
    bindField(QStringLiteral("codigo"), DBCodigo);
    bindField(QStringLiteral("nome"), DBNome);
    bindField(QStringLiteral("data"), DBData);
    bindField(QStringLiteral("valor"), DBValor);
    // An unreadable date leaves the weekday as it was.
    connect(DBData, &core::DateEdit::dateChanged, this, [this](const QDate& d) {
        if (d.isValid()) LblDsemana->setText(core::WeekdayName(d));
    });
}

bool TFrmDolar::Incluir() {
    // The code editor only changes after the base has accepted the switch to include mode.
    if (!core::TFrmManPageControl::Incluir()) return false;
    DBCodigo->setEnabled(true);
    DBCodigo->setFocus();
    return true;
}

bool TFrmDolar::Alterar() {
    if (!core::TFrmManPageControl::Alterar()) return false;
    DBCodigo->setEnabled(false);
    return true;
}

// After a successful save the code is locked again, whether the record was new or edited.
bool TFrmDolar::Confirmar() {
    if (!core::TFrmManPageControl::Confirmar()) return false;
    DBCodigo->setEnabled(false);
    return true;
}

bool TFrmDolar::Excluir() {
    // The empty-table check comes before the question, so the user is never asked to confirm
    // deleting nothing.
    if (!Tabela() || Tabela()->isEmpty() || currentRow() < 0) {
        core::showMessage(this, core::MsgIcon::Warning, kDolarAttention, QStringLiteral("Cadastro Vazio"));
        return false;
    }
    if (!core::askYesNo(this, kDolarAttention, QStringLiteral("Confirma a exclusão do registro?"))) return false;
    const QVariantMap key = Tabela()->keyOf(currentRow());
    // The stored code is trimmed before the usage check.
    if (CurrencyInUse(m_ctx.db(), key.value(QStringLiteral("codigo")).toString().trimmed())) {
        core::showMessage(this, core::MsgIcon::Warning, kDolarAttention,
                          QStringLiteral("Existem produtos cadastrados com esta moeda. Não é possível excluir"));
        return false;
    }
    int removed = 0;
    try {
        removed = Tabela()->remove(key);
    } catch (const db::DbError&) {
        removed = 0;
    }
    if (removed <= 0) {
        core::showMessage(this, core::MsgIcon::Warning, kDolarAttention,
                          QStringLiteral("Registro não disponível para exclusão\nTente novamente mais tarde"));
        return false;
    }
    // The table is reloaded before listReloaded refreshes the grid. Selection then moves to the
    // first row, or to -1 when the last currency is gone.
    Tabela()->reload();
    listReloaded();
    setCurrentRow(Tabela()->isEmpty() ? -1 : 0);
    return true;
}

}  // namespace zc::finance
