/*
 * Dialog where the user builds the list of books for a seller's donation and then records it.
 * Books are found through the product search and entered with price, discount and quantity. They
 * are kept in m_lines with running totals in m_totals, which every add, change and removal updates
 * in step before showLines rebuilds the grid. record hands seller, customer, observations and
 * lines to DoacaoVendedor and, for notes, then tries an NF-e for each of the two orders written.
 * m_done marks a successful recording, after which closing asks nothing.
 */
#include "events/forms/FrmDoacaoCred.h"

#include "catalog/forms/FrmPesqTit.h"
#include "core/AppContext.h"
#include "invoicing/LaterInvoice.h"
#include "core/ProductSearch.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "events/SellerDonation.h"
#include "schools/forms/FrmAltLista.h"
#include "schools/forms/FrmDescLista.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::events {

namespace {
const QString kAtencao = QStringLiteral("Atenção!");
}

// m_nfe may be null; the notes button is then disabled and record refuses to issue notes.
TFrmDoacaoCred::TFrmDoacaoCred(core::AppContext& ctx, invoicing::TFrmNFE* nfe, QWidget* parent) : QDialog(parent), m_ctx(ctx), m_nfe(nfe) {
    setObjectName(QStringLiteral("FrmDoacaoCred"));
    setWindowTitle(QStringLiteral("Doação por Vendedor"));
    auto* v = new QVBoxLayout(this);
    auto* head = new QFormLayout;
    DBNped = new QLabel(QStringLiteral("GERAR"), this);
    DBNped->setObjectName(QStringLiteral("DBNped"));
    DBDtPed = new QLabel(this);
    DBDtPed->setObjectName(QStringLiteral("DBDtPed"));
    auto* top = new QHBoxLayout;
    top->addWidget(DBNped);
    top->addStretch();
    top->addWidget(DBDtPed);
    head->addRow(QStringLiteral("Pedido:"), top);
    EdtCF = new core::PartyLookup(ctx.db(), QStringLiteral("C"), this);
    EdtCF->setObjectName(QStringLiteral("EdtCF"));
    EdtCF->codeEdit()->setToolTip(QStringLiteral("Digite o código do Cliente"));
    EdtCF->searchButton()->setText(QStringLiteral("&C"));
    EdtCF->searchButton()->setToolTip(QStringLiteral("Selecione o Cliente"));
    head->addRow(QStringLiteral("Cliente:"), EdtCF);
    EdtVend = new core::SellerLookup(ctx.db(), this);
    EdtVend->setObjectName(QStringLiteral("EdtVend"));
    head->addRow(QStringLiteral("Vendedor:"), EdtVend);
    v->addLayout(head);

    auto* entry = new QGridLayout;
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    EdtCod = edit("EdtCod");
    EdtCod->setToolTip(QStringLiteral("Digite o código/ISBN e tecle ENTER ou utilize o scanner/leitora de código de barras"));
    EdtTit = edit("EdtTit");
    EdtAutor = edit("EdtAutor");
    EdtPrUnit = edit("EdtPrUnit");
    EdtDesc = edit("EdtDesc");
    EdtQtde = edit("EdtQtde");
    RBInicio = new QRadioButton(QStringLiteral("Início"), this);
    RBInicio->setObjectName(QStringLiteral("RBInicio"));
    RBChave = new QRadioButton(QStringLiteral("Palavra(s) chave(s)"), this);
    RBChave->setObjectName(QStringLiteral("RBChave"));
    BtnPesqtit = new QPushButton(QStringLiteral("..."), this);
    BtnPesqtit->setObjectName(QStringLiteral("BtnPesqtit"));
    BtnInc = new QPushButton(QStringLiteral("&Incluir"), this);
    BtnInc->setObjectName(QStringLiteral("BtnInc"));
    // Captions for columns 0 to 6. The empty one sits over the search-mode column, and the add
    // button in column 7 has none.
    const char* captions[] = {"Código/ISBN", "Título", "Autor", "", "Pr Unitário", "Desc%", "Qtde"};
    for (int i = 0; i < 7; ++i) entry->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), 0, i);
    entry->addWidget(EdtCod, 1, 0);
    entry->addWidget(EdtTit, 1, 1);
    entry->addWidget(EdtAutor, 1, 2);
    auto* mode = new QHBoxLayout;
    mode->addWidget(RBInicio);
    mode->addWidget(RBChave);
    mode->addWidget(BtnPesqtit);
    entry->addLayout(mode, 1, 3);
    entry->addWidget(EdtPrUnit, 1, 4);
    entry->addWidget(EdtDesc, 1, 5);
    entry->addWidget(EdtQtde, 1, 6);
    entry->addWidget(BtnInc, 1, 7);
    v->addLayout(entry);

    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSearchVisible(false);
    Grid->setColumns({report::col(QStringLiteral("nbook"), QStringLiteral("Código"), 60), report::col(QStringLiteral("shortn"), QStringLiteral("Ed"), 60),
                      report::col(QStringLiteral("titulo"), QStringLiteral("Título")),
                      report::col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 50).integer(),
                      report::col(QStringLiteral("prlista"), QStringLiteral("Pr Lista"), 80).money(),
                      report::col(QStringLiteral("descto"), QStringLiteral("Desc"), 60).number(2),
                      report::col(QStringLiteral("valor"), QStringLiteral("Valor"), 80).money()});
    v->addWidget(Grid, 1);
    auto* totals = new QHBoxLayout;
    TLiq = new QLabel(this);
    TLiq->setObjectName(QStringLiteral("TLiq"));
    TQtde = new QLabel(this);
    TQtde->setObjectName(QStringLiteral("TQtde"));
    totals->addWidget(new QLabel(QStringLiteral("Qtde:"), this));
    totals->addWidget(TQtde);
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Total:"), this));
    totals->addWidget(TLiq);
    v->addLayout(totals);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setToolTip(QStringLiteral("Digite as Observações: Prazo de Entrega, Validade, Forma de Pagto etc."));
    Memo1->setMaximumHeight(70);
    v->addWidget(Memo1);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        // No button becomes the dialog default, so Enter in a field is left to eventFilter instead
        // of pressing a button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    BtnConfirmar = button("BtnConfirmar", QStringLiteral("&Notas"), QStringLiteral("Emite Notas Fiscais Eletrônicas"));
    BtnImp = button("BtnImp", QStringLiteral("&Pedidos"), QStringLiteral("Grava e Imprime como Pedidos"));
    BtnAlt = button("BtnAlt", QStringLiteral("&Alterar"), QString());
    BtnExc = button("BtnExc", QStringLiteral("E&xcluir"), QString());
    BtnDesc = button("BtnDesc", QStringLiteral("&Desconto"), QStringLiteral("Desconto geral"));
    BtnSair = button("BtnSair", QStringLiteral("&Sair"), QString());
    v->addLayout(buttons);
    BtnConfirmar->setEnabled(m_nfe != nullptr);

    connect(BtnPesqtit, &QPushButton::clicked, this, [this] { BtnPesqtitClick(); });
    connect(BtnInc, &QPushButton::clicked, this, [this] { BtnIncClick(); });
    connect(BtnAlt, &QPushButton::clicked, this, [this] { BtnAltClick(); });
    connect(Grid, &core::QueryGrid::activated, this, [this] { BtnAltClick(); });
    connect(BtnExc, &QPushButton::clicked, this, [this] { BtnExcClick(); });
    connect(BtnDesc, &QPushButton::clicked, this, [this] { BtnDescClick(); });
    connect(BtnImp, &QPushButton::clicked, this, [this] { BtnImpClick(); });
    connect(BtnConfirmar, &QPushButton::clicked, this, [this] { BtnConfirmarClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // The filter receives the key presses of these six fields.
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor, EdtPrUnit, EdtDesc, EdtQtde}) e->installEventFilter(this);
    clearEntry();
    showLines();
    resize(860, 560);
}

void TFrmDoacaoCred::showEvent(QShowEvent* e) {
    // Refreshed from the application clock each time the dialog is shown, with two-digit day,
    // month and year.
    DBDtPed->setText(m_ctx.clock().pegaData().toString(QStringLiteral("dd/MM/yy")));
    QDialog::showEvent(e);
}

bool TFrmDoacaoCred::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter in code, title or author runs the search, and in price, discount or quantity it
        // adds the line. Returning true swallows the key so the dialog does not act on it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == EdtCod || o == EdtTit || o == EdtAutor) BtnPesqtitClick();
            else BtnIncClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFrmDoacaoCred::clearEntry() {
    // Drops the product read last, so the next add reads it again from the typed code. The
    // defaults are quantity 1, discount 0 and price 0.00.
    m_product.reset();
    EdtCod->clear();
    EdtTit->clear();
    EdtAutor->clear();
    EdtQtde->setText(QStringLiteral("1"));
    EdtDesc->setText(QStringLiteral("0"));
    EdtPrUnit->setText(QStringLiteral("0.00"));
    RBInicio->setChecked(true);
    EdtCod->setFocus();
}

void TFrmDoacaoCred::BtnPesqtitClick() {
    core::WidgetInteraction ui(this);
    core::ProductSearchRequest req;
    req.code = EdtCod->text().trimmed().toUpper();
    req.author = EdtAutor->text().trimmed().toUpper();
    req.title = EdtTit->text().trimmed().toUpper();
    req.titleWords = RBChave->isChecked();
    // The terms are trimmed and upper-cased. With no match, or a search that did not open, focus
    // goes back to the code.
    const core::ProductSearchResult r = core::SearchProducts(m_ctx, ui, req);
    if (!r.opened || r.rows.isEmpty()) {
        EdtCod->setFocus();
        return;
    }
    QString nbook;
    // A single match is taken directly. Several open the picker, and cancelling it or having no
    // current row leaves the entry unchanged.
    if (r.rows.size() == 1) {
        nbook = r.rows.first().nbook;
    } else {
        catalog::TfrmPesqTit pesq(m_ctx, r.rows, this);
        if (pesq.exec() != QDialog::Accepted || pesq.currentIndex() < 0) return;
        nbook = pesq.rows().at(pesq.currentIndex()).nbook;
    }
    // The product is read again by its code for the list data; if none is found, the fields stay
    // as typed.
    m_product = schools::ReadListProduct(m_ctx.db(), nbook);
    if (!m_product) return;
    EdtCod->setText(m_product->nbook);
    EdtAutor->setText(m_product->author);
    EdtTit->setText(m_product->title);
    EdtDesc->setText(QStringLiteral("0"));
    // The unit price starts at the product's sell price, the highest BtnIncClick accepts.
    EdtPrUnit->setText(m_product->sellpr.toString(2));
    EdtQtde->setFocus();
    EdtQtde->selectAll();
}

void TFrmDoacaoCred::BtnIncClick() {
    const Money prunit = schools::MoneyOfText(EdtPrUnit->text());
    // With no code, no title or a zero price nothing happens, and no message is shown.
    if (EdtCod->text().trimmed().isEmpty() || EdtTit->text().trimmed().isEmpty() || prunit == Money()) return;
    // If the code was edited after the search, the product is read for the new code; an unknown
    // code stops silently.
    if (!m_product || m_product->nbook != EdtCod->text().trimmed()) {
        m_product = schools::ReadListProduct(m_ctx.db(), EdtCod->text().trimmed());
        if (!m_product) return;
    }
    bool ok = false;
    const int qtde = EdtQtde->text().trimmed().toInt(&ok);
    // A quantity that is not a whole number, or is zero, sends focus back to the quantity field;
    // negative numbers pass this check.
    if (!ok || qtde == 0) {
        EdtQtde->setFocus();
        return;
    }
    // Above 9999 the user must confirm. No is preselected, so a stray Enter declines.
    if (qtde > 9999) {
        core::MsgButtons b;
        b.preselected = core::MsgButton::No;
        if (core::ask(this, kAtencao, QStringLiteral("Quantidade acima de 9.999. Confirma a operação?"), b) != core::MsgButton::Yes) return;
    }
    // The price is checked against the product's sell price: 50.00 against a sell price of 45.00
    // is refused with a warning.
    if (prunit > m_product->sellpr) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("O Preço Unitário não pode ser maior que o Preço de Lista"));
        EdtPrUnit->setFocus();
        return;
    }
    // The discount percentage is parsed with the same text reader as the price and passed on as a
    // double.
    const double desc = schools::MoneyOfText(EdtDesc->text()).toDouble();
    const schools::ListLine l = schools::NewLine(m_ctx, *m_product, qtde, desc, prunit);
    m_lines << l;
    // The line stored and the line added to the totals are the same, so m_totals keeps matching
    // m_lines.
    m_totals.add(l);
    showLines();
    // After the rebuild the new line is the last row, and it is selected.
    Grid->setCurrentRow(int(m_lines.size()) - 1);
    clearEntry();
}

void TFrmDoacaoCred::BtnAltClick() {
    const int i = Grid->currentRow();
    if (i < 0 || i >= m_lines.size()) return;
    const schools::ListLine old = m_lines.at(i);
    schools::TFrmAltLista dlg(m_ctx, old, this);
    dlg.setWindowTitle(QStringLiteral("Alteração"));
    if (dlg.exec() != QDialog::Accepted) return;
    // The old line leaves the totals with weight -1 before the changed one goes in, so the totals
    // stay equal to the sum of the lines.
    m_totals.add(old, -1);
    m_lines[i] = dlg.line();
    m_totals.add(m_lines.at(i));
    showLines();
    Grid->setCurrentRow(i);
}

void TFrmDoacaoCred::BtnExcClick() {
    const int i = Grid->currentRow();
    if (i < 0 || i >= m_lines.size()) return;
    if (!core::askYesNo(this, kAtencao, QStringLiteral("Excluir este registro?"))) return;
    // Subtracted before removal, while the line can still be read at i.
    m_totals.add(m_lines.at(i), -1);
    m_lines.removeAt(i);
    showLines();
}

void TFrmDoacaoCred::BtnDescClick() {
    // A general discount needs a non-zero list-price total.
    if (m_totals.TotalPrCapa == Money()) return;
    schools::TFrmDescLista dlg(m_lines, m_totals.TotalPrCapa, m_totals.Total, this);
    if (dlg.exec() != QDialog::Accepted) return;
    // Only the total returned by the dialog is stored; the grid is rebuilt to show it.
    m_totals.Total = dlg.vTotalProd();
    showLines();
}

void TFrmDoacaoCred::record(bool notas) {
    // An empty list, or notes asked for with no NF-e form, ends here without a message.
    if (m_lines.isEmpty() || (notas && !m_nfe)) return;
    SellerDonation d;
    d.vendedor = EdtVend->code();
    d.cliente = EdtCF->code();
    d.obs = Memo1->toPlainText();
    d.lines = m_lines;
    core::WidgetInteraction ui(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SellerDonationResult r;
    // DoacaoVendedor shows its own refusals through ui; only a throw is reported here, as nothing
    // written.
    try {
        r = DoacaoVendedor(m_ctx, ui, d);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Critical, kAtencao,
                          QStringLiteral("Não foi possível gravar a doação; nada foi alterado.\n") + QString::fromUtf8(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    if (!r.ok) {
        // After a refusal with a missing seller or customer code, focus goes to the seller code.
        if (d.vendedor.isEmpty() || d.cliente.isEmpty()) EdtVend->codeEdit()->setFocus();
        return;
    }
    // Set as soon as the orders are written, so closing later asks nothing even if the notes below
    // fail.
    m_done = true;
    if (notas) {
        // Each order is invoiced whole or left as recorded, without a note.
        QStringList falhas;
        // The CFOP and nature of each order match those its save used: 1904 with no nature for the
        // return, 5910 with "DOAÇÃO" for the gift.
        const std::pair<int, invoicing::BatchNoteFacts> pedidos[] = {
            {r.devolucao, {QStringLiteral("1904"), QString()}},
            {r.doacao, {QStringLiteral("5910"), QStringLiteral("DOAÇÃO")}}};
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Each order is tried on its own. A throw, or any outcome other than Emitted, adds a line
        // with the order number and the collected messages, and the next order is still tried.
        for (const auto& [nped, fatos] : pedidos) {
            QStringList linhas;
            invoicing::BatchOutcome o = invoicing::BatchOutcome::NotGenerated;
            try {
                o = invoicing::EmiteLote(m_ctx, *m_nfe, nped, [&linhas](const QString& l) { linhas << l; }, QStringLiteral("NE"), fatos);
            } catch (const std::exception& e) {
                linhas << QString::fromUtf8(e.what());
            }
            if (o != invoicing::BatchOutcome::Emitted)
                falhas << QStringLiteral("Pedido ") + QString::number(nped) + QStringLiteral(" sem NF-e: ") + linhas.join(QStringLiteral(" "));
        }
        // The session's order number is cleared after the batch, as it is after the save.
        m_ctx.session().vNPED = 0;
        QApplication::restoreOverrideCursor();
        // A partial failure is only a warning; the dialog still accepts because both orders are
        // already recorded.
        if (!falhas.isEmpty())
            core::showMessage(this, core::MsgIcon::Warning, kAtencao,
                              QStringLiteral("Os pedidos foram gravados, mas nem todas as notas foram emitidas.\n") + falhas.join(QStringLiteral("\n")));
    }
    accept();
}

void TFrmDoacaoCred::reject() {
    // Asks only when lines were entered and not yet recorded. Answering no keeps the dialog open.
    if (!m_done && m_totals.itens > 0 && !core::askYesNo(this, QStringLiteral("Atenção !!!"), QStringLiteral("Deseja abandonar a operação e sair?")))
        return;
    QDialog::reject();
}

void TFrmDoacaoCred::showLines() {
    report::RowSet rows({QStringLiteral("nbook"), QStringLiteral("shortn"), QStringLiteral("titulo"), QStringLiteral("qtde"),
                         QStringLiteral("prlista"), QStringLiteral("descto"), QStringLiteral("valor")});
    for (const schools::ListLine& l : m_lines)
        rows.addRow(QVector<QVariant>{l.NBOOK, l.SHORTN, l.TITULO, l.QTDE, QVariant::fromValue(l.PRLISTA), l.DESCTO(),
                                      QVariant::fromValue(l.VALOR())});
    Grid->setRows(rows);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Shown in Brazilian format, so 1234.5 appears as 1.234,50.
    TLiq->setText(br.toString(m_totals.Total.toDouble(), 'f', 2));
    TQtde->setText(br.toString(m_totals.itens));
}

}  // namespace zc::events
