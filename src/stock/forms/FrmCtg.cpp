/*
 * Runs the stock count screen and the collector file import. When TFrmCtg is shown it reads the
 * inventory state. It then looks a product up by code, title or author through SearchProductRows,
 * using the TfrmPesqTit picker when several match, and checks it against the count's scope with
 * ScopeRefusal. It shows what is already counted for the product, and on Incluir it passes the
 * quantity and location to IncludeCount while keeping a running total for the session. TFrmImpCTG
 * takes the path of a text file and hands it to ImportCollectorFile, showing progress through a
 * callback.
 */
#include "stock/forms/FrmCtg.h"

#include "stock/forms/ProductPick.h"
#include "stock/forms/StockMessages.h"

#include "catalog/forms/FrmPesqTit.h"
#include "catalog/forms/ProductRegisterHook.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/UserMessageError.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::stock {

namespace {

const QString kDepositCaption = QStringLiteral("Contagem do Depósito");

// Creates a label with an object name, used for the read-only product data and the counters.
QLabel* info(QWidget* parent, const char* name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// True only for a key press of Return or keypad Enter; every other event, key releases included,
// returns false so the filter passes it on.
bool isEnter(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

TFrmCtg::TFrmCtg(core::AppContext& ctx, CountPlace place, QWidget* parent) : QDialog(parent), m_ctx(ctx), m_place(place) {
    setObjectName(QStringLiteral("TFrmCtg"));
    setWindowTitle(QStringLiteral("Contagem de Estoque"));
    auto* lay = new QVBoxLayout(this);
    // The caption tells the two places apart: a deposit count gets kDepositCaption, any other
    // place a plain "Contagem".
    LblProcesso = info(this, "LblProcesso", place == CountPlace::Deposito ? kDepositCaption : QStringLiteral("Contagem"));
    QFont f = LblProcesso->font();
    f.setBold(true);
    LblProcesso->setFont(f);
    lay->addWidget(LblProcesso);

    auto* tipo = new QGroupBox(QStringLiteral("Produto"), this);
    auto* tl = new QHBoxLayout(tipo);
    TipoNovo = new QRadioButton(QStringLiteral("Novo"), tipo);
    TipoNovo->setObjectName(QStringLiteral("TipoNovo"));
    TipoUsado = new QRadioButton(QStringLiteral("Usado"), tipo);
    TipoUsado->setObjectName(QStringLiteral("TipoUsado"));
    TipoNovo->setChecked(true);
    tl->addWidget(TipoNovo);
    tl->addWidget(TipoUsado);
    lay->addWidget(tipo);

    auto* form = new QFormLayout;
    EdtCod = UpperCaseEdit(this, "EdtCod");
    EdtCod->setToolTip(QStringLiteral("Digite o código e tecle ENTER ou utilize o scanner"));
    EdtTit = UpperCaseEdit(this, "EdtTit");
    EdtTit->setToolTip(QStringLiteral("Digite o título e tecle ENTER"));
    EdtAutor = UpperCaseEdit(this, "EdtAutor");
    EdtAutor->setToolTip(QStringLiteral("Digite o autor e tecle ENTER"));
    form->addRow(QStringLiteral("#Livro"), EdtCod);
    form->addRow(QStringLiteral("Título"), EdtTit);
    form->addRow(QStringLiteral("Autor"), EdtAutor);
    LblEd = info(this, "LblEd");
    ISBN = info(this, "ISBN");
    ano = info(this, "ano");
    NomeEditora = info(this, "NomeEditora");
    Conservacao = info(this, "Conservacao");
    auto* data = new QHBoxLayout;
    for (QLabel* l : {LblEd, ISBN, ano, NomeEditora}) data->addWidget(l);
    form->addRow(QStringLiteral("Ed/ISBN/Ano/Editora"), data);
    form->addRow(QStringLiteral("Conservação"), Conservacao);
    EdtQtde = new QSpinBox(this);
    EdtQtde->setObjectName(QStringLiteral("EdtQtde"));
    // Negatives are allowed because a negative quantity takes items out of the count; the default
    // of 1 suits a scanner reading one copy at a time.
    EdtQtde->setRange(-999999, 999999);
    EdtQtde->setValue(1);
    EdtQtde->setToolTip(
        QStringLiteral("Digite a Quantidade a ser incluida na contagem. Para retirar itens, digite valor negativo"));
    lblContado = info(this, "lblContado", QStringLiteral("Contado:"));
    Contado = info(this, "Contado");
    auto* qty = new QHBoxLayout;
    qty->addWidget(EdtQtde);
    qty->addWidget(lblContado);
    qty->addWidget(Contado);
    qty->addStretch(1);
    form->addRow(QStringLiteral("Qtde"), qty);
    EdtLocal = UpperCaseEdit(this, "EdtLocal");
    // Six characters is the most the location takes; JaContado cuts a stored location to this same
    // length.
    EdtLocal->setMaxLength(6);
    EdtLocal->setToolTip(QStringLiteral("Digite a localização do produto ou deixe em branco."));
    LblAtencao = info(this, "LblAtencao", QStringLiteral("<<<== Atenção para o local anterior!"));
    auto* loc = new QHBoxLayout;
    loc->addWidget(EdtLocal);
    loc->addWidget(LblAtencao);
    form->addRow(QStringLiteral("Local"), loc);
    lay->addLayout(form);
    Anterior = info(this, "Anterior");
    LblQtde = info(this, "LblQtde", QStringLiteral("0"));
    lay->addWidget(Anterior);
    lay->addWidget(LblQtde);

    auto* buttons = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("&Incluir"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setToolTip(QStringLiteral("Inclui item na contagem"));
    BtnPesq = new QPushButton(QStringLiteral("&Pesquisar"), this);
    BtnPesq->setObjectName(QStringLiteral("BtnPesq"));
    BtnPesq->setToolTip(QStringLiteral("Pesquisa item"));
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    // Auto-default is turned off so that Enter in a field is not taken by a button; eventFilter
    // decides what Enter does.
    for (QPushButton* b : {BtnOK, BtnPesq, BtnSair}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);
    // The filter goes on exactly these five widgets: eventFilter maps the first three to a search
    // and the last two to an inclusion.
    for (QWidget* w : std::initializer_list<QWidget*>{EdtCod, EdtTit, EdtAutor, EdtQtde, EdtLocal}) w->installEventFilter(this);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // The counted label, its value and the location warning start hidden; only JaContado shows
    // them, when the product already has a count row.
    lblContado->hide();
    Contado->hide();
    LblAtencao->hide();
}

void TFrmCtg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only a show started by the program resets the running total and rereads the inventory state,
    // so restoring a minimized window keeps the session's total.
    if (e->spontaneous()) return;
    m_vQtde = 0;
    m_state = ReadInventoryState(m_ctx);
    EdtCod->setFocus();
}

bool TFrmCtg::eventFilter(QObject* obj, QEvent* e) {
    if (isEnter(e)) {
        if (obj == EdtCod || obj == EdtTit || obj == EdtAutor) {
            BtnPesqClick();
            return true;
        }
        if (obj == EdtQtde || obj == EdtLocal) {
            BtnOKClick();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

void TFrmCtg::BtnPesqClick() {
    // Typing GERAR in the code field registers a new product through the catalog hook; a returned
    // code replaces GERAR, and the search below runs on whatever the field then holds.
    if (EdtCod->text().trimmed() == QLatin1String("GERAR")) {
        const QString code = catalog::RegisterProductForCounter(m_ctx, this);
        if (!code.isEmpty()) EdtCod->setText(code);
    }
    const bool usado = TipoUsado->isChecked();
    const QList<core::ProductSearchRow> rows =
        SearchProductRows(m_ctx, this, EdtCod->text(), EdtAutor->text(), EdtTit->text(), usado ? QStringLiteral("U") : QString());
    // When nothing matches, the typed text stays and focus goes back to the code field.
    if (rows.isEmpty()) {
        EdtCod->setFocus();
        return;
    }
    std::optional<core::ProductSearchRow> p;
    if (rows.size() == 1) {
        p = rows.first();
    } else {
        // The picker without the card and stock buttons; the conservation of used copies shown.
        catalog::TfrmPesqTit picker(m_ctx, rows, this);
        for (QWidget* b : {static_cast<QWidget*>(picker.BtnFicha), static_cast<QWidget*>(picker.BtnEstFFExt),
                           static_cast<QWidget*>(picker.BtnEstoque)})
            b->hide();
        picker.PnConservacao->setVisible(usado);
        // Cancelling the picker, or closing it with no row selected, leaves the form as it was.
        if (picker.exec() != QDialog::Accepted || picker.currentIndex() < 0) return;
        p = rows.at(picker.currentIndex());
    }
    // A product outside the scope of the current count is refused with the message ScopeRefusal
    // returns, before any field is filled.
    if (const auto refusal = ScopeRefusal(m_ctx, m_state, p->nbook)) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, *refusal);
        return;
    }
    EdtCod->setText(p->nbook);
    EdtAutor->setText(p->author);
    EdtTit->setText(p->title);
    ISBN->setText(p->isbn1);
    Conservacao->setText(p->conservacao);
    const auto ed = core::OpenSupplierByCode(m_ctx.db(), p->publisher);
    NomeEditora->setText(ed ? ed->nome : QString());
    LblEd->setText(p->edition);
    // The year is shown only when the search found a single row; after a pick from a list it is
    // cleared.
    ano->setText(rows.size() == 1 ? p->ano : QString());
    EdtQtde->setFocus();
    EdtQtde->selectAll();
    // JaContado runs after the fields are filled because it reads the code from EdtCod.
    JaContado();
}

void TFrmCtg::JaContado() {
    // Looks up what the count already holds for this code at this place; with no row nothing
    // changes, so the labels hidden by clearProduct stay hidden.
    const CountedInfo c = ReadCounted(m_ctx, m_state, m_place, EdtCod->text().trimmed());
    if (!c.hasRow) return;
    Contado->setText(QString::number(c.contado));
    lblContado->show();
    Contado->show();
    if (!c.locest.isEmpty()) {
        // A stored location replaces what was typed, and the warning is shown so the counter
        // checks the earlier place.
        EdtLocal->setText(c.locest.left(EdtLocal->maxLength()));
        LblAtencao->show();
    }
}

void TFrmCtg::BtnOKClick() {
    // Code and title must both be non-blank; otherwise the user is sent back to the code field.
    if (EdtCod->text().trimmed().isEmpty() || EdtTit->text().trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, kMsgSelecioneProduto);
        EdtCod->setFocus();
        return;
    }
    // interpretText commits a number still being typed in the spin box, so Enter pressed right
    // after typing uses the new value.
    EdtQtde->interpretText();
    const int qtde = EdtQtde->value();
    try {
        IncludeCount(m_ctx, m_state, m_place, EdtCod->text().trimmed(), qtde, EdtLocal->text());
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, e.message());
        if (e.message() == kMsgQtdeAcima) EdtQtde->setFocus();
        return;
    }
    Anterior->setText(QString::number(qtde) + QStringLiteral(" ") + EdtAutor->text() + QStringLiteral("/") + EdtTit->text());
    // For example, including 3 and then -1 gives a total of 2; the total is shown with Brazilian
    // digit grouping, so 1234 appears as 1.234.
    m_vQtde += qtde;
    LblQtde->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(qint64(qRound64(m_vQtde))));
    clearProduct();
}

// Readies the form for the next item; the location text is left as it is.
void TFrmCtg::clearProduct() {
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit}) e->clear();
    for (QLabel* l : {LblEd, NomeEditora, ISBN, Conservacao}) l->clear();
    EdtQtde->setValue(1);
    Contado->hide();
    lblContado->hide();
    LblAtencao->hide();
    EdtCod->setFocus();
}

// ---------------------------------------------------------------------------------------------------

TFrmImpCTG::TFrmImpCTG(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("TFrmImpCTG"));
    setWindowTitle(QStringLiteral("Importação de Contagem"));
    auto* lay = new QVBoxLayout(content());
    lay->addWidget(new QLabel(QStringLiteral("Digite/Selecione o endereço do arquivo:"), content()));
    auto* row = new QHBoxLayout;
    NomeArq = new QLineEdit(content());
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    auto* sel = new QToolButton(content());
    sel->setObjectName(QStringLiteral("BtnSelArq"));
    sel->setText(QStringLiteral("..."));
    row->addWidget(NomeArq, 1);
    row->addWidget(sel);
    lay->addLayout(row);
    Barra1 = new QProgressBar(content());
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    lay->addWidget(Barra1);
    Qtde = new QLabel(QStringLiteral("0"), content());
    Qtde->setObjectName(QStringLiteral("Qtde"));
    lay->addWidget(Qtde);
    BtnOK->setText(QStringLiteral("&Iniciar"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    // The chosen file replaces the path only when the dialog was not cancelled.
    connect(sel, &QToolButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, windowTitle(), NomeArq->text(), QStringLiteral("Arquivo texto (*.txt)"));
        if (!f.isEmpty()) NomeArq->setText(f);
    });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
}

void TFrmImpCTG::BtnOKClick() {
    const QString path = NomeArq->text().trimmed();
    // An empty path does nothing and shows no message.
    if (path.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Both buttons are disabled during the import so it cannot be started twice or the form closed
    // partway through.
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    try {
        // Each callback sets the maximum before the value, so the bar follows the total reported;
        // repaint makes the count label draw while the import keeps the event loop busy.
        ImportCollectorFile(m_ctx, path, [this](int done, int total) {
            Barra1->setMaximum(total);
            Barra1->setValue(done);
            Qtde->setText(QString::number(done));
            Qtde->repaint();
        });
    } catch (const core::UserMessageError& e) {
        QApplication::restoreOverrideCursor();
        // Nothing was written: the file can be corrected and imported again.
        BtnOK->setEnabled(true);
        BtnCancelar->setEnabled(true);
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, e.message());
        return;
    } catch (...) {
        QApplication::restoreOverrideCursor();
        BtnOK->setEnabled(true);
        BtnCancelar->setEnabled(true);
        throw;
    }
    // A file is imported once per opening of the screen.
    BtnCancelar->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void OpenCountImport(core::AppContext& ctx, QWidget* parent) {
    TFrmImpCTG form(ctx, parent);
    form.exec();
}

}  // namespace zc::stock
