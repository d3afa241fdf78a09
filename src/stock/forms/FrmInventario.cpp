/*
 * The inventory dialog: it computes the inventory into the result tables and shows the stored
 * result as a preview, an .xlsx sheet or a CSV file. The criteria widgets feed request(), which
 * ComputeInventory (Arquivo) and showStored (Visualizar, Planilha, CSV) both read. refreshState
 * reads the stored inventory dates when the dialog is shown and again after each compute, and
 * enables Pos Corte only once a cut-off date exists. TipoClick locks the publisher, product-type
 * and product filters for the Contábil type unless the user has the "sql_" right, and request()
 * copies those filters only while they are unlocked.
 */
#include "stock/forms/FrmInventario.h"

#include "stock/InventoryOutput.h"
#include "stock/forms/FrmPosCorte.h"
#include "stock/forms/ProductPick.h"
#include "stock/forms/StockMessages.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/ServerClock.h"
#include "core/SingleValueLookups.h"
#include "core/UserMessageError.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/LookupSearchDialog.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QShowEvent>
#include <QToolButton>

namespace zc::stock {

namespace {

const QString kInventario = QStringLiteral("Inventário");
const QString kTodosTipos = QStringLiteral("Todos os tipos de produto");

// Formats the stored dates for the state label that refreshState builds.
QString dmy(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Restores the cursor however the block is left.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TFrmInventario::TFrmInventario(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("TFrmInventario"));
    setWindowTitle(kInventario);

    dtFim = new core::DateEdit(this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    criteria()->addRow(QStringLiteral("Data:"), dtFim);

    Tipo = new QComboBox(this);
    Tipo->setObjectName(QStringLiteral("Tipo"));
    Tipo->addItems({QStringLiteral("Contábil"), QStringLiteral("Consignado"), QStringLiteral("Interno")});
    criteria()->addRow(QStringLiteral("Tipo Relatório"), Tipo);
    TipoRelContabil = new QComboBox(this);
    TipoRelContabil->setObjectName(QStringLiteral("TipoRelContabil"));
    TipoRelContabil->addItems({QStringLiteral("Geral (fiscal)"), QStringLiteral("Estoque Físico"), QStringLiteral("Exercício anual"),
                               QStringLiteral("Posição de Corte")});
    criteria()->addRow(QStringLiteral("Inventário Contábil"), TipoRelContabil);
    Ordem = new QComboBox(this);
    Ordem->setObjectName(QStringLiteral("Ordem"));
    Ordem->addItems({QStringLiteral("Titulo"), QStringLiteral("Autor"), QStringLiteral("Código")});
    criteria()->addRow(QStringLiteral("Classificação:"), Ordem);

    EdtEdit = UpperCaseEdit(this, "EdtEdit");
    EdtEdit->setMaxLength(6);
    BtnEditora = new QToolButton(this);
    BtnEditora->setObjectName(QStringLiteral("BtnEditora"));
    BtnEditora->setText(QStringLiteral("&E"));
    LblEditora = new QLabel(kTodasEditoras, this);
    LblEditora->setObjectName(QStringLiteral("LblEditora"));
    auto* ed = new QHBoxLayout;
    ed->addWidget(EdtEdit);
    ed->addWidget(BtnEditora);
    ed->addWidget(LblEditora, 1);
    criteria()->addRow(QStringLiteral("Editora:"), ed);

    DBTipoProd = new QComboBox(this);
    DBTipoProd->setObjectName(QStringLiteral("DBTipoProd"));
    // Index 0 carries empty data, so "all product types" reaches request() as an empty tpprod, and
    // the label handler below shows kTodosTipos for it.
    DBTipoProd->addItem(QString(), QString());
    {
        db::Query q(ctx.db(), QStringLiteral("SELECT codigo, nome FROM tipo_produto ORDER BY codigo"));
        q.exec();
        while (q.next())
            DBTipoProd->addItem(q.str(QStringLiteral("codigo")) + QStringLiteral(" - ") + q.str(QStringLiteral("nome")),
                                q.str(QStringLiteral("codigo")));
    }
    LbTipoProd = new QLabel(kTodosTipos, this);
    LbTipoProd->setObjectName(QStringLiteral("LbTipoProd"));
    auto* tp = new QHBoxLayout;
    tp->addWidget(DBTipoProd);
    tp->addWidget(LbTipoProd, 1);
    criteria()->addRow(QStringLiteral("Tipo Produto:"), tp);

    EdtCod = UpperCaseEdit(this, "EdtCod");
    EdtAutor = UpperCaseEdit(this, "EdtAutor");
    EdtTit = UpperCaseEdit(this, "EdtTit");
    BtnPesq = new QPushButton(QStringLiteral("&Pesquisar"), this);
    BtnPesq->setObjectName(QStringLiteral("BtnPesq"));
    BtnPesq->setAutoDefault(false);
    auto* cod = new QHBoxLayout;
    cod->addWidget(EdtCod);
    cod->addWidget(BtnPesq);
    criteria()->addRow(QStringLiteral("Código"), cod);
    criteria()->addRow(QStringLiteral("Autor"), EdtAutor);
    criteria()->addRow(QStringLiteral("Título"), EdtTit);
    // The widgets that TipoClick enables or disables as one group; request() and showStored test
    // only EdtEdit's enabled state as the flag for the whole group.
    m_filters = {EdtEdit, BtnEditora, LblEditora, DBTipoProd, LbTipoProd, EdtCod, EdtAutor, EdtTit, BtnPesq};

    Etapa = new QLabel(this);
    Etapa->setObjectName(QStringLiteral("Etapa"));
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    Qtde = new QLabel(this);
    Qtde->setObjectName(QStringLiteral("Qtde"));
    Hinicio = new QLabel(QStringLiteral("Início:"), this);
    Hinicio->setObjectName(QStringLiteral("Hinicio"));
    HFim = new QLabel(QStringLiteral("Fim:"), this);
    HFim->setObjectName(QStringLiteral("HFim"));
    auto* prog = new QHBoxLayout;
    prog->addWidget(Barra1, 1);
    prog->addWidget(Qtde);
    prog->addWidget(Hinicio);
    prog->addWidget(HFim);
    criteria()->addRow(Etapa);
    criteria()->addRow(prog);

    // The base class's print button is reused as the compute button, so BtnImpClick runs
    // ComputeInventory instead of printing.
    BtnImp->setText(QStringLiteral("&Arquivo"));
    BtnImp->setToolTip(QStringLiteral("Cria arquivo"));
    auto* bar = qobject_cast<QHBoxLayout*>(Panel1->layout());
    auto mk = [&](const char* name, const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, Panel1);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setAutoDefault(false);
        // Each new button goes in at count()-1, just before the bar's last item, so the three
        // buttons keep their creation order: Planilha, CSV, Pos Corte.
        bar->insertWidget(bar->count() - 1, b);
        return b;
    };
    BtnExcel = mk("BtnExcel", QStringLiteral("&Planilha"), QStringLiteral("Criar Planilha Excel"));
    BtnCSV = mk("BtnCSV", QStringLiteral("&CSV"), QStringLiteral("Criar Arquivo CSV"));
    BtnPosCorte = mk("BtnPosCorte", QStringLiteral("&Pos Corte"), QStringLiteral("Posição de Corte"));
    // Stays disabled until refreshState finds a stored cut-off date.
    BtnPosCorte->setEnabled(false);

    connect(Tipo, &QComboBox::currentIndexChanged, this, [this] { TipoClick(); });
    connect(EdtEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString code = t.trimmed();
        // Only a full six-character code is looked up, matching the max length, so partial typing
        // runs no query; an unknown code leaves the previous name in the label.
        if (code.size() != 6) return;
        if (const auto p = core::OpenSupplierByCode(m_ctx.db(), code)) LblEditora->setText(p->nome);
    });
    connect(BtnEditora, &QToolButton::clicked, this, [this] {
        core::PartyLookup kind(m_ctx.db(), QStringLiteral("F"));
        core::LookupSearchDialog dlg(m_ctx.db(), kind, this);
        // Cancelling, or accepting with no choice, leaves the field as it was. A chosen code goes
        // through setText, which fires the textChanged handler above, and that handler fills
        // LblEditora.
        if (dlg.exec() != QDialog::Accepted || dlg.chosenCode().isEmpty()) return;
        EdtEdit->setText(dlg.chosenCode());
        EdtEdit->setFocus();
    });
    connect(DBTipoProd, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Entries read "codigo - nome", so the label takes everything after the first " - ": "03 -
        // Livros" becomes "Livros".
        LbTipoProd->setText(i > 0 ? DBTipoProd->currentText().section(QStringLiteral(" - "), 1) : kTodosTipos);
    });
    connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    for (QLineEdit* e : {EdtAutor, EdtTit}) connect(e, &QLineEdit::returnPressed, this, [this] { BtnPesqClick(); });
    // Enter in the code, or leaving it filled, searches once for what was typed.
    connect(EdtCod, &QLineEdit::editingFinished, this, [this] {
        const QString code = EdtCod->text().trimmed();
        // m_searchedCode stops a second search when focus leaves an unchanged code. It also stops
        // one after BtnPesqClick writes back the code it picked.
        if (code.isEmpty() || code == m_searchedCode) return;
        m_searchedCode = code;
        BtnPesqClick();
    });
    connect(BtnExcel, &QPushButton::clicked, this, [this] { BtnExcelClick(); });
    connect(BtnCSV, &QPushButton::clicked, this, [this] { BtnCSVClick(); });
    connect(BtnPosCorte, &QPushButton::clicked, this, [this] { BtnPosCorteClick(); });
    // The default prompts are save dialogs; tests replace these so no dialog opens.
    askSheetName = [this] { return QFileDialog::getSaveFileName(this, windowTitle(), QString(), QStringLiteral("excel (*.xlsx)")); };
    askCsvName = [this] { return QFileDialog::getSaveFileName(this, windowTitle(), QString(), QStringLiteral("*.CSV")); };
    // Runs once at the end so the filter lock and the report kind match Tipo's initial index
    // before the dialog is first shown.
    TipoClick();
}

void TFrmInventario::showEvent(QShowEvent* e) {
    core::TFrmModFiltro::showEvent(e);
    // Spontaneous show events, such as restoring a minimized window, skip the refresh; a
    // programmatic show reloads the fields from the stored state.
    if (!e->spontaneous()) refreshState(true);
}

// With no stored inventory, the state text starts empty and the date falls back to the server
// clock's date. The annual and cut-off parts are appended either way, so the text can begin with "
// - Anual:". The stored type is applied only when it is a valid index of Tipo.
void TFrmInventario::refreshState(bool setFields) {
    const InventoryDates d = ReadInventoryDates(m_ctx);
    QString state;
    if (!d.dtInventario.isValid()) {
        if (setFields) dtFim->setDate(m_ctx.clock().pegaData());
    } else {
        state = QStringLiteral("Relatório Atual: ") + dmy(d.dtInventario);
        if (setFields) {
            dtFim->setDate(d.dtInventario);
            if (d.tpInventario >= 0 && d.tpInventario < Tipo->count()) Tipo->setCurrentIndex(d.tpInventario);
        }
    }
    if (d.dtInvAnual.isValid()) state += QStringLiteral(" - Anual: ") + dmy(d.dtInvAnual);
    if (d.dtEstCorte.isValid()) state += QStringLiteral(" - Corte: ") + dmy(d.dtEstCorte);
    BtnPosCorte->setEnabled(d.dtEstCorte.isValid());
    LblProcesso->setText(state);
}

void TFrmInventario::TipoClick() {
    // Relies on Tipo's item order matching InventoryType.
    const bool contabil = Tipo->currentIndex() == int(InventoryType::Contabil);
    // The filters of the fiscal inventory stay locked: the fiscal book covers every product, except
    // for the support right.
    const bool open = !contabil || core::UserHasRight(m_ctx.db(), m_ctx.session().vUsuario, QStringLiteral("sql_"));
    for (QWidget* w : m_filters) w->setEnabled(open);
    // Contábil resets the kind to index 0 ("Geral (fiscal)"). The other types force index 1
    // ("Estoque Físico") and lock the combo, which is outside m_filters.
    TipoRelContabil->setCurrentIndex(contabil ? 0 : 1);
    TipoRelContabil->setEnabled(contabil);
}

void TFrmInventario::BtnPesqClick() {
    // With code, author and title all blank there is nothing to search, so no pick dialog opens.
    if (EdtCod->text().trimmed().isEmpty() && EdtAutor->text().trimmed().isEmpty() && EdtTit->text().trimmed().isEmpty()) return;
    const auto p = SearchAndPickProduct(m_ctx, this, EdtCod->text(), EdtAutor->text(), EdtTit->text());
    if (!p) {
        EdtCod->setFocus();
        return;
    }
    EdtCod->setText(p->nbook);
    // Recording the picked code stops the next editingFinished of EdtCod from searching it again.
    m_searchedCode = p->nbook.trimmed();
    EdtAutor->setText(p->author);
    EdtTit->setText(p->title);
}

// The enum casts depend on each combo's item order matching its enum. While the filter group is
// locked, publisher, tpprod and nbook keep their default values.
InventoryRequest TFrmInventario::request() const {
    InventoryRequest r;
    r.dtFim = dtFim->date();
    r.tipo = InventoryType(Tipo->currentIndex());
    r.kind = InventoryKind(TipoRelContabil->currentIndex());
    r.ordem = MovementOrder(Ordem->currentIndex());
    if (EdtEdit->isEnabled()) {
        r.publisher = EdtEdit->text().trimmed();
        r.tpprod = DBTipoProd->currentData().toString();
        r.nbook = EdtCod->text().trimmed();
    }
    return r;
}

void TFrmInventario::progress(const QString& step, int pos, int max) {
    Etapa->setText(step);
    // A max of zero or less is raised to 1, so the bar never gets a zero range, and pos is clamped
    // to it: pos 250 with max 100 shows 100. Qtde changes only when max is positive.
    Barra1->setMaximum(std::max(max, 1));
    Barra1->setValue(std::min(pos, std::max(max, 1)));
    if (max > 0) Qtde->setText(QString::number(pos));
    // Repaints the progress during the long computation while excluding user input, so clicks
    // cannot start another action partway through.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmInventario::BtnImpClick() {
    if (!dtFim->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Data inválida"));
        dtFim->setFocus();
        return;
    }
    const InventoryRequest r = request();
    // When the request matches the stored inventory, the user confirms before it is rebuilt; "No"
    // leaves the stored result as it is.
    if (RerunsLastInventory(ReadInventoryDates(m_ctx), r) && !core::askYesNo(this, kInventario, QStringLiteral("Criar novo arquivo de Inventário?")))
        return;
    Hinicio->setText(QStringLiteral("Início: ") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    Etapa->setVisible(true);
    QString msg;
    try {
        // The cursor guard sits inside the try, so an exception restores the cursor before the
        // message box appears.
        WaitCursor wait;
        msg = ComputeInventory(m_ctx, r, [this](const QString& s, int pos, int max) { progress(s, pos, max); });
    } catch (const core::UserMessageError& e) {
        Etapa->setText(QString());
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, e.message());
        return;
    } catch (const db::DbError& e) {
        Etapa->setText(QString());
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"),
                          QStringLiteral("O inventário não foi gravado.\n") + QString::fromStdString(e.what()));
        return;
    }
    HFim->setText(QStringLiteral("Fim: ") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    core::showMessage(this, core::MsgIcon::Information, kInventario, msg);
    // Passing false updates the stored-dates label and the Pos Corte button without overwriting
    // the date and type the user chose.
    refreshState(false);
}

void TFrmInventario::showStored(Output out) {
    const InventoryRequest r = request();
    // Outputs use EffectiveKind(r), not the raw TipoRelContabil index.
    const InventoryKind kind = EffectiveKind(r);
    const InventoryDates d = ReadInventoryDates(m_ctx);
    report::RowSet listed;
    {
        WaitCursor wait;
        // The stored rows are read once, under the wait cursor, and filtered by the report type
        // before any of the three outputs.
        listed = ListedInventoryRows(StoredInventoryRows(m_ctx, kind, r.ordem), r.tipo);
    }
    const QString publisher = EdtEdit->isEnabled() ? EdtEdit->text().trimmed() : QString();
    switch (out) {
    case Output::Preview: {
        core::TFrmModRel rel(m_ctx);
        rel.QR().title = InventoryLayoutTitle(r.tipo, kind, dtFim->text(), d, publisher, LblEditora->text());
        BuildInventoryLayout(rel.QR(), r.tipo, listed);
        // The layout is built from listed before the rows are moved into the report; reversing
        // these two steps would hand the layout an emptied set.
        rel.setRows(std::move(listed));
        rel.preview(this);
        break;
    }
    case Output::Sheet: {
        QString path = askSheetName ? askSheetName() : QString();
        // An empty path means the user cancelled; returning here also skips the progress reset at
        // the end.
        if (path.isEmpty()) return;
        // Adds the extension only when it is missing, compared case-insensitively: "inv" becomes
        // "inv.xlsx", while "INV.XLSX" stays as typed.
        if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) path += QStringLiteral(".xlsx");
        const QString company = m_ctx.db().scalar(QStringLiteral("SELECT nome FROM empresa WHERE filial = :f"),
                                                  {{QStringLiteral(":f"), m_ctx.session().vFilial}}).toString().trimmed();
        const QString title = company +
                              (r.tipo == InventoryType::Contabil     ? QStringLiteral(" - Inventário: ")
                               : r.tipo == InventoryType::Consignado ? QStringLiteral(" - Inventário Consignado: ")
                                                                     : QStringLiteral(" - Inventário Interno: ")) +
                              dtFim->text();
        QString error;
        bool ok;
        {
            WaitCursor wait;
            ok = WriteInventorySheet(listed, r.tipo, title, path, &error);
        }
        if (ok)
            core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Planilha gerada com sucesso."));
        else
            core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo."));
        break;
    }
    case Output::Csv: {
        const QString path = askCsvName ? askCsvName() : QString();
        if (path.isEmpty()) return;
        // QSaveFile writes to a temporary file and replaces the target only when commit succeeds,
        // so a failed write leaves any existing file as it was.
        QSaveFile f(path);
        bool ok = f.open(QIODevice::WriteOnly);
        if (ok) {
            WaitCursor wait;
            f.write(InventoryCsv(listed, r.tipo));
            ok = f.commit();
        }
        if (!ok) {
            core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Ocorreu um erro na criação do arquivo. Verifique."));
            return;
        }
        core::showMessage(this, core::MsgIcon::Information, kInventario, QStringLiteral("Arquivo gerado com sucesso"));
        break;
    }
    }
    // Clears the progress only after an output finishes; the cancel and CSV-error paths return
    // before this point.
    Barra1->setValue(0);
    Etapa->setText(QString());
}

void TFrmInventario::BtnVisClick() { showStored(Output::Preview); }
void TFrmInventario::BtnExcelClick() { showStored(Output::Sheet); }
void TFrmInventario::BtnCSVClick() { showStored(Output::Csv); }

void TFrmInventario::BtnPosCorteClick() {
    TFrmPosCorte form(m_ctx, this);
    form.exec();
}

void OpenInventoryReport(core::AppContext& ctx, QWidget* parent) {
    TFrmInventario form(ctx, parent);
    form.exec();
}

}  // namespace zc::stock
