/*
 * Edits the transport complement of an order header: carrier, freight, insurance, other expenses,
 * volumes, weights, tracking, customer order number and remarks. EditOrderComplement fills the
 * dialog from the header through setValues, runs it modally, and writes values() back only on OK.
 * The carrier code drives the name label through TranspChange. Each weight field is checked when
 * it loses focus and again on OK, against whether the company issues NF-e. Optional hooks supply
 * carrier selection and net-weight calculation.
 */
#include "orders/forms/FrmCompl.h"

#include "core/AppContext.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace zc::orders {

namespace {

// Builds a line edit that uppercases user typing in place and keeps the cursor where it was;
// maxLength caps what can be typed.
QLineEdit* complUpperEdit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
    return e;
}

}  // namespace

TFrmCompl::TFrmCompl(core::AppContext& ctx, const AuxCtr& ctr, ComplementHooks hooks, QWidget* parent)
    : core::TFrmPerg(ctx, parent), m_ctr(ctr), m_hooks(std::move(hooks)), m_nfe(CompanyIssuesNfe(ctx)) {
    setWindowTitle(QStringLiteral("Complemento da Nota Fiscal"));
    QWidget* c = content();
    Transp = new core::CodeTableLookup(ctx.db(), QStringLiteral("transp"), QStringLiteral("Transportadoras"), c, 5);
    Transp->setObjectName(QStringLiteral("Transp"));
    LblTransp = new QLabel(c);
    BtnTransp = new QPushButton(QStringLiteral("Pesquisar (&T)"), c);
    FreteCta = new QComboBox(c);
    FreteCta->addItems(kFreteCtaItems);
    Vlfrete = new core::MoneyEdit(c);
    VlSeguro = new core::MoneyEdit(c);
    VlAcess = new core::MoneyEdit(c);
    Qtde = new QSpinBox(c);
    Qtde->setRange(0, 999999);
    // Widths of the header fields, so nothing typed is cut when the order is saved.
    Especie = complUpperEdit(c, "Especie", 10);
    Peso = complUpperEdit(c, "Peso", 10);
    PLiq = complUpperEdit(c, "PLiq", 10);
    BtnPeso = new QPushButton(QStringLiteral("Calcular (&P)"), c);
    Rastreamento = complUpperEdit(c, "Rastreamento", 13);
    Rastreamento->setToolTip(QStringLiteral("Digite o código de rastreamento (Nr Sedex ou da transportadora)"));
    LblNpedcli = new QLabel(QStringLiteral("Número do Pedido Cliente"), c);
    NPEDCLI = complUpperEdit(c, "NPEDCLI", kNpedcliMaxLength);
    MemoObs = new QPlainTextEdit(c);
    auto* g = new QGridLayout(c);
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("Transportadora"), c), r, 0);
    g->addWidget(Transp, r, 1);
    g->addWidget(BtnTransp, r++, 2);
    // The carrier's name sits on its own row under the code, spanning the code and button columns.
    g->addWidget(LblTransp, r++, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Frete por conta"), c), r, 0);
    g->addWidget(FreteCta, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Valor do Frete"), c), r, 0);
    g->addWidget(Vlfrete, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Valor do Seguro"), c), r, 0);
    g->addWidget(VlSeguro, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Outras Despesas"), c), r, 0);
    g->addWidget(VlAcess, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Quantidade"), c), r, 0);
    g->addWidget(Qtde, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Espécie"), c), r, 0);
    g->addWidget(Especie, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Peso Bruto"), c), r, 0);
    g->addWidget(Peso, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Peso Líquido"), c), r, 0);
    // Net weight shares its row with the calculate button, so r advances only after the button.
    g->addWidget(PLiq, r, 1);
    g->addWidget(BtnPeso, r++, 2);
    g->addWidget(new QLabel(QStringLiteral("Rastreamento"), c), r, 0);
    g->addWidget(Rastreamento, r++, 1);
    g->addWidget(LblNpedcli, r, 0);
    g->addWidget(NPEDCLI, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Observações"), c), r, 0);
    g->addWidget(MemoObs, r++, 1, 1, 2);
    connect(Transp, &core::LookupField::changed, this, &TFrmCompl::TranspChange);
    connect(BtnTransp, &QPushButton::clicked, this, &TFrmCompl::BtnTranspClick);
    connect(BtnPeso, &QPushButton::clicked, this, &TFrmCompl::BtnPesoClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmCompl::BtnOKClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Focus leaving either weight field is caught by eventFilter below.
    Peso->installEventFilter(this);
    PLiq->installEventFilter(this);
}

void TFrmCompl::setValues(const OrderComplementValues& v) {
    Transp->setCode(v.TRANSP);
    FreteCta->setCurrentIndex(v.freteCtaIndex);
    Vlfrete->setValue(v.VLFRETE);
    VlSeguro->setValue(v.VLSEG);
    VlAcess->setValue(v.VLACESS);
    Qtde->setValue(v.QTCOMPL);
    Especie->setText(v.ESPECIE);
    Peso->setText(v.PESO);
    PLiq->setText(v.PLIQ);
    Rastreamento->setText(v.RASTREAMENTO);
    NPEDCLI->setText(v.NPEDCLI);
    NPEDCLI->setEnabled(v.npedcliEnabled);
    LblNpedcli->setEnabled(v.npedcliEnabled);
    MemoObs->setPlainText(v.OBSNF);
    // Refreshes the carrier name label from the code just set.
    TranspChange();
}

OrderComplementValues TFrmCompl::values() const {
    OrderComplementValues v;
    v.TRANSP = Transp->code();
    // No selection (-1) is stored as the first entry.
    v.freteCtaIndex = FreteCta->currentIndex() < 0 ? 0 : FreteCta->currentIndex();
    v.VLFRETE = Vlfrete->value();
    v.VLSEG = VlSeguro->value();
    v.VLACESS = VlAcess->value();
    v.QTCOMPL = Qtde->value();
    v.ESPECIE = Especie->text();
    v.PESO = Peso->text();
    v.PLIQ = PLiq->text();
    v.RASTREAMENTO = Rastreamento->text();
    v.npedcliEnabled = NPEDCLI->isEnabled();
    // A disabled customer order number is returned empty, whatever the field still shows.
    v.NPEDCLI = v.npedcliEnabled ? NPEDCLI->text() : QString();
    v.OBSNF = MemoObs->toPlainText();
    return v;
}

void TFrmCompl::TranspChange() { LblTransp->setText(CarrierName(m_ctx, Transp->code())); }

void TFrmCompl::BtnTranspClick() {
    // A SelectCarrier hook replaces the box's own search, and choosing nothing leaves the code as
    // it was. In both cases the name label is refreshed and focus returns to the code.
    if (m_hooks.SelectCarrier) {
        if (const auto code = m_hooks.SelectCarrier(this)) Transp->setCode(*code);
    } else {
        Transp->search();
    }
    TranspChange();
    Transp->setFocus();
}

void TFrmCompl::BtnPesoClick() {
    // The hook computes into the header that m_ctr refers to, so the new PLIQ is read back from
    // there. Without the hook, or when it returns false, the field is left untouched.
    if (m_hooks.CalcPesoLiq && m_hooks.CalcPesoLiq()) PLiq->setText(m_ctr.PLIQ);
}

// An empty problem text means the weight is acceptable. Otherwise the message is shown, the field
// takes focus and false is returned.
bool TFrmCompl::weightOk(QLineEdit* field) {
    const QString problem = CheckComplementWeight(field->text(), m_nfe);
    if (problem.isEmpty()) return true;
    core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), problem);
    field->setFocus();
    return false;
}

bool TFrmCompl::eventFilter(QObject* obj, QEvent* e) {
    // Leaving a weight checks it, unless the user is on the way to Cancelar.
    if ((obj == Peso || obj == PLiq) && e->type() == QEvent::FocusOut && !BtnCancelar->hasFocus())
        weightOk(static_cast<QLineEdit*>(obj));
    // The event is always passed on, so the check never swallows the focus change.
    return core::TFrmPerg::eventFilter(obj, e);
}

void TFrmCompl::BtnOKClick() {
    // The weights are checked here too: a click on OK does not always leave the field first.
    if (!weightOk(Peso) || !weightOk(PLiq)) return;
    const OrderComplementValues v = values();
    // The carrier is checked only after both weights pass, using the lookup's own isValid state.
    const QString problem = CheckComplementCarrier(v, Transp->isValid());
    if (!problem.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), problem);
        Transp->setFocus();
        return;
    }
    accept();
}

bool EditOrderComplement(core::AppContext& ctx, AuxCtr& ctr, const QString& partyKind, const ComplementHooks& hooks,
                         QWidget* parent) {
    // Cancel or close returns false before anything is written, so the header stays as it was.
    TFrmCompl dlg(ctx, ctr, hooks, parent);
    dlg.setValues(ComplementFromHeader(ctr, partyKind));
    if (dlg.exec() != QDialog::Accepted) return false;
    ApplyComplementToHeader(ctr, dlg.values());
    return true;
}

}  // namespace zc::orders
