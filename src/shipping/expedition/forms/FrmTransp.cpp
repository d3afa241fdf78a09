/*
 * Register form for the carriers kept in the "transp" table, built on TFrmManPageControl with a
 * RegisterTable keyed by "codigo" and listed by "nome". The constructor adds a filter button to
 * the search row and binds one form field to each column, and collectValues adds the date columns
 * on save. Excluir blocks deletion of a carrier that CarrierInUse reports as having activity.
 * PickCarrier runs the form after DefinirBotoes(false) and returns the chosen code and name, while
 * OpenCarriers runs it modally for plain upkeep.
 */
#include "shipping/expedition/forms/FrmTransp.h"

#include "core/AppContext.h"
#include "core/ServerClock.h"
#include "core/forms/RegisterTable.h"
#include "core/widgets/Messages.h"
#include "finance/forms/FormFields.h"
#include "shipping/expedition/Carriers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <optional>

namespace zc::shipping {

namespace {

// Single-column key "codigo"; the grid order follows "nome" rather than the key.
core::RegisterTableDef transpTableDef() {
    core::RegisterTableDef d;
    d.table = QStringLiteral("transp");
    d.keyColumns = {QStringLiteral("codigo")};
    d.orderBy = QStringLiteral("nome");
    return d;
}

}  // namespace

TFrmTransp::TFrmTransp(core::AppContext& ctx, QWidget* parent)
    : core::TFrmManPageControl(ctx, std::make_unique<core::RegisterTable>(ctx.db(), transpTableDef()), parent) {
    setObjectName(QStringLiteral("FrmTransp"));
    setWindowTitle(QStringLiteral("Transportadoras"));
    setGridColumns({report::col(QStringLiteral("codigo"), QStringLiteral("Código"), 70),
                    report::col(QStringLiteral("nome"), QStringLiteral("Nome"), 300),
                    report::col(QStringLiteral("telcom"), QStringLiteral("Telefone"), 110),
                    report::col(QStringLiteral("contato"), QStringLiteral("Contato"), 160)});
    BtnFiltrar = new QToolButton(Painel);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnFiltrar->setText(QStringLiteral("&Filtrar"));
    BtnFiltrar->setToolTip(QStringLiteral("Filtrar utilizando o texto digitado"));
    m_searchRow->addWidget(BtnFiltrar);
    connect(BtnFiltrar, &QToolButton::clicked, this, &TFrmTransp::BtnFiltrarClick);

    QWidget* f = ficha();
    QFormLayout* lay = fichaLayout();
    // Builds one field: passes name, width and the upper flag to NewTextField, adds it to the form
    // layout under its label and binds it to the column, so each field is tied to exactly one
    // column name.
    auto text = [&](const char* name, int width, bool upper, const QString& label, const char* column) {
        QLineEdit* e = finance::NewTextField(f, name, width, upper);
        lay->addRow(label, e);
        bindField(QString::fromLatin1(column), e);
        return e;
    };
    DBCodigo = text("DBCodigo", 5, true, QStringLiteral("Código:"), "codigo");
    DBCodigo->setToolTip(QStringLiteral("Digite o Código ou deixe em branco para GERAR"));
    DBNome = text("DBNome", 70, true, QStringLiteral("Nome:"), "nome");
    DBEndereco = text("DBEndereco", 70, true, QStringLiteral("Endereço:"), "endereco");
    DBBairro = text("DBBairro", 50, true, QStringLiteral("Bairro:"), "bairro");
    DBCidade = text("DBCidade", 50, true, QStringLiteral("Cidade:"), "cidade");
    DBEstado = text("DBEstado", 2, true, QStringLiteral("Estado:"), "estado");
    DBCep = text("DBCep", 9, true, QStringLiteral("CEP:"), "cep");
    DBTelCom = text("DBTelCom", 15, true, QStringLiteral("Tel Res:"), "telcom");
    DBFax = text("DBFax", 15, true, QStringLiteral("Fax:"), "fax");
    DBRamal = text("DBRamal", 4, true, QStringLiteral("Ramal"), "ramal");
    DBCgc = text("DBCgc", 18, true, QStringLiteral("CNPJ:"), "cgc");
    DBInscr = text("DBInscr", 18, true, QStringLiteral("Inscr Est:"), "inscr");
    DBContato = text("DBContato", 25, true, QStringLiteral("Contato:"), "contato");
    DBEmail = text("DBEmail", 60, false, QStringLiteral("E-mail:"), "email");
    // Lowercases the e-mail as the user types. The cursor is saved and restored because setText
    // moves it to the end. Qt emits textEdited only for user edits, so this setText does not
    // trigger the handler again.
    connect(DBEmail, &QLineEdit::textEdited, DBEmail, [e = DBEmail](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toLower());
        e->setCursorPosition(pos);
    });
    DBObs = text("DBObs", 50, true, QStringLiteral("Observações:"), "obs");
}

// Takes the base values and stamps them with the server clock's time: "dtatual" on every save,
// "dtcad" (date only) only when inserting. For example, editing a record leaves "dtcad" out of the
// map.
QVariantMap TFrmTransp::collectValues() const {
    QVariantMap r = core::TFrmManPageControl::collectValues();
    const QDateTime now = m_ctx.clock().pegaDataHora();
    r[QStringLiteral("dtatual")] = now;
    if (state() == State::Insert) r[QStringLiteral("dtcad")] = now.date();
    return r;
}

void TFrmTransp::BtnFiltrarClick() {
    // The text is bound as a value: quotes and wildcards typed by the user cannot change the statement.
    Tabela()->setNameFilter(EdtPesquisa->text().trimmed());
    listReloaded();
    // After reloading, the first row is selected, or no row (-1) when the filter matches nothing.
    setCurrentRow(Tabela()->isEmpty() ? -1 : 0);
}

bool TFrmTransp::Excluir() {
    // The in-use check runs only when a row is current; with none, the base Excluir decides alone.
    if (currentRow() >= 0) {
        const QString code = currentRecord().value(QStringLiteral("codigo")).toString();
        if (CarrierInUse(m_ctx.db(), code)) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção:"),
                              QStringLiteral("Há movimentação com esta transportadora. Não é possível excluí-la"));
            return false;
        }
    }
    return core::TFrmManPageControl::Excluir();
}

// Returns (codigo, nome) of the selected record, or nullopt when the form closes without
// Selecionado set.
std::optional<std::pair<QString, QString>> PickCarrier(core::AppContext& ctx, QWidget* parent) {
    TFrmTransp form(ctx, parent);
    form.DefinirBotoes(false);
    form.exec();
    if (!form.Selecionado) return std::nullopt;
    const QVariantMap r = form.selectedRecord();
    return std::make_pair(r.value(QStringLiteral("codigo")).toString(), r.value(QStringLiteral("nome")).toString());
}

// Modal upkeep with the default buttons; nothing is returned.
void OpenCarriers(core::AppContext& ctx, QWidget* parent) {
    TFrmTransp form(ctx, parent);
    form.exec();
}

}  // namespace zc::shipping
