/*
 * Dialog that collects a product to remove and a product to put in, then calls SubstituteProduct
 * after a yes/no confirmation. The old product comes from Btn1Click's search by code, author or
 * title, using chooseCandidate when several match. When setReservations has filled GridExcluido,
 * it comes from the chosen reservation line instead. Btn2Click finds the new product by exact code
 * and shows its price in local currency. The two results live in m_old and m_new, and OK goes no
 * further until both are set. On first show only, showEvent applies the opener's vNbook and
 * switches to reservation mode.
 */
#include "orders/forms/FrmSubstLv.h"

#include "core/AppContext.h"
#include "core/CurrencyRates.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <exception>

namespace zc::orders {

namespace {

// Formats with Brazilian Portuguese rules and two decimals, for example 1234.5 becomes "1.234,50".
QString substMoneyText(Money m) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m.toDouble(), 'f', 2);
}

// The destructor restores the cursor even when the guarded call throws.
struct SubstWaitCursor {
    SubstWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~SubstWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TFrmSubstLv::TFrmSubstLv(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setWindowTitle(QStringLiteral("Substituição de ítem pedido"));
    auto* lay = new QVBoxLayout(content());

    LblExcluido = new QLabel(QStringLiteral("Produto que será EXCLUÍDO"), content());
    GridExcluido = new QTableWidget(0, 5, content());
    GridExcluido->setHorizontalHeaderLabels({"Pedido", "Código", "Título", "Qtde", "Pr.Unit."});
    GridExcluido->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridExcluido->setSelectionMode(QAbstractItemView::SingleSelection);
    GridExcluido->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridExcluido->setToolTip(QStringLiteral("Clique 2 vezes para selecionar o produto"));
    // Stays hidden until setReservations fills it; showEvent and BtnOKClick use this visibility to
    // choose between the two modes.
    LblExcluido->hide();
    GridExcluido->hide();
    lay->addWidget(LblExcluido);
    lay->addWidget(GridExcluido);

    GRExcluido = new QGroupBox(QStringLiteral("Código que será EXCLUÍDO"), content());
    auto* g1 = new QGridLayout(GRExcluido);
    EdtCod = new QLineEdit(GRExcluido);
    EdtAutor = new QLineEdit(GRExcluido);
    EdtTit = new QLineEdit(GRExcluido);
    Btn1 = new QPushButton(QStringLiteral("Pesquisa produto"), GRExcluido);
    LblOldInfo = new QLabel(GRExcluido);
    g1->addWidget(new QLabel(QStringLiteral("Código"), GRExcluido), 0, 0);
    g1->addWidget(EdtCod, 0, 1);
    g1->addWidget(Btn1, 0, 2);
    g1->addWidget(new QLabel(QStringLiteral("Autor"), GRExcluido), 1, 0);
    g1->addWidget(EdtAutor, 1, 1, 1, 2);
    g1->addWidget(new QLabel(QStringLiteral("Título"), GRExcluido), 2, 0);
    g1->addWidget(EdtTit, 2, 1, 1, 2);
    g1->addWidget(LblOldInfo, 3, 0, 1, 3);
    lay->addWidget(GRExcluido);

    GrIncluido = new QGroupBox(QStringLiteral("Produto que será INCLUÍDO"), content());
    auto* g2 = new QGridLayout(GrIncluido);
    Edit2 = new QLineEdit(GrIncluido);
    Btn2 = new QPushButton(QStringLiteral("Pesquisa Código"), GrIncluido);
    DBTitIncluido = new QLabel(GrIncluido);
    LblValor = new QLabel(GrIncluido);
    g2->addWidget(new QLabel(QStringLiteral("Código"), GrIncluido), 0, 0);
    g2->addWidget(Edit2, 0, 1);
    g2->addWidget(Btn2, 0, 2);
    g2->addWidget(DBTitIncluido, 1, 0, 1, 2);
    g2->addWidget(LblValor, 1, 2);
    lay->addWidget(GrIncluido);

    TrocarPreco = new QGroupBox(QStringLiteral("Preço"), content());
    auto* g3 = new QVBoxLayout(TrocarPreco);
    TrocarPrecoGroup = new QButtonGroup(this);
    auto* keep = new QRadioButton(QStringLiteral("Manter preço original"), TrocarPreco);
    auto* take = new QRadioButton(QStringLiteral("Utilizar preço do novo produto"), TrocarPreco);
    // setPrice finds buttons by int(SubstitutionPrice) and price() maps id 1 to NewProduct, so
    // these ids must match the enum's values.
    TrocarPrecoGroup->addButton(keep, 0);
    TrocarPrecoGroup->addButton(take, 1);
    keep->setChecked(true);
    g3->addWidget(keep);
    g3->addWidget(take);
    lay->addWidget(TrocarPreco);

    connect(Btn1, &QPushButton::clicked, this, &TFrmSubstLv::Btn1Click);
    connect(Btn2, &QPushButton::clicked, this, &TFrmSubstLv::Btn2Click);
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit}) connect(e, &QLineEdit::returnPressed, this, &TFrmSubstLv::Btn1Click);
    connect(Edit2, &QLineEdit::returnPressed, this, &TFrmSubstLv::Btn2Click);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmSubstLv::BtnOKClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a reservation runs the whole OK flow, confirmation included.
    connect(GridExcluido, &QTableWidget::cellDoubleClicked, this, [this] { BtnOKClick(); });
}

SubstitutionPrice TFrmSubstLv::price() const {
    return TrocarPrecoGroup->checkedId() == 1 ? SubstitutionPrice::NewProduct : SubstitutionPrice::KeepOriginal;
}

void TFrmSubstLv::setPrice(SubstitutionPrice p) { TrocarPrecoGroup->button(int(p))->setChecked(true); }

void TFrmSubstLv::setReservations(const QList<SubstReservationRow>& rows) {
    // The rows are kept in grid order so BtnOKClick can index m_reservations by the current row.
    m_reservations = rows;
    GridExcluido->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const SubstReservationRow& r = rows[i];
        const QStringList cells{QString::number(r.nped), r.nbook, r.title, QString::number(r.qtde), substMoneyText(r.prunit)};
        for (int c = 0; c < cells.size(); ++c) GridExcluido->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    if (!rows.isEmpty()) GridExcluido->selectRow(0);
    GridExcluido->show();
}

void TFrmSubstLv::showEvent(QShowEvent* e) {
    core::TFrmPerg::showEvent(e);
    // m_shown limits this to the first show, so showing the dialog again does not repeat the
    // lookup or reset the price choice.
    if (m_shown) return;
    m_shown = true;
    // A product handed in by the opener is looked up at once, and its box and button are then
    // locked so it cannot be replaced.
    if (!vNbook.isEmpty()) {
        Edit2->setText(vNbook);
        Btn2Click();
        Edit2->setEnabled(false);
        Btn2->setEnabled(false);
    }
    // Reservation mode: the old product comes from the grid, so the search group is hidden and the
    // price is forced to the new product's and locked.
    if (!GridExcluido->isHidden()) {
        LblExcluido->show();
        GRExcluido->hide();
        setPrice(SubstitutionPrice::NewProduct);
        TrocarPreco->setEnabled(false);
        GridExcluido->setFocus();
    } else {
        EdtCod->setFocus();
    }
}

// Candidates appear as "code - author - title". The index is found from the chosen text, so two
// identical entries both resolve to the first one; Cancel gives -1.
int TFrmSubstLv::chooseCandidate(const QList<SubstitutionCandidate>& rows) {
    QStringList items;
    for (const SubstitutionCandidate& c : rows) items << QStringLiteral("%1 - %2 - %3").arg(c.nbook, c.author, c.title);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(this, QStringLiteral("Pesquisa produto"), QString(), items, 0, false, &ok);
    return ok ? int(items.indexOf(chosen)) : -1;
}

void TFrmSubstLv::Btn1Click() {
    const SubstitutionSearch search{vCF, EdtCod->text(), EdtAutor->text(), EdtTit->text()};
    // With all three fields blank no search runs and the earlier choice stays as it is.
    if (search.code.trimmed().isEmpty() && search.author.trimmed().isEmpty() && search.title.trimmed().isEmpty()) return;
    QList<SubstitutionCandidate> rows;
    {
        SubstWaitCursor wait;
        rows = SearchSubstitutionCandidates(m_ctx, search);
    }
    // The previous choice is cleared before the results are checked, so a search that finds
    // nothing leaves no old product and OK will not go on.
    m_old.reset();
    LblOldInfo->clear();
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"),
                          QStringLiteral("Não foram encontrados ítens com estes critérios!"));
        return;
    }
    // A single hit is taken directly without opening the picker.
    const int i = rows.size() == 1 ? 0 : chooseCandidate(rows);
    if (i < 0 || i >= rows.size()) return;
    m_old = rows[i];
    EdtCod->setText(m_old->nbook);
    EdtAutor->setText(m_old->author);
    EdtTit->setText(m_old->title);
    LblOldInfo->setText(QStringLiteral("%1  Ed %2  %3  %4")
                            .arg(m_old->isbn1, m_old->edition, m_old->ano, substMoneyText(m_old->sellpr)));
}

void TFrmSubstLv::Btn2Click() {
    const QString code = Edit2->text().trimmed();
    if (code.isEmpty()) return;
    m_new.reset();
    const QList<SubstitutionCandidate> rows = SearchSubstitutionCandidates(m_ctx, {QString(), code, QString(), QString()});
    // The first result must match the typed code exactly; for example, typing "12" when the first
    // row is "123" counts as not found.
    if (rows.isEmpty() || rows.first().nbook != code) {
        DBTitIncluido->clear();
        LblValor->clear();
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), QStringLiteral("Código não encontrado!"));
        Edit2->setFocus();
        return;
    }
    m_new = rows.first();
    // The product's currency is read so that sellpr can be converted before it is shown.
    const QString moeda = m_ctx.db()
                              .scalar(QStringLiteral("SELECT moeda FROM livros WHERE nbook = :nbook"),
                                      {{QStringLiteral(":nbook"), code}})
                              .toString();
    DBTitIncluido->setText(QStringLiteral("%1  %2  %3  Ed %4  %5")
                               .arg(m_new->isbn1, m_new->author, m_new->title, m_new->edition, m_new->ano));
    LblValor->setText(substMoneyText(core::PriceInLocalCurrency(m_ctx.db(), moeda, m_new->sellpr)));
    BtnOK->setFocus();
}

void TFrmSubstLv::BtnOKClick() {
    // In reservation mode the reservation's code goes into the search box and Btn1Click runs, so
    // m_old is set by the same search; several hits still open the picker.
    if (!GridExcluido->isHidden()) {
        const int row = GridExcluido->currentRow();
        if (row < 0 || row >= m_reservations.size()) return;
        EdtCod->setText(m_reservations[row].nbook);
        EdtAutor->clear();
        EdtTit->clear();
        Btn1Click();
    }
    // Returns without a message when either product is missing.
    if (!m_old || !m_new) return;
    const QString question = QStringLiteral("Você irá substituir: ") + EdtTit->text() + QStringLiteral("\r") +
                             QStringLiteral("Por: ") + m_new->title + QStringLiteral("\r") +
                             QStringLiteral("Confirma a operação?");
    if (!core::askYesNo(this, QStringLiteral("Atenção"), question)) return;
    // A failure from SubstituteProduct is shown as an error and the dialog stays open for another
    // try.
    try {
        SubstWaitCursor wait;
        SubstituteProduct(m_ctx, {m_old->nbook, m_new->nbook, price(), vCF});
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QString::fromUtf8(e.what()));
        return;
    }
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"),
                      QStringLiteral("Operação efetuada com sucesso!"));
    // The dialog closes as accepted only after the substitution has succeeded.
    accept();
}

}  // namespace zc::orders
