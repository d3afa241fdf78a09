/*
 * Runs the direct-mail filter dialog, which gathers customer criteria and opens the label form on
 * the customers that match. The constructor lays out the criteria rows on the form that criteria()
 * returns; the window title, the period label and the default dates depend on the MailMode given.
 * mailCriteria packs the editors into a MailCriteria, and BtnVisClick sends it with the mode to
 * SelectMailCustomers and hands the rows to TFrmEtiqCli. The inherited BtnImp is relabelled to
 * clear the fields through BtnImpClick, and OpenDirectMail runs the whole dialog modally.
 */
#include "parties/forms/FrmMaladir.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "parties/forms/FrmEtiqCli.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace zc::parties {

namespace {

// Upper-cases the text as it is typed and caps it at width characters. textEdited fires only on
// user edits and not on setText, so the setText inside the handler does not call the handler
// again. The cursor position is saved and put back because setText moves the cursor to the end of
// the text.
QLineEdit* upperEdit(QWidget* parent, const char* name, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(width);
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
    return e;
}

// Shown beside the specialty lookup while no code is entered, since an empty code applies no
// specialty filter.
const QString kTodas = QStringLiteral("Todas as especialidades");

}  // namespace

// In UpToDate mode the title and the period label change, and the period starts filled with the
// last 365 days. In WithSales mode the dates start empty.
TFrmMaladir::TFrmMaladir(core::AppContext& ctx, MailMode mode, QWidget* parent) : core::TFrmModFiltro(ctx, parent), m_mode(mode) {
    setObjectName(QStringLiteral("FrmMaladir"));
    const bool upToDate = mode == MailMode::UpToDate;
    setWindowTitle(upToDate ? QStringLiteral("Mala Direta - Clientes em Dia") : QStringLiteral("Mala Direta"));
    auto* f = criteria();
    // Adds one form row with a "from … até … to" pair of editors under the given caption.
    auto pair = [&](const QString& caption, QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(new QLabel(QStringLiteral("até"), this));
        row->addWidget(b);
        f->addRow(caption, row);
    };
    CodInicio = upperEdit(this, "CodInicio", 8);
    CodFim = upperEdit(this, "CodFim", 8);
    pair(QStringLiteral("Código:"), CodInicio, CodFim);
    NomeInicio = upperEdit(this, "NomeInicio", 70);
    NomeFim = upperEdit(this, "NomeFim", 70);
    pair(QStringLiteral("Nome:"), NomeInicio, NomeFim);
    auto* ordem = new QHBoxLayout;
    OrdemNome = new QRadioButton(QStringLiteral("Nome"), this);
    OrdemNome->setObjectName(QStringLiteral("OrdemNome"));
    OrdemCep = new QRadioButton(QStringLiteral("CEP"), this);
    OrdemCep->setObjectName(QStringLiteral("OrdemCep"));
    OrdemNome->setChecked(true);
    auto* og = new QButtonGroup(this);
    og->addButton(OrdemNome);
    og->addButton(OrdemCep);
    ordem->addWidget(OrdemNome);
    ordem->addWidget(OrdemCep);
    ordem->addStretch();
    f->addRow(QStringLiteral("Classificar por:"), ordem);
    Cidade = upperEdit(this, "Cidade", 50);
    UF = upperEdit(this, "UF", 2);
    auto* place = new QHBoxLayout;
    place->addWidget(Cidade, 1);
    place->addWidget(new QLabel(QStringLiteral("Estado:"), this));
    place->addWidget(UF);
    f->addRow(QStringLiteral("Cidade:"), place);
    Espec = new core::CodeTableLookup(ctx.db(), QStringLiteral("espec"), QStringLiteral("Cadastro de Especialidades"), this);
    Espec->setObjectName(QStringLiteral("Espec"));
    Espec->nameLabel()->hide();
    LblEspec = new QLabel(kTodas, this);
    LblEspec->setObjectName(QStringLiteral("LblEspec"));
    auto* er = new QHBoxLayout;
    er->addWidget(Espec);
    er->addWidget(LblEspec, 1);
    f->addRow(QStringLiteral("Especialidade:"), er);
    DBTipoCLi = new core::CodeTableLookup(ctx.db(), QStringLiteral("tipo_cliente"), QStringLiteral("Cadastro de Tipos de Clientes"), this);
    DBTipoCLi->setObjectName(QStringLiteral("DBTipoCLi"));
    DBTipoCLi->nameLabel()->hide();
    LbTipoCli = new QLabel(this);
    LbTipoCli->setObjectName(QStringLiteral("LbTipoCli"));
    auto* tr = new QHBoxLayout;
    tr->addWidget(DBTipoCLi);
    tr->addWidget(LbTipoCli, 1);
    f->addRow(QStringLiteral("Tipo de Cliente:"), tr);
    auto* pessoa = new QHBoxLayout;
    PessoaAmbos = new QRadioButton(QStringLiteral("Ambos"), this);
    PessoaF = new QRadioButton(QStringLiteral("Pessoa Física"), this);
    PessoaF->setObjectName(QStringLiteral("PessoaF"));
    PessoaJ = new QRadioButton(QStringLiteral("Pessoa Jurídica"), this);
    PessoaJ->setObjectName(QStringLiteral("PessoaJ"));
    PessoaAmbos->setChecked(true);
    auto* pg = new QButtonGroup(this);
    for (QRadioButton* b : {PessoaAmbos, PessoaF, PessoaJ}) {
        pg->addButton(b);
        pessoa->addWidget(b);
    }
    f->addRow(QString(), pessoa);
    EdtVend = new core::SellerLookup(ctx.db(), this);
    EdtVend->setObjectName(QStringLiteral("EdtVend"));
    EdtVend->nameLabel()->hide();
    LblVend = new QLabel(this);
    LblVend->setObjectName(QStringLiteral("LblVend"));
    auto* vr = new QHBoxLayout;
    vr->addWidget(EdtVend);
    vr->addWidget(LblVend, 1);
    f->addRow(QStringLiteral("Vendedor:"), vr);
    Dia = new QComboBox(this);
    Dia->setObjectName(QStringLiteral("Dia"));
    Mes = new QComboBox(this);
    Mes->setObjectName(QStringLiteral("Mes"));
    // The empty first item in Dia and Mes means no birthday filter, so currentText is then an
    // empty string. The other items are zero-padded, from "01" to "31" and from "01" to "12".
    Dia->addItem(QString());
    Mes->addItem(QString());
    for (int d = 1; d <= 31; ++d) Dia->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    for (int m = 1; m <= 12; ++m) Mes->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    ComEmail = new QCheckBox(QStringLiteral("Com Email"), this);
    ComEmail->setObjectName(QStringLiteral("ComEmail"));
    auto* niver = new QHBoxLayout;
    niver->addWidget(Dia);
    niver->addWidget(Mes);
    niver->addStretch();
    niver->addWidget(ComEmail);
    f->addRow(QStringLiteral("Aniversário:"), niver);
    dtInicio = new core::DateEdit(this);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtFim = new core::DateEdit(this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    LbPeriodo = new QLabel(upToDate ? QStringLiteral("Data Docto:") : QStringLiteral("Com vendas:"), this);
    LbPeriodo->setObjectName(QStringLiteral("LbPeriodo"));
    DtUltVenda = new QCheckBox(QStringLiteral("Dt última Venda"), this);
    DtUltVenda->setObjectName(QStringLiteral("DtUltVenda"));
    DtUltVenda->setToolTip(QStringLiteral("Incluir Data da última venda"));
    auto* per = new QHBoxLayout;
    per->addWidget(dtInicio);
    per->addWidget(new QLabel(QStringLiteral("até"), this));
    per->addWidget(dtFim);
    per->addStretch();
    per->addWidget(DtUltVenda);
    f->addRow(LbPeriodo, per);
    if (upToDate) {
        // The dates come from the context clock and not from the system date. dtInicio is that
        // date minus 365 days, and dtFim is that date.
        const QDate today = ctx.clock().pegaData();
        dtInicio->setDate(today.addDays(-365));
        dtFim->setDate(today);
    }
    // The print button is reused as "Limpar" and runs BtnImpClick, so the only search action is
    // BtnVis.
    BtnImp->setText(QStringLiteral("&Limpar"));
    BtnImp->setToolTip(QStringLiteral("Limpar campos"));
    BtnVis->setToolTip(QString());

    // Shows the specialty name for a valid code and kTodas for an empty lookup. A code that is
    // filled in but not valid leaves the label blank.
    connect(Espec, &core::LookupField::changed, this, [this] {
        LblEspec->setText(Espec->isValid() ? Espec->name() : (Espec->isEmpty() ? kTodas : QString()));
    });
    connect(DBTipoCLi, &core::LookupField::changed, this, [this] { LbTipoCli->setText(DBTipoCLi->isValid() ? DBTipoCLi->name() : QString()); });
    // Only a valid seller code writes the label; any other change leaves the text that was already
    // there.
    connect(EdtVend, &core::LookupField::changed, this, [this] {
        if (EdtVend->isValid()) LblVend->setText(EdtVend->name());
    });
    resize(560, 460);
}

// pessoa is set only when Física or Jurídica is checked. With Ambos checked it keeps the default
// of MailCriteria. Dia and Mes give their text as it stands, which may be empty.
MailCriteria TFrmMaladir::mailCriteria() const {
    MailCriteria c;
    c.codInicio = CodInicio->text();
    c.codFim = CodFim->text();
    c.nomeInicio = NomeInicio->text();
    c.nomeFim = NomeFim->text();
    c.cidade = Cidade->text();
    c.uf = UF->text();
    c.espec = Espec->code();
    c.tipoCli = DBTipoCLi->code();
    c.vendedor = EdtVend->code();
    if (PessoaF->isChecked()) c.pessoa = QLatin1Char('F');
    if (PessoaJ->isChecked()) c.pessoa = QLatin1Char('J');
    c.dia = Dia->currentText();
    c.mes = Mes->currentText();
    c.comEmail = ComEmail->isChecked();
    c.dtInicio = dtInicio->date();
    c.dtFim = dtFim->date();
    c.orderByCep = OrdemCep->isChecked();
    return c;
}

// The wait cursor is taken down on every path out of the call. A UserMessageError becomes a
// warning box and the function returns. Any other exception is thrown again after the cursor is
// restored.
void TFrmMaladir::BtnVisClick() {
    QList<MailRow> rows;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        rows = SelectMailCustomers(m_ctx, m_mode, mailCriteria());
    } catch (const core::UserMessageError& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), e.message());
        return;
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // An empty result shows kMailNone and opens no label form.
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QString(), kMailNone);
        return;
    }
    // The rows are moved into the label form, together with the flag that adds the last-sale date.
    TFrmEtiqCli labels(m_ctx, std::move(rows), DtUltVenda->isChecked(), this);
    // When the onLabelForm hook is set, the label form is shown without a modal loop and passed to
    // the hook. The form lives on this stack frame and is destroyed when the function returns, so
    // the hook has to finish its work before it returns.
    if (onLabelForm) {
        labels.show();
        onLabelForm(labels);
        return;
    }
    labels.exec();
}

// Clears the text editors and the specialty and customer-type lookups, and sets the specialty
// label back to kTodas. The radio buttons, Dia, Mes, ComEmail and the seller are left as they are.
// The dates are cleared only in WithSales mode, so an UpToDate dialog keeps its 365-day period.
void TFrmMaladir::BtnImpClick() {
    for (QLineEdit* e : {CodInicio, CodFim, NomeInicio, NomeFim, Cidade, UF}) e->clear();
    Espec->clear();
    DBTipoCLi->clear();
    LblEspec->setText(kTodas);
    LbTipoCli->clear();
    if (m_mode == MailMode::WithSales) {
        dtInicio->clear();
        dtFim->clear();
    }
}

// Builds the dialog on the stack for the given mode and blocks until the user closes it.
void OpenDirectMail(core::AppContext& ctx, QWidget* parent, MailMode mode) {
    TFrmMaladir form(ctx, mode, parent);
    form.exec();
}

}  // namespace zc::parties
