/*
 * Register of royalty contracts, keyed by the contract number in ctdiraut, with a record page for
 * date, product and status above a SubRecordTab of author lines. Deleting a contract deletes its
 * itdiraut lines in the same transaction. While a contract is being included, its author lines
 * stay pending in the tab. Confirmar writes them with the contract in one transaction, and
 * Cancelar drops them. Incluir, Alterar and Visualizar each call AbreAutor, which locks or unlocks
 * the key fields and points the tab at the contract.
 */
#include "parties/forms/FrmCtDirAut.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "parties/forms/FrmCadAut.h"
#include "parties/forms/SubRecordTab.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

namespace zc::parties {

namespace {
// The base register reads and writes only these five columns; the contract number is both the key
// and the grid order.
core::RegisterTableDef contractTable() {
    core::RegisterTableDef d;
    d.table = QStringLiteral("ctdiraut");
    d.keyColumns = {QStringLiteral("contrato")};
    d.columns = {QStringLiteral("contrato"), QStringLiteral("nbook"), QStringLiteral("nome"), QStringLiteral("dtcad"), QStringLiteral("ativo")};
    d.orderBy = QStringLiteral("contrato");
    return d;
}

// A contract goes with its author lines, so a number typed again later starts clean.
class ContractTable : public core::RegisterTable {
public:
    ContractTable(db::Connection& conn) : core::RegisterTable(conn, contractTable()) {}
    // The author lines go first, then the contract row. The commit comes only after both deletes,
    // so the two are committed together. The count returned is the base remove's count of contract
    // rows.
    int remove(const QVariantMap& key) override {
        db::Transaction tx(m_conn);
        m_conn.execute(QStringLiteral("DELETE FROM itdiraut WHERE contrato = :c"), {{QStringLiteral(":c"), key.value(QStringLiteral("contrato"))}});
        const int n = core::RegisterTable::remove(key);
        tx.commit();
        return n;
    }
};

// The text is trimmed before conversion. For example, " 12 " gives 12 and true, while "12a" or ""
// give false with *out set to 0.
bool wholeNumber(const QString& text, int* out) {
    bool ok = false;
    *out = text.trimmed().toInt(&ok);
    return ok;
}
}  // namespace

TFrmCtDirAut::TFrmCtDirAut(core::AppContext& ctx, QWidget* parent)
    : core::TFrmManPageControl(ctx, std::make_unique<ContractTable>(ctx.db()), parent) {
    setObjectName(QStringLiteral("FrmCtDirAut"));
    setWindowTitle(QStringLiteral("Contratos de Direito Autoral"));
    resize(640, 520);
    setGridColumns({report::col(QStringLiteral("contrato"), QStringLiteral("Contrato"), 70), report::col(QStringLiteral("nbook"), QStringLiteral("Produto"), 70),
                    report::col(QStringLiteral("nome"), QStringLiteral("Nome")), report::col(QStringLiteral("dtcad"), QStringLiteral("Cadastro"), 80).date()});
    QWidget* f = ficha();
    DBContrato = new QLineEdit(f);
    DBContrato->setObjectName(QStringLiteral("DBContrato"));
    DBDtCad = new core::DateEdit(f);
    DBNbook = new QLineEdit(f);
    // Product codes are at most 6 characters.
    DBNbook->setMaxLength(6);
    BtnProd = new QToolButton(f);
    BtnProd->setText(QStringLiteral("&P"));
    DBNome = new QLineEdit(f);
    // The name is filled only by BtnProdClick, but it is bound to "nome", so it is saved with the
    // contract.
    DBNome->setReadOnly(true);
    RbAtivo = new QRadioButton(QStringLiteral("Ativo"), f);
    RbInativo = new QRadioButton(QStringLiteral("Inativo"), f);
    // The group makes Ativo and Inativo exclusive. Incluir and loadEditors decide which one is
    // checked.
    auto* g = new QButtonGroup(this);
    g->addButton(RbAtivo);
    g->addButton(RbInativo);
    auto* prod = new QHBoxLayout;
    prod->addWidget(DBNbook);
    prod->addWidget(BtnProd);
    prod->addWidget(DBNome, 1);
    auto* status = new QHBoxLayout;
    status->addWidget(RbAtivo);
    status->addWidget(RbInativo);
    status->addStretch();
    fichaLayout()->addRow(QStringLiteral("Contrato"), DBContrato);
    fichaLayout()->addRow(QStringLiteral("Data"), DBDtCad);
    fichaLayout()->addRow(QStringLiteral("Produto"), prod);
    fichaLayout()->addRow(QStringLiteral("Status"), status);
    // contrato and ativo are not bound here; collectValues and loadEditors handle them by hand.
    bindField(QStringLiteral("dtcad"), DBDtCad);
    bindField(QStringLiteral("nbook"), DBNbook);
    bindField(QStringLiteral("nome"), DBNome);
    connect(BtnProd, &QToolButton::clicked, this, &TFrmCtDirAut::BtnProdClick);
    // Enter in the product code runs the same lookup as the button.
    connect(DBNbook, &QLineEdit::returnPressed, this, &TFrmCtDirAut::BtnProdClick);

    Autores = new SubRecordTab(ctx, SubKind::ItDirAut, {QString::fromUtf8("Inclusão"), QString::fromUtf8("Alteração"), QStringLiteral("Autores")},
                               {report::col(QStringLiteral("autor"), QStringLiteral("Autor"), 70), report::col(QStringLiteral("nome"), QStringLiteral("Nome")),
                                report::col(QStringLiteral("acerto"), QStringLiteral("Acerto"), 80),
                                report::col(QStringLiteral("percdir"), QStringLiteral("%"), 60).number(2)},
                               f);
    Autores->setObjectName(QStringLiteral("Autores"));
    // The lookup offers only parties whose tipo_cli is 'A'.
    LkAutor = new core::PartyLookup(ctx.db(), QStringLiteral("C"));
    LkAutor->setObjectName(QStringLiteral("LkAutor"));
    LkAutor->setFilter(QStringLiteral("tipo_cli = 'A'"));
    BtnAutor = new QToolButton;
    BtnAutor->setText(QStringLiteral("&A"));
    auto* acerto = new QComboBox;
    acerto->setObjectName(QStringLiteral("CbAcerto"));
    // The first entry is empty, so a new line starts with no settlement period, and the check
    // rejects it until one is picked.
    acerto->addItems({QString(), QStringLiteral("Mensal"), QStringLiteral("Bimestral"), QStringLiteral("Trimestral"), QStringLiteral("Semestral"),
                      QStringLiteral("Anual")});
    auto* perc = new QLineEdit;
    perc->setObjectName(QStringLiteral("EdtPercDir"));
    Autores->addField(QStringLiteral("autor"), QStringLiteral("Autor"), LkAutor);
    Autores->detailLayout()->addRow(QString(), BtnAutor);
    Autores->addField(QStringLiteral("acerto"), QStringLiteral("Acerto"), acerto);
    Autores->addField(QStringLiteral("percdir"), QStringLiteral("% Direito"), perc);
    Autores->addField(QStringLiteral("obs"), QStringLiteral("Observação"), new QPlainTextEdit);
    // Adds the author's name from PartyName to each line, so the grid's Nome column has text.
    Autores->describe = [this](QVariantMap& v) {
        v.insert(QStringLiteral("nome"), core::PartyName(m_ctx.db(), v.value(QStringLiteral("autor")).toString().trimmed(), QStringLiteral("C")));
    };
    // Focus always goes to the author code editor, whichever field is missing. The percentage is
    // rejected only when its trimmed text is exactly "0".
    Autores->check = [this](const QVariantMap& v, QWidget** focus) {
        const QString perc = v.value(QStringLiteral("percdir")).toString().trimmed();
        *focus = LkAutor->codeEdit();
        if (v.value(QStringLiteral("autor")).toString().trimmed().isEmpty() || perc == QLatin1String("0") ||
            v.value(QStringLiteral("acerto")).toString().trimmed().isEmpty())
            return QStringLiteral("Preencha todos os campos antes de continuar");
        return QString();
    };
    // A line is accepted only when the contract field holds a whole number. The tab is then
    // retargeted to that number in normalized form ("007" becomes "7"), so the line goes under the
    // same key that Confirmar uses.
    Autores->accept = [this](const QVariantMap&) {
        int n = 0;
        if (!wholeNumber(DBContrato->text(), &n)) {
            core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"),
                              QStringLiteral("'%1' não é um número de contrato válido").arg(DBContrato->text().trimmed()));
            return false;
        }
        Autores->retarget(QString::number(n));
        return true;
    };
    // Turns a decimal comma into a point before converting, so "12,5" is stored as 12.5. Empty
    // text becomes null, and text that is not a number becomes 0.
    Autores->complete = [](QVariantMap& v) {
        const QString perc = v.value(QStringLiteral("percdir")).toString().trimmed();
        v.insert(QStringLiteral("percdir"), perc.isEmpty() ? QVariant() : QVariant(QString(perc).replace(QLatin1Char(','), QLatin1Char('.')).toDouble()));
    };
    fichaLayout()->addRow(Autores);
    connect(BtnAutor, &QToolButton::clicked, this, &TFrmCtDirAut::BtnAutorClick);
}

// For a new contract, the key fields stay editable and the tab points at "0". For an existing one,
// contract, date and product are locked and the tab points at the typed number; the second
// argument is true only in that case.
void TFrmCtDirAut::AbreAutor(bool novo) {
    for (QWidget* w : {static_cast<QWidget*>(DBContrato), static_cast<QWidget*>(DBDtCad), static_cast<QWidget*>(DBNbook),
                       static_cast<QWidget*>(BtnProd)})
        w->setEnabled(novo);
    Autores->setCustomer(novo ? QStringLiteral("0") : DBContrato->text().trimmed(), !novo);
}

// After the base Incluir succeeds, status defaults to active and the number field starts empty.
bool TFrmCtDirAut::Incluir() {
    if (!core::TFrmManPageControl::Incluir()) return false;
    RbAtivo->setChecked(true);
    DBContrato->clear();
    AbreAutor(true);
    Autores->setReadOnly(false);
    DBContrato->setFocus();
    return true;
}

// Author lines can be edited while a contract is in change.
bool TFrmCtDirAut::Alterar() {
    if (!core::TFrmManPageControl::Alterar()) return false;
    AbreAutor(false);
    Autores->setReadOnly(false);
    return true;
}

// In view mode the author lines are read-only.
void TFrmCtDirAut::Visualizar() {
    core::TFrmManPageControl::Visualizar();
    AbreAutor(false);
    Autores->setReadOnly(true);
}

QVariantMap TFrmCtDirAut::collectValues() const {
    QVariantMap v = core::TFrmManPageControl::collectValues();
    // toInt gives 0 for text that is not a number.
    v.insert(QStringLiteral("contrato"), DBContrato->text().trimmed().toInt());
    v.insert(QStringLiteral("ativo"), RbAtivo->isChecked());
    return v;
}

void TFrmCtDirAut::loadEditors(const QVariantMap& row) {
    core::TFrmManPageControl::loadEditors(row);
    QVariant contrato, ativo;
    // Keys are matched regardless of letter case, so "CONTRATO" or "Contrato" in the row are found
    // too.
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (it.key().compare(QLatin1String("contrato"), Qt::CaseInsensitive) == 0) contrato = it.value();
        if (it.key().compare(QLatin1String("ativo"), Qt::CaseInsensitive) == 0) ativo = it.value();
    }
    // A null contract leaves the field empty. A number is shown without leading zeros.
    DBContrato->setText(contrato.isNull() ? QString() : QString::number(contrato.toInt()));
    (ativo.isNull() || ativo.toInt() != 0 ? RbAtivo : RbInativo)->setChecked(true);
}

// The number is required only while including, since AbreAutor disables the field otherwise.
std::vector<core::TFrmManutencao::Problem> TFrmCtDirAut::validar() const {
    std::vector<Problem> problems = core::TFrmManPageControl::validar();
    int n = 0;
    if (state() == State::Insert && !wholeNumber(DBContrato->text(), &n))
        problems.push_back({DBContrato, QStringLiteral("'contrato' é um campo de preenchimento obrigatório")});
    return problems;
}

// An empty code does nothing. An unknown code shows a message and leaves the name as it was. A
// found product gives "<title> <edition> ed", cut to 90 characters; for example, title "Atlas" and
// edition "3" give "Atlas 3 ed".
void TFrmCtDirAut::BtnProdClick() {
    const QString code = DBNbook->text().trimmed();
    if (code.isEmpty()) return;
    db::Query q(m_ctx.db(), QStringLiteral("SELECT title, edition FROM livros WHERE nbook = :n"));
    q.bind(QStringLiteral(":n"), code).exec();
    if (!q.next()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Código não encontrado!"));
        return;
    }
    DBNome->setText((q.str(QStringLiteral("title")).trimmed() + QLatin1Char(' ') + q.str(QStringLiteral("edition")).trimmed() + QStringLiteral(" ed")).left(90));
}

// Opens the authors register as a modal picker that allows including. The lookup changes only when
// a record was selected.
void TFrmCtDirAut::BtnAutorClick() {
    TFrmCadAut picker(m_ctx, this);
    picker.DefinirBotoes(true);
    picker.exec();
    if (picker.Selecionado) LkAutor->setCode(picker.selectedCode());
}

// Change mode, and inserts with problems, go straight to the base Confirmar; in the second case it
// shows the problems.
bool TFrmCtDirAut::Confirmar() {
    if (state() != State::Insert) return core::TFrmManPageControl::Confirmar();
    if (!validar().empty()) return core::TFrmManPageControl::Confirmar();   // shows the problems
    // The lines typed before the contract existed are written with it.
    const QString number = QString::number(DBContrato->text().trimmed().toInt());
    // The pending lines and the contract row share this transaction. If the base Confirmar fails,
    // the method returns before commit.
    db::Transaction tx(m_ctx.db());
    SubRecordStore store(m_ctx, SubKind::ItDirAut);
    for (const SubRecordRow& r : Autores->pendingRows()) store.insert(number, r.values);
    if (!core::TFrmManPageControl::Confirmar()) return false;
    tx.commit();
    // Runs only after the commit, so the tab treats the lines as stored under the new number.
    Autores->markSaved(number);
    return true;
}

// Drops any lines held for a contract that was never saved.
void TFrmCtDirAut::Cancelar() {
    core::TFrmManPageControl::Cancelar();
    Autores->clearPending();
}

}  // namespace zc::parties
