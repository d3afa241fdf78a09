/*
 * Collects the fiscal header of a stock entry or exit that is neither a sale nor a purchase, then
 * hands it to a counter form. The direction is read once from the session's vES. TpNFChange and
 * TpUtilizacaoClick keep the note fields and the use-dependent fields in step with the user's
 * choices. BtnOKClick gathers the widgets through input(), validates and plans the operation,
 * writes the plan into the session, and opens a counter form whose prepare step is
 * ApplyOtherOperation. That step sets the party, passes the note through ApplyHeaderNote and, when
 * the plan asks, loads the branch's stock as lines.
 */
#include "orders/forms/FrmCabONF.h"

#include "core/AppContext.h"
#include "core/ServerClock.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "orders/OrderEngine.h"
#include "orders/TaxTables.h"
#include "orders/forms/FrmPed.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zc::orders {

// Writes number, type and series into the engine's header, and the note's fields into the form, so
// the two can hold different numbers. Example: nf "  " puts "0" in the header and leaves vNF
// empty; nf "123" typed "NF" puts "123" in both.
void ApplyHeaderNote(TFrmPed& form, const HeaderNote& note) {
    // A note without a number is number 0 in the header.
    form.engine().SetOrderFiscalNumber(note.nf.trimmed().isEmpty() ? QStringLiteral("0") : note.nf, note.tpnf, note.serie,
                                       QString());
    // An NE note the form issues itself keeps no number in the form, whatever nf holds; every
    // other case keeps the trimmed number.
    form.vNF = note.ownNfe && note.tpnf == QLatin1String("NE") ? QString() : note.nf.trimmed();
    form.vTpNF = note.tpnf;
    form.vSerie = note.serie.trimmed();
    form.vDtEmissao = note.dtEmissao;
    form.vValorNF = note.valor;
}

// Runs as the prepare step on a counter form that BtnOKClick creates after it has set the session
// from the plan. An exception from loading lines propagates to the caller.
void ApplyOtherOperation(TFrmPed& form, const OtherOperationInput& in, const OtherOperationPlan& plan) {
    OrderEngine& engine = form.engine();
    // The form started a fresh header when it was created; the operation names no party yet.
    engine.SetOrderParty(plan.opCode, QString(), plan.partyType, 0, 0, QString(), QString(), QString());
    // The header gets plan.nf rather than the typed number. ownNfe is true here, so an NE note
    // leaves vNF empty.
    ApplyHeaderNote(form, {plan.nf, in.tpnf, in.serie, in.dtEmissao, in.valor, true});
    // The header carries the note number given; the form keeps only a note it does not issue.
    if (in.tpnf != QLatin1String("NE")) form.vNF = in.numnf.trimmed();
    form.vCFOP = in.cfop.trimmed();
    form.vNatOP = in.natOp.trimmed();
    form.vOrigemNF = QStringLiteral("Manual");
    form.vTipoUtilizacao = plan.tipoUtilizacao;
    form.setWindowTitle(plan.caption);
    // Plans that do not load the branch's stock stop here with the header alone, without a grid or
    // totals refresh.
    if (!plan.loadBranchStock) return;

    core::AppContext& ctx = form.context();
    // The wait cursor is restored on both the normal path and the exception path before the
    // exception is rethrown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Tax tables and stock lines both come from the session's branch; BranchStockLines also
        // gets the line count typed in the dialog.
        TaxTables tables = TaxTables::load(ctx.db(), ctx.session().vFilial);
        LoadItemsOptions options;
        options.op = plan.opCode;
        options.mode = QStringLiteral("Lista");
        LoadOrderItems(engine, tables, BranchStockLines(ctx.session().vFilial, in.lines), options, &form.interaction());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // Grid and totals are refreshed only after the lines have been loaded.
    form.refreshGrid();
    form.MostraTotais();
}

namespace {

// Creates a radio button inside box, registers it with group under id, and adds it to lay; that id
// is what checkedId returns later.
QRadioButton* addChoice(QButtonGroup* group, QGroupBox* box, QLayout* lay, const QString& caption, int id) {
    auto* b = new QRadioButton(caption, box);
    group->addButton(b, id);
    lay->addWidget(b);
    return b;
}

}  // namespace

TFrmCabONF::TFrmCabONF(core::AppContext& ctx, QWidget* parent)
    : core::TFrmPerg(ctx, parent), m_entry(ctx.session().vES != QLatin1String("S")) {
    setWindowTitle(QStringLiteral("Outras Operações"));
    setObjectName(QStringLiteral("FrmCabONF"));
    BtnOK->setText(QStringLiteral("&OK"));
    BtnCancelar->setText(QStringLiteral("&Cancelar"));

    LblProcesso = new QLabel(m_entry ? QStringLiteral("Entrada Manual") : QStringLiteral("Saída de Produtos"), content());
    QFont big = LblProcesso->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    LblProcesso->setFont(big);

    TpNF = new QComboBox(content());
    TpNF->setObjectName(QStringLiteral("TpNF"));
    TpNF->addItems({QStringLiteral("NE"), QStringLiteral("NF"), QStringLiteral("CF")});
    NumNF = new QLineEdit(content());
    NumNF->setObjectName(QStringLiteral("NumNF"));
    NumNF->setMaxLength(6);
    // Only digits are accepted, up to six, matching the max length.
    NumNF->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), NumNF));
    // The series starts as the session's fiscal series; TpNFChange clears it again while the type
    // is NE.
    Serie = new QLineEdit(ctx.session().vSNFisc, content());
    Serie->setObjectName(QStringLiteral("Serie"));
    Serie->setMaxLength(3);
    DtEmissao = new core::DateEdit(content());
    DtEmissao->setObjectName(QStringLiteral("DtEmissao"));
    DtEmissao->setDate(ctx.clock().pegaData());
    ValorNF = new core::MoneyEdit(content());
    ValorNF->setObjectName(QStringLiteral("ValorNF"));
    ValorNF->setAllowNegative(false);

    CodFiscal = new QLineEdit(content());
    CodFiscal->setObjectName(QStringLiteral("CodFiscal"));
    CodFiscal->setMaxLength(4);
    CodFiscal->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), CodFiscal));
    EdtNatOP = new QLineEdit(content());
    EdtNatOP->setObjectName(QStringLiteral("EdtNatOP"));
    EdtNatOP->setMaxLength(40);
    // Uppercases the nature as it is typed and keeps the cursor where it was. textEdited fires
    // only for user edits, so the setText inside does not re-enter.
    connect(EdtNatOP, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = EdtNatOP->cursorPosition();
        EdtNatOP->setText(t.toUpper());
        EdtNatOP->setCursorPosition(pos);
    });

    RGTipoCF = new QGroupBox(QStringLiteral("Origem/Destino"), content());
    RGTipoCF->setObjectName(QStringLiteral("RGTipoCF"));
    TipoCFButtons = new QButtonGroup(this);
    auto* cfLay = new QVBoxLayout(RGTipoCF);
    // Button ids are the enum values, so input() casts checkedId straight back; Cliente is the
    // initial choice.
    addChoice(TipoCFButtons, RGTipoCF, cfLay, QStringLiteral("&Cliente"), int(OtherOperationParty::Cliente))->setChecked(true);
    addChoice(TipoCFButtons, RGTipoCF, cfLay, QStringLiteral("&Fornecedor"), int(OtherOperationParty::Fornecedor));
    addChoice(TipoCFButtons, RGTipoCF, cfLay, QStringLiteral("F&ilial"), int(OtherOperationParty::Filial));

    TpUtilizacao = new QGroupBox(QStringLiteral("Utilização"), content());
    TpUtilizacao->setObjectName(QStringLiteral("TpUtilizacao"));
    UtilizacaoButtons = new QButtonGroup(this);
    auto* useLay = new QVBoxLayout(TpUtilizacao);
    const char* uses[] = {"Comercial", "Consumo", "Imobilizado", "Mudança", "Transf. Total"};
    // Ids 0 to 4 follow the list order and are cast to OtherOperationUse, so the list order has to
    // match that enum.
    for (int i = 0; i < 5; ++i) addChoice(UtilizacaoButtons, TpUtilizacao, useLay, QString::fromUtf8(uses[i]), i);
    UtilizacaoButtons->button(0)->setChecked(true);

    LblLinhas = new QLabel(QStringLiteral("Linhas"), content());
    QtLinhas = new QSpinBox(content());
    QtLinhas->setObjectName(QStringLiteral("QtLinhas"));
    // The line count accepts 1 to 999999 and is shown only when the chosen use loads the branch's
    // stock.
    QtLinhas->setRange(1, 999999);
    QtLinhas->setValue(1000);
    LblLinhas->setBuddy(QtLinhas);

    auto* note = new QFormLayout;
    note->addRow(QStringLiteral("Tipo NF:"), TpNF);
    note->addRow(QStringLiteral("Número:"), NumNF);
    note->addRow(QStringLiteral("Série:"), Serie);
    note->addRow(QStringLiteral("Emissão:"), DtEmissao);
    note->addRow(QStringLiteral("Valor:"), ValorNF);
    note->addRow(QStringLiteral("Cod Fiscal:"), CodFiscal);
    note->addRow(QStringLiteral("Natureza Op:"), EdtNatOP);
    auto* choices = new QHBoxLayout;
    choices->addWidget(RGTipoCF);
    choices->addWidget(TpUtilizacao);
    auto* lines = new QHBoxLayout;
    lines->addWidget(LblLinhas);
    lines->addWidget(QtLinhas);
    lines->addStretch();
    auto* lay = new QVBoxLayout(content());
    lay->addWidget(LblProcesso);
    lay->addLayout(note);
    lay->addLayout(choices);
    lay->addLayout(lines);

    // An exit always issues its own note.
    TpNF->setEnabled(m_entry);
    connect(TpNF, &QComboBox::currentTextChanged, this, &TFrmCabONF::TpNFChange);
    connect(UtilizacaoButtons, &QButtonGroup::idClicked, this, &TFrmCabONF::TpUtilizacaoClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmCabONF::BtnOKClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Both handlers are run once here so the initial type and use set the enabled fields, presets
    // and line count before the dialog is shown.
    TpNFChange();
    TpUtilizacaoClick();
    installEnterAsTab(this);
}

// Reads every field into one value for validation and planning, with texts trimmed. checkedId is
// -1 when no button is checked, and std::max turns that into 0, the first choice.
OtherOperationInput TFrmCabONF::input() const {
    OtherOperationInput in;
    in.entry = m_entry;
    in.tpnf = TpNF->currentText();
    in.numnf = NumNF->text().trimmed();
    in.serie = Serie->text().trimmed();
    in.dtEmissao = DtEmissao->date();
    in.valor = ValorNF->value();
    in.cfop = CodFiscal->text().trimmed();
    in.natOp = EdtNatOP->text().trimmed();
    in.party = OtherOperationParty(std::max(TipoCFButtons->checkedId(), 0));
    in.use = OtherOperationUse(std::max(UtilizacaoButtons->checkedId(), 0));
    in.lines = QtLinhas->value();
    return in;
}

// Only a type other than NE refers to a note whose number, series, date and value are typed. NE
// resets them to empty number and series, the server's date and a default Money, and disables
// them.
void TFrmCabONF::TpNFChange() {
    const bool existing = TpNF->currentText() != QLatin1String("NE");
    if (!existing) {
        NumNF->clear();
        Serie->clear();
        DtEmissao->setDate(m_ctx.clock().pegaData());
        ValorNF->setValue(Money());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{NumNF, Serie, DtEmissao, ValorNF}) w->setEnabled(existing);
}

// Applies the preset for the chosen use and direction, if there is one. A preset carrying a
// refusal is rejected: the choice falls back to Comercial and the method runs again for it. An
// accepted preset fills CFOP and nature and selects Filial as the party.
void TFrmCabONF::TpUtilizacaoClick() {
    const auto use = OtherOperationUse(std::max(UtilizacaoButtons->checkedId(), 0));
    if (const std::optional<OtherOperationPreset> preset = PresetForUse(use, m_entry)) {
        if (!preset->refusal.isEmpty()) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), preset->refusal);
            UtilizacaoButtons->button(int(OtherOperationUse::Comercial))->setChecked(true);
            return TpUtilizacaoClick();
        }
        CodFiscal->setText(preset->cfop);
        EdtNatOP->setText(preset->natureza);
        TipoCFButtons->button(int(OtherOperationParty::Filial))->setChecked(true);
    }
    // Uses that fix the header lock the nature and the party, so the preset's values stay as they
    // are.
    const bool free = !UseFixesHeader(use);
    EdtNatOP->setEnabled(free);
    RGTipoCF->setEnabled(free);
    const bool askLines = UseLoadsBranchStock(use, m_entry);
    LblLinhas->setVisible(askLines);
    QtLinhas->setVisible(askLines);
}

// Validates, then writes the plan into the session before the counter form is created; the dialog
// itself stays open afterwards.
void TFrmCabONF::BtnOKClick() {
    const OtherOperationInput in = input();
    const QString problem = CheckOtherOperation(in);
    if (!problem.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), problem);
        // Any problem sends the focus to the fiscal code, whichever field it concerns.
        CodFiscal->setFocus();
        return;
    }
    const OtherOperationPlan plan = PlanOtherOperation(in);
    core::Session& s = m_ctx.session();
    s.vTipoCF = plan.vTipoCF;
    s.Op = plan.sessionOp;
    s.vES = plan.sessionES;
    s.vOP = plan.opCode;
    s.vNPED = 0;
    // The lambda holds copies of in and plan, so it stays valid however long openOrder keeps it.
    const Prepare prepare = [in, plan](TFrmPed& f) { ApplyOtherOperation(f, in, plan); };
    try {
        if (openOrder) {
            openOrder(prepare);
        } else {
            TFrmPed form(m_ctx, this);
            prepare(form);
            form.exec();
        }
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), QString::fromUtf8(e.what()));
    }
}

}  // namespace zc::orders
