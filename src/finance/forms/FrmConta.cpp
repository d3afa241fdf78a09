/*
 * Maintains the bank-account register: a grid page and a detail sheet over the "conta" table,
 * keyed and ordered by "codigo". The constructor hands the base form a RegisterTable for that
 * table, lays out the grid columns and the sheet fields, and binds each field to its column so the
 * base form loads and saves them. Incluir and Alterar only change whether the code field can be
 * edited, after the base form has accepted the mode.
 */
#include "finance/forms/FrmConta.h"

#include "core/AppContext.h"
#include "core/widgets/Lookups.h"
#include "finance/forms/FormFields.h"

#include <QFormLayout>
#include <QLineEdit>

namespace zc::finance {

namespace {

// The key column also sets the order, so grid rows follow the account code.
core::RegisterTableDef contaTableDef() {
    core::RegisterTableDef d;
    d.table = QStringLiteral("conta");
    d.keyColumns = {QStringLiteral("codigo")};
    d.orderBy = QStringLiteral("codigo");
    return d;
}

}  // namespace

TFrmConta::TFrmConta(core::AppContext& ctx, QWidget* parent)
    : core::TFrmManPageControl(ctx, std::make_unique<core::RegisterTable>(ctx.db(), contaTableDef()), parent) {
    setObjectName(QStringLiteral("FrmConta"));
    setWindowTitle(QStringLiteral("Cadastro de Conta Corrente"));
    setGridColumns({report::col(QStringLiteral("codigo"), QStringLiteral("Código"), 80),
                    report::col(QStringLiteral("numbco"), QStringLiteral("Banco"), 50),
                    report::col(QStringLiteral("numage"), QStringLiteral("Agência"), 60),
                    report::col(QStringLiteral("nomeage"), QStringLiteral("Nome Agência"), 120),
                    report::col(QStringLiteral("nome"), QStringLiteral("Titular"), 220)});
    QWidget* f = ficha();
    DBCodigo = NewTextField(f, "DBCodigo", 9, false);
    fichaLayout()->addRow(QStringLiteral("Código"), DBCodigo);
    // The bank field is a lookup on the "bancos" code table, so the sheet can show the bank's name
    // beside the code that is stored in "numbco".
    DBNumBco = new core::CodeTableLookup(ctx.db(), QStringLiteral("bancos"), QStringLiteral("Bancos"), f, 3);
    DBNumBco->setObjectName(QStringLiteral("DBNumBco"));
    fichaLayout()->addRow(QStringLiteral("Banco"), DBNumBco);
    DBNumAge = NewTextField(f, "DBNumAge", 5, true);
    fichaLayout()->addRow(QStringLiteral("Agência"), DBNumAge);
    DBNomeAge = NewTextField(f, "DBNomeAge", 15, true);
    fichaLayout()->addRow(QStringLiteral("Nome Agência"), DBNomeAge);
    DBNome = NewTextField(f, "DBNome", 40, true);
    fichaLayout()->addRow(QStringLiteral("Titular"), DBNome);
    bindField(QStringLiteral("codigo"), DBCodigo);
    bindField(QStringLiteral("numbco"), DBNumBco);
    bindField(QStringLiteral("numage"), DBNumAge);
    bindField(QStringLiteral("nomeage"), DBNomeAge);
    bindField(QStringLiteral("nome"), DBNome);
}

bool TFrmConta::Incluir() {
    if (!core::TFrmManPageControl::Incluir()) return false;
    // The code can be typed only on a new record. It stays disabled when the base Incluir refuses,
    // because the early return skips this.
    DBCodigo->setEnabled(true);
    DBCodigo->setFocus();
    return true;
}

bool TFrmConta::Alterar() {
    if (!core::TFrmManPageControl::Alterar()) return false;
    // On a change the key column is locked, so the record keeps the key it was loaded by.
    DBCodigo->setEnabled(false);
    return true;
}

}  // namespace zc::finance
