/*
 * Lets the user load one order by number, see its current seller, customer, value, date, school
 * and commission, and choose a new seller before ApplySellerChange stores the change. For credit
 * sales a new school, commission rate and date can also be chosen. CarregaPedido fills m_order
 * through LoadSellerChangeOrder and copies it into the "Atual" labels and the "Novo" editors.
 * BtnOKClick builds a SellerChange from m_order plus the editors. The seller and school combos
 * react only to user activation, so code that sets them must call the change handlers itself, and
 * after a successful change Limpa empties everything for the next order.
 */
#include "parties/forms/FrmTrocaVend.h"

#include "core/AppContext.h"
#include "core/DataModule.h"
#include "core/UserMessageError.h"
#include "core/forms/FrmCad.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "orders/CreditSale.h"
#include "parties/forms/FrmVend.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::parties {

namespace {
// Caption of every warning and of the success message this form shows.
const QString kAtencaoTroca = QStringLiteral("Atenção!");
}

TFrmTrocaVend::TFrmTrocaVend(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmTrocaVend"));
    setWindowTitle(kTrocaVendedorCaption);
    auto* lay = new QVBoxLayout(content());
    EdtPedido = new QLineEdit(content());
    EdtPedido->setObjectName(QStringLiteral("EdtPedido"));
    BtnPesq = new QPushButton(QStringLiteral("Pesquisar"), content());
    BtnPesq->setAutoDefault(false);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Pedido:"), content()));
    top->addWidget(EdtPedido);
    top->addWidget(BtnPesq);
    top->addStretch();
    lay->addLayout(top);

    auto* atual = new QGroupBox(QStringLiteral("Atual"), content());
    auto* fa = new QFormLayout(atual);
    LblVendAtual = new QLabel(atual);
    LblCliente = new QLabel(atual);
    LblValor = new QLabel(atual);
    LblData = new QLabel(atual);
    LblInstAtual = new QLabel(atual);
    LblComAtual = new QLabel(atual);
    fa->addRow(QStringLiteral("Vendedor:"), LblVendAtual);
    fa->addRow(QStringLiteral("Cliente:"), LblCliente);
    fa->addRow(QStringLiteral("Valor:"), LblValor);
    fa->addRow(QStringLiteral("Data:"), LblData);
    fa->addRow(QStringLiteral("Instituição:"), LblInstAtual);
    fa->addRow(QStringLiteral("Comissão:"), LblComAtual);
    lay->addWidget(atual);

    auto* novo = new QGroupBox(QStringLiteral("Novo"), content());
    auto* fn = new QFormLayout(novo);
    CbVendedor = new QComboBox(novo);
    CbVendedor->setObjectName(QStringLiteral("CbVendedor"));
    // Blank first item with empty data: index 0 means no seller, which BtnOKClick rejects and
    // Limpa returns to.
    CbVendedor->addItem(QString(), QString());
    core::TDM dm(ctx);
    for (const core::Vendedor& v : dm.AbreVendedor(true)) CbVendedor->addItem(v.codigo, v.codigo);
    BtnV = new QPushButton(QStringLiteral("V"), novo);
    LblNomeVend = new QLabel(novo);
    auto* rv = new QHBoxLayout;
    rv->addWidget(CbVendedor);
    rv->addWidget(BtnV);
    rv->addWidget(LblNomeVend, 1);
    fn->addRow(QStringLiteral("Vendedor:"), rv);
    CbInstituicao = new QComboBox(novo);
    CbInstituicao->setObjectName(QStringLiteral("CbInstituicao"));
    BtnI = new QPushButton(QStringLiteral("I"), novo);
    LblNomeInst = new QLabel(novo);
    auto* ri = new QHBoxLayout;
    ri->addWidget(CbInstituicao);
    ri->addWidget(BtnI);
    ri->addWidget(LblNomeInst, 1);
    fn->addRow(QStringLiteral("Instituição:"), ri);
    EdtComissao = new QDoubleSpinBox(novo);
    EdtComissao->setObjectName(QStringLiteral("EdtComissao"));
    EdtComissao->setDecimals(2);
    EdtComissao->setRange(0, 999.99);
    fn->addRow(QStringLiteral("Comissão:"), EdtComissao);
    DtDocto = new core::DateEdit(novo);
    DtDocto->setObjectName(QStringLiteral("DtDocto"));
    fn->addRow(QStringLiteral("Data:"), DtDocto);
    lay->addWidget(novo);
    for (QPushButton* b : {BtnV, BtnI}) {
        b->setAutoDefault(false);
        b->setMaximumWidth(30);
    }
    // Every widget that only applies to credit sales, including their form labels. labelForField
    // may return null, which is why showCreditControls skips null entries. They stay hidden until
    // a credit order is loaded.
    m_creditOnly = {LblInstAtual, fa->labelForField(LblInstAtual), LblComAtual, fa->labelForField(LblComAtual), CbInstituicao, BtnI,
                    LblNomeInst,  fn->labelForField(ri),          EdtComissao, fn->labelForField(EdtComissao), DtDocto,
                    fn->labelForField(DtDocto)};
    showCreditControls(false);

    // Reloads only when the typed number differs from the order already loaded. With order 123
    // loaded, leaving the field with "123" does nothing, while "124", or any number when nothing
    // is loaded, loads it. Pesquisar always reloads.
    connect(EdtPedido, &QLineEdit::editingFinished, this, [this] {
        if (!EdtPedido->text().trimmed().isEmpty() && (!m_order || QString::number(m_order->nped) != EdtPedido->text().trimmed()))
            CarregaPedido();
    });
    connect(BtnPesq, &QPushButton::clicked, this, [this] { CarregaPedido(); });
    // activated fires only on a user choice, not on setCurrentIndex, so setSeller, CarregaPedido
    // and Limpa never trigger CbVendedorChange through it. CarregaPedido calls it explicitly.
    connect(CbVendedor, &QComboBox::activated, this, [this](int) { CbVendedorChange(); });
    connect(CbInstituicao, &QComboBox::activated, this, [this](int) { CbInstituicaoChange(); });
    connect(BtnV, &QPushButton::clicked, this, &TFrmTrocaVend::BtnVClick);
    connect(BtnI, &QPushButton::clicked, this, &TFrmTrocaVend::BtnIClick);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmTrocaVend::showCreditControls(bool on) {
    for (QWidget* w : m_creditOnly)
        if (w) w->setVisible(on);
}

// Only UserMessageError is caught. It clears m_order, so BtnOKClick refuses until another order
// loads, then warns and returns focus to the number field. Other exceptions propagate.
bool TFrmTrocaVend::CarregaPedido() {
    try {
        m_order = LoadSellerChangeOrder(m_ctx, EdtPedido->text());
    } catch (const core::UserMessageError& e) {
        m_order.reset();
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoTroca, e.message());
        EdtPedido->setFocus();
        return false;
    }
    const SellerChangeOrder& o = *m_order;
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    LblVendAtual->setText(o.vendedor + QStringLiteral(" - ") + o.nomeVend);
    LblCliente->setText(o.cliforn + QStringLiteral(" - ") + o.nomeCli);
    LblValor->setText(br.toString(o.vlped.toDouble(), 'f', 2));
    LblData->setText(o.dtDocto.date().toString(QStringLiteral("dd/MM/yy")));
    LblInstAtual->setText(o.instituicao + QStringLiteral(" - ") + o.nomeInst);
    LblComAtual->setText(br.toString(o.comissao, 'f', 2) + QLatin1Char('%'));
    showCreditControls(o.creditSale());
    setSeller(o.vendedor);
    // Order matters: CbVendedorChange resets the commission to the seller's general rate and
    // rebuilds the school list, so the order's own school and rate are put back only after it.
    CbVendedorChange();
    // A school absent from the combo falls back to the first item, while the name label still
    // shows the order's school name.
    CbInstituicao->setCurrentIndex(std::max(0, CbInstituicao->findData(o.instituicao)));
    LblNomeInst->setText(o.nomeInst);
    EdtComissao->setValue(o.comissao);
    DtDocto->setDate(o.dtDocto.date());
    CbVendedor->setFocus();
    return true;
}

// A code the combo lacks is appended as a new item so the order's current seller can still be
// shown. An empty code selects the blank item at index 0.
void TFrmTrocaVend::setSeller(const QString& code) {
    int i = CbVendedor->findData(code);
    if (i < 0 && !code.isEmpty()) {
        CbVendedor->addItem(code, code);
        i = CbVendedor->count() - 1;
    }
    CbVendedor->setCurrentIndex(std::max(0, i));
}

// Rebuilds the school combo with a blank first item and each school's code as both text and data.
// The names are dropped, so CbInstituicaoChange looks them up again.
void TFrmTrocaVend::loadSchools(const QString& seller) {
    CbInstituicao->clear();
    CbInstituicao->addItem(QString(), QString());
    for (const auto& [code, name] : orders::SellerInstitutions(m_ctx, seller)) CbInstituicao->addItem(code, code);
}

void TFrmTrocaVend::CbVendedorChange() {
    const QString code = CbVendedor->currentData().toString();
    // Two separate lookups by code. An empty code or an unknown seller gives an empty name, and
    // then only the name label changes: the commission and the school list stay as they were.
    const QVariant rate = m_ctx.db().scalar(QStringLiteral("SELECT comissao FROM vendedor WHERE codigo = :v"), {{QStringLiteral(":v"), code}});
    const QString name = m_ctx.db().scalar(QStringLiteral("SELECT nome FROM vendedor WHERE codigo = :v"), {{QStringLiteral(":v"), code}})
                             .toString().trimmed();
    LblNomeVend->setText(name);
    if (code.isEmpty() || name.isEmpty()) return;
    EdtComissao->setValue(rate.toDouble());
    loadSchools(code);
}

void TFrmTrocaVend::BtnVClick() {
    TFrmVend f(m_ctx, this);
    f.DefinirBotoes(false);
    f.exec();
    // Cancelling leaves everything unchanged. Otherwise the picked seller is selected, appended if
    // missing, without running CbVendedorChange.
    if (!f.Selecionado) return;
    const QVariantMap r = f.selectedRecord();
    setSeller(r.value(QStringLiteral("codigo")).toString().trimmed());
    LblNomeVend->setText(r.value(QStringLiteral("nome")).toString().trimmed());
}

void TFrmTrocaVend::BtnIClick() {
    core::CodeTableDef def = core::CodeTables::escolas();
    core::TFrmCad f(m_ctx, def, this);
    f.DefinirBotoes(false);
    f.exec();
    if (!f.Selecionado) return;
    const QVariantMap r = f.selectedRecord();
    const QString code = r.value(QStringLiteral("codigo")).toString().trimmed();
    // A school picked from the register may be outside the seller's list, so it is appended.
    // setCurrentIndex emits no activated, hence the name is set here rather than by
    // CbInstituicaoChange.
    if (CbInstituicao->findData(code) < 0) CbInstituicao->addItem(code, code);
    CbInstituicao->setCurrentIndex(CbInstituicao->findData(code));
    LblNomeInst->setText(r.value(QStringLiteral("nome")).toString().trimmed());
}

void TFrmTrocaVend::CbInstituicaoChange() {
    const QString code = CbInstituicao->currentData().toString();
    // Name of the cliforn record with that code and tipo 'C'. The blank item clears the label
    // without a query.
    LblNomeInst->setText(code.isEmpty() ? QString()
                                        : m_ctx.db().scalar(QStringLiteral("SELECT nome FROM cliforn WHERE codigo = :c AND tipo = 'C'"),
                                                            {{QStringLiteral(":c"), code}}).toString().trimmed());
}

bool TFrmTrocaVend::BtnOKClick() {
    // Needs a loaded order and a seller, plus a school for credit sales. Commission and date are
    // not checked here.
    if (!m_order || CbVendedor->currentData().toString().isEmpty() ||
        (m_order->creditSale() && CbInstituicao->currentData().toString().isEmpty())) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoTroca, QStringLiteral("Preencha todos os campos antes de continuar"));
        return false;
    }
    SellerChange c;
    c.nped = m_order->nped;
    c.vendedor = CbVendedor->currentData().toString();
    c.comissao = EdtComissao->value();
    // Other orders keep their stored school and date, since those editors are hidden for them.
    c.instituicao = m_order->creditSale() ? CbInstituicao->currentData().toString() : m_order->instituicao;
    // The date editor holds only a date, so the stored time becomes midnight.
    c.dtDocto = m_order->creditSale() ? QDateTime(DtDocto->date(), QTime(0, 0)) : m_order->dtDocto;
    core::WidgetInteraction ui(this);
    try {
        // A false result returns without a message and keeps the form as it is. A UserMessageError
        // is shown as a warning.
        if (!ApplySellerChange(m_ctx, ui, c)) return false;
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoTroca, e.message());
        return false;
    }
    core::showMessage(this, core::MsgIcon::Information, kAtencaoTroca, QStringLiteral("Troca efetuada com sucesso!"));
    // The form is cleared only on success, so a failed change can be retried with the same
    // entries.
    Limpa();
    return true;
}

void TFrmTrocaVend::Limpa() {
    m_order.reset();
    for (QLabel* l : {LblVendAtual, LblCliente, LblValor, LblData, LblInstAtual, LblComAtual, LblNomeVend, LblNomeInst}) l->clear();
    CbVendedor->setCurrentIndex(0);
    // Leaves the school combo with no items at all until the next order's seller fills it.
    CbInstituicao->clear();
    EdtComissao->setValue(0);
    DtDocto->setDate(QDate());
    showCreditControls(false);
    EdtPedido->clear();
    EdtPedido->setFocus();
}

}  // namespace zc::parties
