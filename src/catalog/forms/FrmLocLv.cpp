/*
 * Two small product dialogs share one pattern: a code, searched with SearchProducts and narrowed
 * by OneProduct, fills the fields, and OK saves them and clears the form for the next product.
 * TFrmLocLv edits a product's shelf location and weight, read with ReadShelfInfo and saved with
 * SaveShelfLocation. TFrmDePor edits the list and selling prices saved with SavePromotionalPrice.
 * Each keeps the found code in m_found, which OK needs before saving, and event filters turn Enter
 * into search or confirm, so the form can be driven from the keyboard or a scanner.
 */
#include "catalog/forms/FrmLocLv.h"

#include "catalog/ShelfAndPromotion.h"
#include "catalog/forms/ProductChoice.h"
#include "catalog/forms/ProductRegisterHook.h"
#include "catalog/ProductRules.h"
#include "core/AppContext.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/ButtonImages.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::catalog {

namespace {

const QString kHintCodigo = QStringLiteral("Digite o código/ISBN e tecle ENTER ou utilize o scanner/leitora de código de barras");

// autoDefault is turned off so Enter is not taken by a button but reaches the event filters of the
// forms.
QHBoxLayout* buttonRow(QPushButton* a, QPushButton* b, QPushButton* c) {
    auto* h = new QHBoxLayout;
    h->addStretch();
    for (QPushButton* x : {a, b, c}) {
        x->setAutoDefault(false);
        h->addWidget(x);
    }
    return h;
}

// "&Pesquisar", "&OK" and "&Cancelar" with the program's pictures.
void makeButtons(QDialog* form, QPushButton*& pesq, QPushButton*& ok, QPushButton*& cancelar) {
    pesq = new QPushButton(QStringLiteral("&Pesquisar"), form);
    ok = new QPushButton(QStringLiteral("&OK"), form);
    cancelar = new QPushButton(QStringLiteral("&Cancelar"), form);
    core::setButtonTag(pesq, 27);
    core::setButtonTag(ok, 9);
    core::setButtonTag(cancelar, 10);
}

// Works for either form because both provide BtnPesqClick and BtnOKClick; OK never closes the
// dialog, only Cancelar rejects it.
template <class Form>
void connectButtons(Form* form, QPushButton* pesq, QPushButton* ok, QPushButton* cancelar) {
    QObject::connect(pesq, &QPushButton::clicked, form, [form] { form->BtnPesqClick(); });
    QObject::connect(ok, &QPushButton::clicked, form, [form] { form->BtnOKClick(); });
    QObject::connect(cancelar, &QPushButton::clicked, form, &QDialog::reject);
}

// Both the main Return key and the keypad Enter count, since scanners and keyboards may send
// either.
bool isEnter(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

// The shared search with the form's criteria; the only product, or the one chosen among several.
std::optional<core::ProductSearchRow> findOne(core::AppContext& ctx, QWidget* parent, const QString& code, const QString& author,
                                              const QString& title) {
    core::WidgetInteraction ui(parent);
    core::ProductSearchRequest req;
    // Criteria are trimmed so stray spaces do not change the search; callers treat an empty result
    // as no product and return focus to the code.
    req.code = code.trimmed();
    req.author = author.trimmed();
    req.title = title.trimmed();
    return OneProduct(core::SearchProducts(ctx, ui, req), parent);
}

}  // namespace

TFrmLocLv::TFrmLocLv(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmLocLv"));
    setWindowTitle(QStringLiteral("Localização/Peso de Produto"));
    EdtCod = new QLineEdit(this);
    EdtCod->setObjectName(QStringLiteral("EdtCod"));
    EdtCod->setToolTip(kHintCodigo);
    EdtTit = new QLineEdit(this);
    EdtTit->setObjectName(QStringLiteral("EdtTit"));
    EdtAutor = new QLineEdit(this);
    EdtAutor->setObjectName(QStringLiteral("EdtAutor"));
    EdtLocEst = new QLineEdit(this);
    EdtLocEst->setObjectName(QStringLiteral("EdtLocEst"));
    EdtLocEst->setMaxLength(40);
    EdtPeso = new core::MoneyEdit(this);
    EdtPeso->setObjectName(QStringLiteral("EdtPeso"));
    EdtPeso->setAllowNegative(false);
    Estoque = new QLabel(this);
    Estoque->setObjectName(QStringLiteral("Estoque"));
    makeButtons(this, BtnPesq, BtnOK, BtnCancelar);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("#Livro/ISBN"), EdtCod);
    form->addRow(QStringLiteral("Título"), EdtTit);
    form->addRow(QStringLiteral("Autor"), EdtAutor);
    form->addRow(QStringLiteral("Local"), EdtLocEst);
    form->addRow(QStringLiteral("Peso (g)"), EdtPeso);
    form->addRow(Estoque);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttonRow(BtnPesq, BtnOK, BtnCancelar));
    connectButtons(this, BtnPesq, BtnOK, BtnCancelar);
    // Enter in any of these four edits runs a new search, including in Local; the weight field has
    // no filter.
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor, EdtLocEst}) e->installEventFilter(this);
}

// Returning true consumes the Enter key so it goes no further once the search has run.
bool TFrmLocLv::eventFilter(QObject* obj, QEvent* e) {
    if (isEnter(e) && (obj == EdtCod || obj == EdtTit || obj == EdtAutor || obj == EdtLocEst)) {
        BtnPesqClick();
        return true;
    }
    return QDialog::eventFilter(obj, e);
}

void TFrmLocLv::BtnPesqClick() {
    // Typing kGerar calls RegisterProductForCounter first; a returned code replaces the text so
    // the search finds it, otherwise the search runs with the typed text.
    if (EdtCod->text().trimmed().toUpper() == kGerar) {
        const QString code = RegisterProductForCounter(m_ctx, this);
        if (!code.isEmpty()) EdtCod->setText(code);
    }
    const auto found = findOne(m_ctx, this, EdtCod->text(), EdtAutor->text(), EdtTit->text());
    if (!found) {
        EdtCod->setFocus();
        return;
    }
    // The code field is replaced with the found product's nbook, even when an ISBN, author or
    // title was typed.
    m_found = found->nbook.trimmed();
    EdtCod->setText(m_found);
    EdtAutor->setText(found->author.trimmed());
    EdtTit->setText(found->title.trimmed());
    const ShelfInfo info = ReadShelfInfo(m_ctx, m_found);
    // Without a stock row the location and stock line keep their previous text, while the weight
    // is set in either case.
    if (info.hasStockRow) {
        EdtLocEst->setText(info.locest);
        Estoque->setText(ShelfStockLine(info));
    }
    EdtPeso->setValue(Money::fromDouble(info.peso));
    EdtLocEst->setFocus();
}

// Saves only when a product was found. Any exception while saving is shown as an invalid weight
// and the fields are kept for correction; without a found product, OK just clears the form.
void TFrmLocLv::BtnOKClick() {
    if (!m_found.isEmpty()) {
        try {
            SaveShelfLocation(m_ctx, m_found, EdtLocEst->text().trimmed(), EdtPeso->value().toDouble());
        } catch (const std::exception&) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Peso inválido"));
            return;
        }
    }
    m_found.clear();
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor, EdtLocEst}) e->clear();
    Estoque->clear();
    EdtPeso->setValue(Money());
    EdtCod->setFocus();
}

TFrmDePor::TFrmDePor(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmDePor"));
    setWindowTitle(QStringLiteral("Preço Promocional"));
    EdtCod = new QLineEdit(this);
    EdtCod->setObjectName(QStringLiteral("EdtCod"));
    EdtCod->setToolTip(kHintCodigo);
    LblTit = new QLabel(this);
    LblTit->setObjectName(QStringLiteral("LblTit"));
    PrLista = new core::MoneyEdit(this);
    PrLista->setObjectName(QStringLiteral("PrLista"));
    PrVenda = new core::MoneyEdit(this);
    PrVenda->setObjectName(QStringLiteral("PrVenda"));
    makeButtons(this, BtnPesq, BtnOK, BtnCancelar);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("#Livro/ISBN"), EdtCod);
    form->addRow(LblTit);
    form->addRow(QStringLiteral("Pr Lista (De:)"), PrLista);
    form->addRow(QStringLiteral("Pr Venda (Por:)"), PrVenda);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttonRow(BtnPesq, BtnOK, BtnCancelar));
    connectButtons(this, BtnPesq, BtnOK, BtnCancelar);
    EdtCod->installEventFilter(this);
    // Enter in the code searches, and Enter in the selling price confirms, so a price can be keyed
    // without leaving the field.
    PrVenda->installEventFilter(this);
}

bool TFrmDePor::eventFilter(QObject* obj, QEvent* e) {
    if (isEnter(e) && obj == EdtCod) {
        BtnPesqClick();
        return true;
    }
    if (isEnter(e) && obj == PrVenda) {
        // The typed price counts even though the field keeps the focus.
        Money typed;
        // If the text does not parse, the previous value stays and is what OK saves.
        if (core::NumberEdit::parseText(PrVenda->text(), &typed)) PrVenda->setValue(typed);
        BtnOKClick();
        return true;
    }
    return QDialog::eventFilter(obj, e);
}

void TFrmDePor::BtnPesqClick() {
    // Only the code is searched here; there are no author or title criteria.
    const auto found = findOne(m_ctx, this, EdtCod->text(), QString(), QString());
    if (!found) {
        EdtCod->setFocus();
        return;
    }
    m_found = found->nbook.trimmed();
    EdtCod->setText(m_found);
    LblTit->setText(found->title.trimmed());
    PrLista->setValue(found->list);
    PrVenda->setValue(found->sellpr);
    // Focus moves to the selling price, where Enter confirms the pair.
    PrVenda->setFocus();
}

void TFrmDePor::BtnOKClick() {
    // Saves only when the code field still shows the found product, so a code typed afterwards
    // without a new search is not saved, only cleared. A failed save keeps the form and shows the
    // exception text.
    if (!m_found.isEmpty() && EdtCod->text().trimmed() == m_found) {
        try {
            SavePromotionalPrice(m_ctx, m_found, PrLista->value(), PrVenda->value());
        } catch (const std::exception& ex) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QString::fromUtf8(ex.what()));
            return;
        }
    }
    m_found.clear();
    EdtCod->clear();
    PrLista->setValue(Money());
    PrVenda->setValue(Money());
    EdtCod->setFocus();
}

}  // namespace zc::catalog
