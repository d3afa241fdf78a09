// Line entry on the counter form: the search row, new and changed lines through the line dialog,
// deletion, the general discount, school lists and copied orders with their availability check.
#include "orders/forms/FrmPed.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/widgets/Messages.h"
#include "orders/CounterItems.h"
#include "orders/OrderError.h"
#include "orders/TaxTables.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

Q_LOGGING_CATEGORY(lcCounterItems, "zc.orders.counter")

namespace zc::orders {

namespace {

// Returns true only when op is exactly one character found in codes. For example, "K" with
// "12KEROI" is true, while "KE" or an empty op is false. The size check matters because contains()
// of an empty string is true.
bool itemOpIn(const QString& op, const char* codes) { return op.size() == 1 && QString::fromLatin1(codes).contains(op); }

// The party kind "FF" is the flag handed to the product picker, so it can show the list in its
// supplier-document form.
bool supplierDocument(const QString& partyKind) { return partyKind == QLatin1String("FF"); }

}  // namespace

// Resets the row to quantity 1, discount 0 and an empty price, with the title search back on the
// RBInicio choice. Focus moves only while the code field is enabled, so a locked form keeps its
// current focus.
void TFrmPed::resetEntryRow() {
    EdtCod->clear();
    EdtAutor->clear();
    EdtTit->clear();
    EdtQtde = 1;
    EdtDesc = 0;
    EdtPrunit = Money();
    RBInicio->setChecked(true);
    if (!EdtCod->isEnabled()) return;
    if (quoteFocusOnTitle()) EdtTit->setFocus();
    else EdtCod->setFocus();
}

// Built on each call from the session's vSfw, so edition checks follow the current session.
core::Edition TFrmPed::edition() const { return core::Edition(m_ctx.session().vSfw); }

// Quotes (op "O") start the search on the title field, except in the Kebrun edition, which keeps
// the code field.
bool TFrmPed::quoteFocusOnTitle() const { return vOp == QLatin1String("O") && !edition().is(core::EditionId::Kebrun); }

// Common tail of every line change: enable saving, redraw the grid and totals, then run the
// authorization check on the header's TOTALNF with vSinal.
void TFrmPed::afterLineChange() {
    BtnGravar->setEnabled(true);
    refreshGrid();
    MostraTotais();
    ChecaAutorizado(m_engine->header().TOTALNF, vSinal);
}

// The code field doubles as a command word: LISTA, PEDIDO and GERAR are tested before any product
// search. So LISTA is searched as a plain code in ops outside "12KEROI".
void TFrmPed::BtnPesqtitClick() {
    const QString code = EdtCod->text().trimmed();
    if (code == QLatin1String("LISTA") && itemOpIn(vOp, "12KEROI")) {
        if (!dialogs.schoolListPicker) return notConnected(QStringLiteral("Listas escolares"));
        // A cancelled picker returns no list number and nothing is loaded.
        if (const std::optional<int> list = dialogs.schoolListPicker(m_settings.instituicao)) Inclui_Lista(*list);
        return;
    }
    if (code == QLatin1String("PEDIDO")) {
        if (!dialogs.orderCopy) return notConnected(QStringLiteral("Cópia de pedido"));
        const std::optional<StoredLinesQuery> chosen = dialogs.orderCopy();
        if (!chosen) return;
        // The line count before loading marks where the copied lines begin. For example, with 3
        // lines and 2 copied, the stock check starts at index 3, and saving is enabled only
        // because 3 < 5.
        const int first = int(m_engine->lines().size());
        TaxTables tables = TaxTables::load(m_ctx.db(), m_ctx.session().vFilial);
        LoadItemsOptions options;
        // The op here comes from the session's vOP, whereas Inclui_Lista uses the form's vOp.
        options.op = m_ctx.session().vOP;
        options.mode = QStringLiteral("Lista");
        options.partyState = vUF;
        LoadOrderItems(*m_engine, tables, *chosen, options, m_ui.get());
        // The availability check runs only when the session's vES is "S".
        if (m_ctx.session().vES == QLatin1String("S")) ChecaIncSemEstoque(first);
        resetEntryRow();
        refreshGrid();
        MostraTotais();
        if (first < int(m_engine->lines().size())) BtnGravar->setEnabled(true);
        return;
    }
    QString typed = code;
    // GERAR opens product registration only with the cadliv setting and an op in "56PRO". The new
    // code is written back into the field and then searched like a typed one. An empty code ends
    // here.
    if (code == QLatin1String("GERAR") && m_settings.cadliv && itemOpIn(vOp, "56PRO")) {
        if (!dialogs.productRegister) return notConnected(QStringLiteral("Cadastro de produtos"));
        typed = dialogs.productRegister().trimmed();
        EdtCod->setText(typed);
        if (typed.isEmpty()) return;
    }
    core::ProductSearchRequest req;
    req.code = typed;
    req.author = EdtAutor->text().trimmed();
    req.title = EdtTit->text().trimmed();
    req.titleWords = RBChave->isChecked();
    req.publisherOrMode = QStringLiteral("O");
    const core::ProductSearchResult found = core::SearchProducts(m_ctx, *m_ui, req);
    // Exactly one match goes straight to the line dialog; several go through the picker first.
    if (found.rows.size() == 1) {
        const core::ProductSearchRow& p = found.rows.first();
        IncAltPed(QStringLiteral("Inclusão"), p.tpprod, p.nbook, &p);
        return;
    }
    if (found.rows.size() > 1) {
        if (!dialogs.productPicker) return notConnected(QStringLiteral("Pesquisa de Produtos"));
        const auto chosen = dialogs.productPicker(found.rows, supplierDocument(m_ctx.session().vTipoCF));
        if (chosen) IncAltPed(QStringLiteral("Inclusão"), chosen->tpprod, chosen->nbook, &*chosen);
        return;
    }
    // With no match, the typed text stays and only focus returns to the starting field.
    if (quoteFocusOnTitle()) EdtTit->setFocus();
    else EdtCod->setFocus();
}

// Warns that the named screen isn't available and returns focus to the code field. Callers use it
// as their return value, since both are void.
void TFrmPed::notConnected(const QString& screen) {
    core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                      screen + QStringLiteral(" não disponível nesta instalação"));
    EdtCod->setFocus();
}

void TFrmPed::BtnPesqClick() {
    if (dialogs.multiSearch) dialogs.multiSearch();
    refreshGrid();
    MostraTotais();
}

// Only the exact word "Inclusão" counts as a new line; any other operation edits the current line.
// A new line must first pass ConfirmNewLine against the held exam and reserved rows.
void TFrmPed::IncAltPed(const QString& operation, const QString& tpprod, const QString& nbook,
                        const core::ProductSearchRow* product) {
    const bool inclusion = operation == QStringLiteral("Inclusão");
    if (inclusion) {
        NewLineCheck check;
        check.modeWord = m_ctx.session().Op;
        check.vOp = vOp;
        check.partyKind = m_ctx.session().vTipoCF;
        check.nbook = nbook;
        if (product) {
            check.moeda = product->moeda;
            check.statcd = product->statcd.trimmed();
        }
        check.vCambio = vCambio;
        check.examRows = AxExame;
        check.reservedRows = AxReserva;
        if (!ConfirmNewLine(*m_ui, *m_engine, check)) {
            resetEntryRow();
            return;
        }
    }
    if (!dialogs.lineDialog) {
        qCWarning(lcCounterItems) << "no order-line dialog wired; line not entered";
        resetEntryRow();
        return;
    }
    LineDialogRequest req;
    req.operation = operation;
    req.tpprod = tpprod;
    req.nbook = nbook;
    // A line index of -1 tells the dialog the line is new.
    req.lineIndex = inclusion ? -1 : currentLineIndex();
    req.party = vCF;
    req.partyState = vUF;
    req.moeda = vMoeda;
    req.cambio = vCambio;
    req.vOp = vOp;
    req.travaAlteracao = TravaAlteracao;
    req.qtde = EdtQtde;
    req.prunit = EdtPrunit;
    req.desconto = EdtDesc;
    req.engine = m_engine;
    // If the dialog throws an OrderError, ok stays false, the message is shown, and no save or
    // total refresh follows. The entry row is reset either way.
    bool ok = false;
    try {
        ok = dialogs.lineDialog(req);
    } catch (const OrderError& e) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), e.message());
    }
    if (ok) afterLineChange();
    resetEntryRow();
}

// Does nothing without a selected line. No search row is passed, so product fields come only from
// the stored line.
void TFrmPed::BtnAltClick() {
    const int i = currentLineIndex();
    if (i < 0) return;
    const AuxPed& l = m_engine->lines().at(size_t(i));
    IncAltPed(QStringLiteral("Alteração"), l.TPPROD, l.NBOOK);
}

void TFrmPed::BtnExcluirClick() {
    const int i = currentLineIndex();
    if (i < 0) return;
    // The line is removed by grid index only after a yes.
    if (!core::askYesNo(this, QStringLiteral("Atenção!"), QStringLiteral("Excluir este registro?"))) return;
    m_engine->RemoveItem(i);
    afterLineChange();
}

void TFrmPed::BtnDescClick() {
    // There is no general discount on a zero list total. DescGeral is set only when the dialog
    // reports a change.
    if (m_engine->header().TOTALLISTA.isZero() || !dialogs.discountDialog) return;
    if (dialogs.discountDialog(*m_engine)) {
        DescGeral = true;
        afterLineChange();
    }
}

void TFrmPed::ChecaIncSemEstoque(int from) {
    // The check blocks only when bloqndisp is on and the user isn't an admin; admins always pass
    // with block false.
    const bool block = m_settings.bloqndisp && !m_settings.admin;
    orders::ChecaIncSemEstoque(m_ctx, *m_ui, *m_engine, from, block);
    refreshGrid();
    MostraTotais();
}

void TFrmPed::Inclui_Lista(int nped) {
    // The wait cursor is restored before an exception is rethrown, so a failed load can't leave it
    // stuck.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int first = int(m_engine->lines().size());
    try {
        TaxTables tables = TaxTables::load(m_ctx.db(), m_ctx.session().vFilial);
        LoadItemsOptions options;
        options.op = vOp;
        options.mode = QStringLiteral("Lista");
        options.partyState = vUF;
        LoadOrderItems(*m_engine, tables, SchoolListLines(nped), options, m_ui.get());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    MostraTotais();
    // Reservations (R) and quotes (O) skip the availability check. They put the list name in Memo1
    // rather than in vOBSNF, and they always enable saving.
    const bool pending = vOp == QLatin1String("R") || vOp == QLatin1String("O");
    if (!pending) ChecaIncSemEstoque(first);
    if (const auto head = ReadSchoolListHeader(m_ctx, nped)) {
        const QString line = QStringLiteral("LISTA: ") + head->school + QStringLiteral(" - ") + head->serie;
        // Lines are joined with a carriage return. For example, "A" becomes "A\rLISTA: school -
        // serie".
        if (!pending) vOBSNF = vOBSNF.isEmpty() ? line : vOBSNF + QLatin1Char('\r') + line;
        else Memo1->appendPlainText(line);
    }
    refreshGrid();
    EdtCod->clear();
    EdtCod->setFocus();
    // Set even when the list brought no new lines.
    TemLista = true;
    if (pending) BtnGravar->setEnabled(true);
}

}  // namespace zc::orders
