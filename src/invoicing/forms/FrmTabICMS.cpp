/*
 * Maintains tabicms, one row per state code with its interstate and internal ICMS rates, on the
 * page-control maintenance base, which lists, loads and saves rows through the RegisterTable that
 * tabIcmsDef describes. The constructor titles the form with the branch's own state, binds the
 * four fields, and turns the base's BtnCancelar2 into the button that downloads a new table.
 * Incluir, Alterar and Confirmar only switch whether the state code can be edited, so an existing
 * row's key stays fixed; validar adds the state-code and rate checks to the base's own.
 */
#include "invoicing/forms/FrmTabICMS.h"

#include "core/AppContext.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "invoicing/IcmsRates.h"
#include "platform/db/Query.h"
#include "platform/net/FtpClient.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace zc::invoicing {

namespace {

core::RegisterTableDef tabIcmsDef() {
    core::RegisterTableDef d;
    d.table = QStringLiteral("tabicms");
    // Rows are keyed by the state code, which is why the code field is locked outside of
    // inclusion.
    d.keyColumns = {QStringLiteral("codigo")};
    d.columns = {QStringLiteral("codigo"), QStringLiteral("nome"), QStringLiteral("aliq"), QStringLiteral("aliqint")};
    d.orderBy = QStringLiteral("codigo");
    return d;
}

core::MoneyEdit* rateEdit(QWidget* parent, const char* name, const QString& hint) {
    auto* m = new core::MoneyEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setToolTip(hint);
    return m;
}

}  // namespace

TFrmTabICMS::TFrmTabICMS(core::AppContext& ctx, QWidget* parent)
    : core::TFrmManPageControl(ctx, std::make_unique<core::RegisterTable>(ctx.db(), tabIcmsDef()), parent) {
    setObjectName(QStringLiteral("FrmTabICMS"));
    // The state of the current branch from empresa, trimmed; with no row the title simply ends
    // after "Estado: ".
    const QString uf = ctx.db().scalar(QStringLiteral("SELECT estado FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), ctx.session().vFilial}})
                           .toString()
                           .trimmed();
    setWindowTitle(QStringLiteral("Cadastro de ICMS") + QStringLiteral(" - Estado: ") + uf);
    // Both rate columns are shown with two decimals.
    setGridColumns({report::col(QStringLiteral("codigo"), QStringLiteral("UF"), 40), report::col(QStringLiteral("nome"), QStringLiteral("Nome"), 200),
                    report::col(QStringLiteral("aliq"), QStringLiteral("Aliq Inter Estadual"), 110).number(2),
                    report::col(QStringLiteral("aliqint"), QStringLiteral("Aliq Interna"), 90).number(2)});

    LblDtICMS = new QLabel(Painel);
    LblDtICMS->setObjectName(QStringLiteral("LblDtICMS"));
    // Placed just before the last item of the base's search row.
    m_searchRow->insertWidget(m_searchRow->count() - 1, LblDtICMS);
    BtnCancelar2->setText(QStringLiteral("I&CMS"));
    BtnCancelar2->setToolTip(QStringLiteral("Atualiza Tabela de ICMS"));
    BtnCancelar2->show();
    // Drops whatever the base connected to this button, so only the table refresh runs when it is
    // clicked.
    disconnect(BtnCancelar2, nullptr, this, nullptr);
    connect(BtnCancelar2, &QToolButton::clicked, this, [this] { BtnCancelar2Click(); });

    QWidget* f = ficha();
    DBCodigo = new QLineEdit(f);
    DBCodigo->setObjectName(QStringLiteral("DBCodigo"));
    // Matches the two-letter check in validar.
    DBCodigo->setMaxLength(2);
    DBNome = new QLineEdit(f);
    DBNome->setObjectName(QStringLiteral("DBNome"));
    DBNome->setMaxLength(30);
    DBAliq = rateEdit(f, "DBAliq", QStringLiteral("Digite a Alíquota Destino"));
    DBAliqInt = rateEdit(f, "DBAliqInt", QStringLiteral("Digite a Alíquota Interna"));
    fichaLayout()->addRow(QStringLiteral("UF"), DBCodigo);
    fichaLayout()->addRow(QStringLiteral("Nome"), DBNome);
    fichaLayout()->addRow(QStringLiteral("Aliq Inter Estadual"), DBAliq);
    fichaLayout()->addRow(QStringLiteral("Aliq Interna:"), DBAliqInt);
    bindField(QStringLiteral("codigo"), DBCodigo);
    bindField(QStringLiteral("nome"), DBNome);
    bindField(QStringLiteral("aliq"), DBAliq);
    bindField(QStringLiteral("aliqint"), DBAliqInt);
    // textEdited fires only for the user's typing, not for setText, so the upper-casing does not
    // trigger itself again; the cursor is put back because setText moves it to the end.
    connect(DBCodigo, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int at = DBCodigo->cursorPosition();
        DBCodigo->setText(t.toUpper());
        DBCodigo->setCursorPosition(at);
    });
    FormShow();
}

void TFrmTabICMS::FormShow() {
    // The date of the last refresh comes from ver_impostos; a null or invalid date leaves only
    // "Atualizada: ".
    const QDate d = db::Query::toDate(m_ctx.db().scalar(QStringLiteral("SELECT dticms FROM ver_impostos")));
    LblDtICMS->setText(QStringLiteral("Atualizada: ") + (d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString()));
}

bool TFrmTabICMS::Incluir() {
    if (!core::TFrmManPageControl::Incluir()) return false;
    DBCodigo->setEnabled(true);
    DBCodigo->setFocus();
    return true;
}

bool TFrmTabICMS::Alterar() {
    if (!core::TFrmManPageControl::Alterar()) return false;
    DBCodigo->setEnabled(false);
    DBAliq->setFocus();
    return true;
}

bool TFrmTabICMS::Confirmar() {
    if (!core::TFrmManPageControl::Confirmar()) return false;
    DBCodigo->setEnabled(false);
    return true;
}

std::vector<core::TFrmManutencao::Problem> TFrmTabICMS::validar() const {
    std::vector<Problem> problems = core::TFrmManPageControl::validar();
    const QString uf = DBCodigo->text().trimmed();
    // Typed "sp" has already become "SP"; "S1" or a single letter fails. The duplicate check runs
    // only on insert, since editing cannot change the code.
    if (uf.size() != 2 || !uf.at(0).isLetter() || !uf.at(1).isLetter())
        problems.push_back({DBCodigo, QStringLiteral("Digite a sigla do estado (duas letras)")});
    else if (state() == State::Insert &&
             m_ctx.db().exists(QStringLiteral("SELECT 1 FROM tabicms WHERE codigo = :c"), {{QStringLiteral(":c"), uf}}))
        problems.push_back({DBCodigo, QStringLiteral("Estado já cadastrado")});
    // Each rate must lie in [0, 100): 99.99 passes, 100 and -1 fail.
    for (core::MoneyEdit* m : {DBAliq, DBAliqInt})
        if (m->value().toDouble() < 0 || m->value().toDouble() >= 100)
            problems.push_back({m, QStringLiteral("Alíquota inválida: deve estar entre 0 e 99,99")});
    return problems;
}

// Declining returns 0 without touching anything. The cursor is restored on any exception before it
// is rethrown. Afterwards the date label, table and list are reloaded and the first row is
// selected, or none when the table is empty.
int TFrmTabICMS::BtnCancelar2Click() {
    if (!core::askYesNo(this, QStringLiteral("Aliquotas ICMS"),
                        QStringLiteral("Esta rotina faz download da tabela atualizada do ICMS,\rA internet deverá estar conectada. Continuar?")))
        return 0;
    core::WidgetInteraction ui(this);
    net::FtpClient ftp;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int result = -1;
    try {
        result = AtualizaICMS(m_ctx, ftp, &ui);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    FormShow();
    Tabela()->reload();
    listReloaded();
    setCurrentRow(Tabela()->isEmpty() ? -1 : 0);
    return result;
}

}  // namespace zc::invoicing
