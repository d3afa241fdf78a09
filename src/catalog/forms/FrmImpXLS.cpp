/*
 * Drives the import dialog in a fixed order. A party is chosen first and written into the order
 * engine's header: a customer through BtnCF, or a supplier through BtnFF when vOp is "P". Next a
 * spreadsheet is checked, or a text order file is read and its customer found by CNPJ.
 * BtnImpXLSClick then loads the lines into the engine through SheetOrderImport. After each change
 * the grid is rebuilt from the engine lines, each row carrying its engine index in "idx", so
 * register, choose-duplicate and delete act on the right line. BtnOrcClick refuses unresolved
 * lines and saves through PendingOrderSaver.
 */
#include "catalog/forms/FrmImpXLS.h"

#include "catalog/CatalogImport.h"
#include "catalog/ProductRegister.h"
#include "catalog/forms/FormHelpers.h"
#include "catalog/forms/FrmCadLv.h"
#include "catalog/forms/FrmXMLDupl.h"
#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/DataModule.h"
#include "core/Session.h"
#include "core/UserMessageError.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "orders/PendingOrderSave.h"
#include "parties/forms/CustomerPicker.h"
#include "parties/forms/FrmForn.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::catalog {

namespace {

const QString kAtencaoXls = QStringLiteral("Atenção!");
// Customer code that BtnCFClick refuses.
const QString kConsumidor = QStringLiteral("000001");

QPushButton* pushButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Each part is trimmed and empty parts are kept, so separators can repeat: {"Rua A", "", "10"}
// with "  " gives "Rua A    10".
QString joined(const QStringList& parts, const QString& sep) {
    QStringList kept;
    for (const QString& p : parts) kept << p.trimmed();
    return kept.join(sep);
}

}  // namespace

TFrmImpXLS::TFrmImpXLS(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx), m_engine(ctx), m_import(ctx, m_engine) {
    setObjectName(QStringLiteral("TFrmImpXLS"));
    setWindowTitle(QStringLiteral("Importação de Arquivos para Orçamento"));
    resize(920, 600);

    BtnCF = pushButton(this, "BtnCF", QStringLiteral("&Cliente"));
    BtnFF = pushButton(this, "BtnFF", QStringLiteral("&Fornec"));
    BtnFF->hide();
    LblCliente = label(this, "LblCliente");
    LblEndereco = label(this, "LblEndereco");
    TitContato = label(this, "TitContato", QStringLiteral("Contato:"));
    LblContato = label(this, "LblContato");
    TitVendedor = label(this, "TitVendedor", QStringLiteral("Vendedor:"));
    LblVendedor = label(this, "LblVendedor");
    LblCGC = label(this, "LblCGC");
    TipoArq = new QComboBox(this);
    TipoArq->setObjectName(QStringLiteral("TipoArq"));
    TipoArq->addItems({QStringLiteral("Planilha"), QStringLiteral("Arq Texto")});
    NomeArq = new QLineEdit(this);
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    NomeArq->setReadOnly(true);
    BtnSelArq = pushButton(this, "BtnSelArq", QStringLiteral("..."));
    BtnImpXLS = pushButton(this, "BtnImpXLS", QStringLiteral("&Importar"));
    BtnImpXLS->setEnabled(false);
    Total = label(this, "Total");
    qtde = label(this, "qtde");
    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumns({forms::gridColumn("nbook", "Código", 60), forms::gridColumn("isbn", "ISBN", 110),
                      forms::gridColumn("titulo", "Título", 330), forms::gridColumn("qtde", "Qtde", 50).integer(),
                      forms::gridColumn("prlista", "Pr Lista", 80).money(), forms::gridColumn("desconto", "Desc", 55).number(2),
                      forms::gridColumn("valor", "Valor", 90).money()});
    // Red marks a line with no product code; magenta marks a line whose NBOOK is kDuplic.
    Grid->model()->rowForeground = [this](int row) {
        const QString nbook = Grid->rows().value(row, QStringLiteral("nbook")).toString();
        if (nbook.isEmpty()) return QColor(Qt::red);
        if (nbook == kDuplic) return QColor(Qt::magenta);
        return QColor();
    };
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setMaximumHeight(60);
    BtnVis = pushButton(this, "BtnVis", QStringLiteral("&Cadastrar"));
    BtnExcluir = pushButton(this, "BtnExcluir", QStringLiteral("&Excluir"));
    BtnOrc = pushButton(this, "BtnOrc", QStringLiteral("&Gravar"));
    BtnImp = pushButton(this, "BtnImp", QStringLiteral("&Layout"));
    BtnSair = pushButton(this, "BtnSair", QStringLiteral("Sair"));

    auto* party = new QGridLayout;
    party->addWidget(BtnCF, 0, 0);
    party->addWidget(BtnFF, 1, 0);
    party->addWidget(LblCliente, 0, 1, 1, 3);
    party->addWidget(LblCGC, 0, 4);
    party->addWidget(LblEndereco, 1, 1, 1, 4);
    party->addWidget(TitContato, 2, 0);
    party->addWidget(LblContato, 2, 1);
    party->addWidget(TitVendedor, 2, 2);
    party->addWidget(LblVendedor, 2, 3);
    auto* file = new QHBoxLayout;
    file->addWidget(TipoArq);
    file->addWidget(NomeArq, 1);
    file->addWidget(BtnSelArq);
    file->addWidget(BtnImpXLS);
    file->addWidget(Total);
    file->addWidget(qtde);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnVis, BtnExcluir, BtnOrc, BtnImp}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BtnSair);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(party);
    lay->addLayout(file);
    lay->addWidget(Grid, 1);
    lay->addWidget(Memo);
    lay->addLayout(buttons);

    // Default pickers; a caller may assign other functions after construction.
    askFile = [this] { return QFileDialog::getOpenFileName(this); };
    pickCustomer = [this] { return parties::PickCustomer(m_ctx, this, false, vCF); };
    pickSupplier = [this]() -> std::optional<QString> {
        parties::TFrmForn forn(m_ctx, this);
        forn.DefinirBotoes(true);
        forn.exec();
        // nullopt when the supplier form closes without a selection; otherwise the trimmed
        // "codigo" of the chosen record.
        if (!forn.Selecionado) return std::nullopt;
        return forn.selectedRecord().value(QStringLiteral("codigo")).toString().trimmed();
    };
    pickSeller = [this]() -> std::optional<QString> {
        core::TDM dm(m_ctx);
        QStringList items;
        // Items read "codigo - nome"; the code returned is the text before the first " - ".
        for (const core::Vendedor& v : dm.AbreVendedor(true)) items << v.codigo + QStringLiteral(" - ") + v.nome;
        bool ok = false;
        const QString chosen = QInputDialog::getItem(this, QStringLiteral("Selecione o Vendedor"), QStringLiteral("Vendedor:"), items, 0,
                                                     false, &ok);
        if (!ok || chosen.isEmpty()) return std::nullopt;
        return chosen.section(QStringLiteral(" - "), 0, 0).trimmed();
    };

    // Items read "nreg - ende  nume  cide". The nreg of the chosen item is returned, or 0 when the
    // dialog is cancelled.
    pickDelivery = [this](const QString& customer) {
        const report::RowSet rows = report::RowSet::fromSql(
            m_ctx.db(), QStringLiteral("SELECT nreg, ende, nume, cide FROM entrega WHERE codigo = :c AND tipo = 'C' ORDER BY nreg"),
            {{QStringLiteral(":c"), customer}});
        QStringList items;
        for (int r = 0; r < rows.rowCount(); ++r)
            items << rows.value(r, QStringLiteral("nreg")).toString() + QStringLiteral(" - ") +
                         joined({rows.value(r, QStringLiteral("ende")).toString(), rows.value(r, QStringLiteral("nume")).toString(),
                                 rows.value(r, QStringLiteral("cide")).toString()},
                                QStringLiteral("  "));
        bool ok = false;
        const QString chosen =
            QInputDialog::getItem(this, QStringLiteral("Selecione o Endereço de Entrega"), QStringLiteral("Endereço:"), items, 0, false, &ok);
        return ok ? chosen.section(QStringLiteral(" - "), 0, 0).toInt() : 0;
    };

    connect(BtnCF, &QPushButton::clicked, this, &TFrmImpXLS::BtnCFClick);
    connect(BtnFF, &QPushButton::clicked, this, &TFrmImpXLS::BtnFFClick);
    connect(BtnSelArq, &QPushButton::clicked, this, &TFrmImpXLS::BtnSelArqClick);
    connect(BtnImpXLS, &QPushButton::clicked, this, &TFrmImpXLS::BtnImpXLSClick);
    connect(Grid, &core::QueryGrid::activated, this, [this](int) { BtnVisClick(); });
    connect(BtnVis, &QPushButton::clicked, this, &TFrmImpXLS::BtnVisClick);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmImpXLS::BtnExcluirClick);
    connect(BtnOrc, &QPushButton::clicked, this, &TFrmImpXLS::BtnOrcClick);
    connect(BtnImp, &QPushButton::clicked, this, &TFrmImpXLS::BtnImpClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
}

// FormShow runs only on the first show, after the caller has set vOp and vTipo; later shows do not
// reset the engine.
void TFrmImpXLS::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// "P" switches to the supplier-order layout: the supplier button replaces the customer button and
// the seller is hidden. The party is then cleared and the engine gets empty lines and a new header
// with OP and TIPO, and the import is told the party kind.
void TFrmImpXLS::FormShow() {
    if (vOp == QLatin1String("P")) {
        setWindowTitle(QStringLiteral("Importação de Arquivo para Pedido ao Fornecedor"));
        BtnCF->hide();
        BtnFF->show();
        TitVendedor->hide();
        LblVendedor->hide();
    }
    vCF.clear();
    m_engine.ClearItems();
    m_engine.NewOrderHeader();
    m_engine.header().OP = vOp;
    m_engine.header().TIPO = vTipo;
    m_itemsOpen = false;
    m_import.partyKind = vTipo;
    showLines();
}

void TFrmImpXLS::showLines(int current) {
    report::RowSet rows({QStringLiteral("idx"), QStringLiteral("nbook"), QStringLiteral("isbn"), QStringLiteral("titulo"), QStringLiteral("qtde"),
                         QStringLiteral("prlista"), QStringLiteral("desconto"), QStringLiteral("valor")});
    const auto& lines = m_engine.lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const orders::AuxPed& l = lines[i];
        if (l.ST == QLatin1String("E")) continue;
        rows.addRow(QVector<QVariant>{int(i), l.NBOOK, l.ISBN, l.TITULO, l.QTDE, l.PRLISTA.toDouble(), l.DESCONTO, l.VALOR.toDouble()});
    }
    Grid->setRows(rows);
    int at = 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, QStringLiteral("idx")).toInt() == current) at = r;
    if (rows.rowCount() > 0) Grid->setCurrentRow(at);
}

void TFrmImpXLS::BtnCFClick() {
    const std::optional<QString> code = pickCustomer ? pickCustomer() : std::nullopt;
    if (!code) return;
    // Refused with vCF left unchanged.
    if (code->trimmed() == kConsumidor) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoXls, QStringLiteral("Esta operação não pode ser feita ao CONSUMIDOR"));
        return;
    }
    vCF = code->trimmed();
    MostraCliente();
}

// Shows the customer vCF. If no such customer row exists, it returns before touching the engine
// header. The contact is not overwritten when the caption reads "Lista:", because in that mode
// LblContato holds the name BtnOrcClick passes to SaveSchoolList.
void TFrmImpXLS::MostraCliente() {
    db::Connection& db = m_ctx.db();
    db::Query q(db, QStringLiteral("SELECT * FROM cliforn WHERE codigo = :c AND tipo = 'C'"));
    q.bind(QStringLiteral(":c"), vCF).exec();
    if (!q.next()) return;
    auto s = [&](const char* c) { return q.str(QString::fromLatin1(c)).trimmed(); };
    LblCliente->setText(s("nome"));
    LblEndereco->setText(joined({s("endereco"), s("num"), s("complemento"), s("cep")}, QStringLiteral("  ")) + QStringLiteral("  ") +
                         joined({s("cidade"), s("estado")}, QStringLiteral(" ")));
    if (TitContato->text() != QLatin1String("Lista:"))
        LblContato->setText(joined({s("contato"), s("telres"), s("telcom")}, QStringLiteral("  ")));
    LblVendedor->setText(s("vendedor"));
    const QString cgc = s("cgc");
    // The CGC is punctuated only when fj is "J" or "F", shown raw otherwise, and cleared when
    // empty.
    if (cgc.isEmpty()) LblCGC->clear();
    else if (s("fj") == QLatin1String("J") || s("fj") == QLatin1String("F")) LblCGC->setText(core::PunctuateCnpjCpf(cgc));
    else LblCGC->setText(cgc);
    // Taken while the row is still current, ahead of finish().
    const QString seller = s("vendedor");
    q.finish();
    // A single delivery address is taken directly, several go to pickDelivery, and none leaves 0.
    // A cancelled pick also gives 0.
    int entrega = 0;
    db::Query d(db, QStringLiteral("SELECT nreg FROM entrega WHERE codigo = :c AND tipo = 'C' ORDER BY nreg"));
    d.bind(QStringLiteral(":c"), vCF).exec();
    QList<int> addresses;
    while (d.next()) addresses << d.value(0).toInt();
    if (addresses.size() == 1) entrega = addresses.front();
    else if (addresses.size() > 1 && pickDelivery) entrega = pickDelivery(vCF);
    // The header receives the customer, its seller and the delivery nreg; the import takes the
    // same code as its party.
    m_engine.SetOrderHeaderField(QStringLiteral("CLIFORN"), vCF, QStringLiteral("T"));
    m_engine.SetOrderHeaderField(QStringLiteral("VENDEDOR"), seller, QStringLiteral("T"));
    m_engine.SetOrderHeaderField(QStringLiteral("ENTREGA"), QString::number(entrega), QStringLiteral("I"));
    m_import.party = vCF;
}

// A supplier gets no seller or delivery address; contact and telcom are joined with no separator,
// and vCF comes from the row's own codigo.
void TFrmImpXLS::BtnFFClick() {
    const std::optional<QString> code = pickSupplier ? pickSupplier() : std::nullopt;
    if (!code) return;
    db::Query q(m_ctx.db(), QStringLiteral("SELECT * FROM cliforn WHERE codigo = :c AND tipo = 'F'"));
    q.bind(QStringLiteral(":c"), code->trimmed()).exec();
    if (!q.next()) return;
    auto s = [&](const char* c) { return q.str(QString::fromLatin1(c)).trimmed(); };
    LblCliente->setText(s("nome"));
    LblEndereco->setText(joined({s("endereco"), s("num"), s("complemento")}, QStringLiteral("  ")) + QStringLiteral("  ") +
                         joined({s("cep"), s("cidade"), s("estado")}, QStringLiteral(" ")));
    LblContato->setText(s("contato") + s("telcom"));
    LblCGC->setText(s("cgc"));
    vCF = s("codigo");
    q.finish();
    m_engine.SetOrderHeaderField(QStringLiteral("CLIFORN"), vCF, QStringLiteral("T"));
    m_import.party = vCF;
}

// Finds the customer for a text file's CNPJ. No match warns and returns false; one match is taken;
// several are offered in a list, where cancel returns false. On success the customer is shown
// through MostraCliente.
bool TFrmImpXLS::AchaCliente(const QString& cnpj, const QString& name) {
    const report::RowSet rows = report::RowSet::fromSql(m_ctx.db(), QStringLiteral("SELECT codigo, nome FROM cliforn WHERE cgc = :g AND tipo = 'C' ORDER BY codigo"),
                                                        {{QStringLiteral(":g"), cnpj}});
    QString code;
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção !!!"),
                          name + QStringLiteral("\n CNPJ ") + cnpj + QStringLiteral("\nCliente não encontrado. Cadastre antes de continuar."));
        return false;
    }
    if (rows.rowCount() == 1) {
        code = rows.value(0, QStringLiteral("codigo")).toString().trimmed();
    } else {
        QStringList items;
        for (int r = 0; r < rows.rowCount(); ++r)
            items << rows.value(r, QStringLiteral("codigo")).toString().trimmed() + QStringLiteral(" - ") +
                         rows.value(r, QStringLiteral("nome")).toString().trimmed();
        bool ok = false;
        const QString chosen = QInputDialog::getItem(this, QStringLiteral("Selecione o cliente"), QStringLiteral("CNPJ/CPF ") + cnpj, items, 0,
                                                     false, &ok);
        if (!ok) return false;
        code = chosen.section(QStringLiteral(" - "), 0, 0);
    }
    vCF = code;
    MostraCliente();
    return true;
}

// The cursor is restored before any dialog. For a spreadsheet, m_text is reset so the import takes
// the sheet path; for a text file, a read error also resets it. Import stays enabled only when the
// file checked out and, for text, its customer was found.
void TFrmImpXLS::BtnSelArqClick() {
    const QString path = askFile ? askFile() : QString();
    if (path.isEmpty()) return;
    NomeArq->setText(path);
    bool ok = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (TipoArq->currentIndex() == 0) {
        m_text.reset();
        QString message;
        ok = m_import.ChecaXLS(path, &message);
        QApplication::restoreOverrideCursor();
        if (!ok) core::showMessage(this, core::MsgIcon::Warning, kAtencaoXls, message);
        else Total->setText(QStringLiteral("Total: ") + QString::number(m_import.sheetRows()));
    } else {
        QApplication::restoreOverrideCursor();
        try {
            m_text = ReadTextOrderFile(path);
            ok = AchaCliente(m_text->cnpj, m_text->name);
            if (ok) Total->setText(QStringLiteral("Total: ") + QString::number(m_text->lineCount));
        } catch (const core::UserMessageError& e) {
            m_text.reset();
            core::showMessage(this, core::MsgIcon::Warning, kAtencaoXls, e.message());
        }
    }
    BtnImpXLS->setEnabled(ok);
}

// A party is required. Items and totals are cleared first, so a re-import replaces the lines
// instead of adding to them. m_itemsOpen is set before reading, so lines already loaded stay
// editable even if the import throws.
void TFrmImpXLS::BtnImpXLSClick() {
    if (vCF.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoXls, QStringLiteral("Selecione o cliente/fornecedor antes de continuar"));
        return;
    }
    m_engine.ClearItems();
    m_engine.ClearOrderTotals();
    Memo->clear();
    m_itemsOpen = true;
    bool corrupt = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (m_text) {
            Memo->appendPlainText(QStringLiteral("#Pedido: ") + m_text->customerOrder + QStringLiteral("  Contato: ") + m_text->contact +
                                  QStringLiteral("  Tel: ") + m_text->phone);
            // Returns whether the text file is corrupt; the file's notes follow the order header
            // in Memo.
            corrupt = m_import.importText(*m_text);
            for (const QString& n : m_text->notes) Memo->appendPlainText(n);
        } else {
            m_import.importSheet();
        }
    } catch (const core::UserMessageError& e) {
        QApplication::restoreOverrideCursor();
        showLines();
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoXls, e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    showLines();
    qtde->setText(QStringLiteral("Qtde: ") + QString::number(int(m_engine.activeLines().size())));
    BtnImpXLS->setEnabled(false);
    if (corrupt) core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção !!!"), QStringLiteral("Arquivo corrompido! Verifique."));
    // notFound counts the file's items the import could not match in the database.
    if (m_import.notFound > 0)
        core::showMessage(this, core::MsgIcon::Information, kAtencaoXls,
                          QStringLiteral("Não foram encontrados ") + QString::number(m_import.notFound) + QStringLiteral(" ítens na Base de dados"));
}

// Acts only on unresolved lines. A line without a product opens a new product form prefilled with
// title, list price and ISBN (unless it is kIsbnNulo), and it needs registration permission. A
// kDuplic line offers the matching products. Lines that already have a product are left alone.
void TFrmImpXLS::BtnVisClick() {
    if (!m_itemsOpen) return;
    const QVariantMap row = Grid->currentRecord();
    if (row.isEmpty()) return;
    const int index = row.value(QStringLiteral("idx")).toInt();
    const orders::AuxPed line = m_engine.lines()[size_t(index)];
    QString code;
    if (line.NBOOK.isEmpty()) {
        if (!UserMayRegisterProducts(m_ctx)) return;
        TFrmCadLv form(m_ctx, this);
        form.SoIncluir = true;
        ProductPrefill p;
        p.title = line.TITULO;
        if (line.ISBN != kIsbnNulo) p.isbn = line.ISBN;
        p.list = line.PRLISTA;
        form.Importacao = p;
        form.exec();
        if (!form.Selecionado || form.vNbook.trimmed().isEmpty()) return;
        code = form.vNbook.trimmed();
    } else if (line.NBOOK == kDuplic) {
        const auto chosen = ChooseAmongDuplicates(m_ctx, line.ISBN, line.TITULO, QString::number(line.QTDE), this);
        if (!chosen) return;
        code = chosen->nbook;
    } else {
        return;
    }
    // The item keeps the prices the file gave it.
    m_import.Inclui(code, line.TITULO, line.PRUNIT, line.PRLISTA, line.QTDE, index);
    showLines(index);
}

// Deletes by engine index after confirmation; the grid then returns to its first row.
void TFrmImpXLS::BtnExcluirClick() {
    if (!m_itemsOpen) return;
    const QVariantMap row = Grid->currentRecord();
    if (row.isEmpty()) return;
    if (!core::askYesNo(this, kAtencaoXls,
                        row.value(QStringLiteral("isbn")).toString() + QStringLiteral(" - ") + row.value(QStringLiteral("titulo")).toString() +
                            QStringLiteral("\nDeseja excluir este item da planilha?")))
        return;
    m_engine.RemoveItem(row.value(QStringLiteral("idx")).toInt());
    showLines();
}

// Returns false on cancel or an empty choice; otherwise it sets both the label and the header's
// VENDEDOR.
bool TFrmImpXLS::SelVend() {
    const std::optional<QString> seller = pickSeller ? pickSeller() : std::nullopt;
    if (!seller || seller->isEmpty()) return false;
    LblVendedor->setText(*seller);
    m_engine.SetOrderHeaderField(QStringLiteral("VENDEDOR"), *seller, QStringLiteral("T"));
    return true;
}

// School-list mode is detected by the "Lista:" caption. A customer document outside that mode
// needs a seller; if none is shown, SelVend asks, and a cancel aborts. Any active line without a
// single product blocks the save.
void TFrmImpXLS::BtnOrcClick() {
    if (!m_itemsOpen) return;
    const bool list = TitContato->text() == QLatin1String("Lista:");
    if (vTipo == QLatin1String("C") && !list && LblVendedor->text().trimmed().isEmpty() && !SelVend()) return;
    for (orders::AuxPed* l : m_engine.activeLines())
        // A line still naming several products names none: it is refused like a line without a product.
        if (l->NBOOK.isEmpty() || l->NBOOK == kDuplic) {
            core::showMessage(this, core::MsgIcon::Warning, kAtencaoXls,
                              QStringLiteral("A planilha possui itens que não constam no cadastro. Corrija antes de continuar"));
            return;
        }
    core::WidgetInteraction ui(this);
    orders::PendingOrderSaver saver(m_ctx, ui);
    if (list) {
        // The list is saved under vCF, with the name from LblContato and the header's TOTALNF; its
        // number becomes vNPED.
        PedGravado = saver.SaveSchoolList(m_engine, vCF, LblContato->text().trimmed(), m_engine.header().TOTALNF);
        vNPED = saver.listNumber;
    } else {
        orders::PendingOrderArgs args;
        args.op = vOp;
        // The line table is vNomeArq lowercased, or the default table for the operation when it is
        // empty.
        args.lineTable = vNomeArq.isEmpty() ? orders::PendingLineTable(vOp) : vNomeArq.toLower();
        args.travapr = true;
        args.obs = Memo->toPlainText();
        // Zeroed before the save and read back afterwards as the number of the saved document.
        saver.vNPED = 0;
        PedGravado = saver.SavePendingOrder(m_engine, args);
        vNPED = saver.vNPED;
    }
    if (!PedGravado) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoXls,
                          saver.lastMessage.isEmpty() ? QStringLiteral("Não foi possível gravar.") : saver.lastMessage);
        return;
    }
    // The saved number goes to the session, and m_closing lets accept() close without asking.
    m_ctx.session().vNPED = vNPED;
    m_itemsOpen = false;
    m_closing = true;
    accept();
}

void TFrmImpXLS::BtnImpClick() {
    core::showMessage(this, core::MsgIcon::Question, QStringLiteral("Layout - Arquivo para importação"),
                      QStringLiteral("Para importar um arquivo, efetuar os seguintes passos:\n\n"
                                     "- PLANILHA:\n"
                                     "1 - A planilha deve conter OBRIGATORIAMENTE os campos NBOOK ou ISBN, TITULO (sem acento) e QTDE.\n"
                                     "2 - Os campos NBOOK, ISBN e TITULO devem ser no formato texto, e o campo QTDE numérico.\n"
                                     "3 - Caso existam as colunas PRECO_CAPA e PRECO_VENDA, esses valores serão incluidos no orçamento.\n"
                                     "    Na falta destas colunas, serão utilizados os preços cadastrados.\n"
                                     "4 - Selecionar a tabela inteira e, na Caixa de Nome (canto superior esquerdo, embaixo do menu), nomeá-la "
                                     "como DADOS.\n\n"
                                     "- ARQUIVO TEXTO:\n"
                                     "1 - O arquivo deverá ter sido criado no Padrão Orvandel.\n\n"
                                     "Em caso de dúvida, ligar para nosso suporte"));
}

// Asks only while imported lines are open and the dialog is not already closing.
bool TFrmImpXLS::mayClose() {
    if (m_closing || !m_itemsOpen) return true;
    return core::askYesNo(this, kAtencaoXls, QStringLiteral("Deseja abandonar os dados e sair?"));
}

void TFrmImpXLS::closeEvent(QCloseEvent* e) {
    if (!mayClose()) {
        e->ignore();
        return;
    }
    // Set before the base handler, whose Qt implementation goes through reject(), so the question
    // is not asked twice.
    m_closing = true;
    QDialog::closeEvent(e);
}

void TFrmImpXLS::reject() {
    if (!mayClose()) return;
    m_closing = true;
    QDialog::reject();
}

}  // namespace zc::catalog
