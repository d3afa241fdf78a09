/*
 * Shows a stored order or invoice, taken whole from a StoredDocumentView, in a read-only dialog:
 * the header, an item grid, the fiscal totals and a memo. Three actions work from the same view
 * data. Printing picks one of two order layouts from a company setting and the operation, the
 * spreadsheet action writes an xlsx through parties::WriteSheet, and email fills a TFrmEmail. The
 * file picker and the mail account are function members, so a caller can replace or leave them
 * unset.
 */
#include "orders/forms/FrmVisPed.h"

#include "core/AppContext.h"
#include "core/OperationCodes.h"
#include "core/PartyLookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "orders/forms/FrmEmail.h"
#include "orders/reports/FrmRPed.h"
#include "orders/reports/FrmRPed2.h"
#include "parties/SheetExport.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::orders {

namespace {

// Puts the caption label at (row, col) and a mouse-selectable value label at col + 1, then returns
// the value label for filling.
QLabel* value(QWidget* parent, QGridLayout* g, int row, int col, const QString& caption, const char* name)
{
    g->addWidget(new QLabel(caption, parent), row, col);
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    g->addWidget(l, row, col + 1);
    return l;
}

// The view's lines as the order layouts and the e-mail body take them.
std::vector<AuxPed> auxLines(const report::RowSet& rows)
{
    std::vector<AuxPed> out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        AuxPed a;
        a.NBOOK = rows.value(r, QStringLiteral("NBOOK")).toString();
        a.ISBN = rows.value(r, QStringLiteral("ISBN")).toString();
        a.TITULO = rows.value(r, QStringLiteral("TITULO")).toString();
        a.SHORTN = rows.value(r, QStringLiteral("SHORTN")).toString();
        a.QTDE = rows.value(r, QStringLiteral("QTDE")).toInt();
        a.PRLISTA = Money::fromVariant(rows.value(r, QStringLiteral("PRLISTA")));
        a.PRUNIT = Money::fromVariant(rows.value(r, QStringLiteral("PRUNIT")));
        a.DESCONTO = rows.value(r, QStringLiteral("DESCONTO")).toDouble();
        a.VALOR = Money::fromVariant(rows.value(r, QStringLiteral("VALOR")));
        a.ST = QStringLiteral("A");
        out.push_back(a);
    }
    return out;
}

}  // namespace

TFrmVisPed::TFrmVisPed(core::AppContext& ctx, StoredDocumentView view, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_view(std::move(view))
{
    setObjectName(QStringLiteral("FrmVisPed"));
    setWindowTitle(QStringLiteral("Visualização de NF/Pedido"));
    resize(742, 552);
    auto* root = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    root->addLayout(head);
    LblCliente = value(this, head, 0, 0, QStringLiteral("Nome:"), "LblCliente");
    LblEndereco = value(this, head, 1, 0, QStringLiteral("Endereço:"), "LblEndereco");
    LblContato = value(this, head, 2, 0, QStringLiteral("Contato:"), "LblContato");
    LblCGC = value(this, head, 3, 0, QStringLiteral("CNPJ/CPF:"), "LblCGC");
    // Both the delivery caption and the delivery text come from the view.
    TitEntrega = new QLabel(m_view.entregaTitulo, this);
    LblEntrega = new QLabel(m_view.entrega, this);
    head->addWidget(TitEntrega, 4, 0);
    head->addWidget(LblEntrega, 4, 1);
    lblOP = new QLabel(m_view.opName, this);
    head->addWidget(lblOP, 0, 2, 1, 2);
    LblNPed = value(this, head, 1, 2, QStringLiteral("Nº:"), "LblNPed");
    lblData = new QLabel(m_view.dtped.toString(QStringLiteral("dd/MM/yyyy")), this);
    LblHora = new QLabel(m_view.hora, this);
    head->addWidget(lblData, 2, 3);
    head->addWidget(LblHora, 3, 3);
    LblCliente->setText(m_view.cliente);
    LblEndereco->setText(m_view.endereco);
    LblContato->setText(m_view.contato);
    LblCGC->setText(m_view.cgc);
    LblNPed->setText(QString::number(m_view.nped));

    DBGrid1 = new core::QueryGrid(this);
    DBGrid1->setSearchVisible(false);
    // The Desc% column uses the money format, so percentages show with two decimals.
    DBGrid1->setColumns({report::col(QStringLiteral("NBOOK"), QStringLiteral("Código"), 47),
                         report::col(QStringLiteral("SHORTN"), QStringLiteral("Editora"), 48),
                         report::col(QStringLiteral("TITULO"), QStringLiteral("Descrição"), 402),
                         report::col(QStringLiteral("QTDE"), QStringLiteral("Qtde"), 40).integer(),
                         report::col(QStringLiteral("PRLISTA"), QStringLiteral("Preço"), 57).money(),
                         report::col(QStringLiteral("DESCONTO"), QStringLiteral("Desc%"), 36).money(),
                         report::col(QStringLiteral("VALOR"), QStringLiteral("Valor"), 68).money()});
    DBGrid1->setRows(m_view.items);
    root->addWidget(DBGrid1, 1);

    auto* note = new QGridLayout;
    root->addLayout(note);
    LblNF = value(this, note, 0, 0, QStringLiteral("NF:"), "LblNF");
    LblSerie = value(this, note, 0, 2, QStringLiteral("Série:"), "LblSerie");
    LblTpnf = value(this, note, 0, 4, QStringLiteral("Tipo:"), "LblTpnf");
    LblEmissao = value(this, note, 0, 6, QStringLiteral("Emissão:"), "LblEmissao");
    LblNatOp = value(this, note, 1, 0, QStringLiteral("Nat Op:"), "LblNatOp");
    LblStatusNF = new QLabel(m_view.statusNF, this);
    note->addWidget(LblStatusNF, 1, 2, 1, 3);
    TBaseICMS = value(this, note, 2, 0, QStringLiteral("Base ICMS:"), "TBaseICMS");
    TICMS = value(this, note, 2, 2, QStringLiteral("Vl ICMS:"), "TICMS");
    TBaseST = value(this, note, 2, 4, QStringLiteral("Base ST:"), "TBaseST");
    TST = value(this, note, 2, 6, QStringLiteral("Vl ST:"), "TST");
    TQtde = value(this, note, 3, 0, QStringLiteral("Qtde:"), "TQtde");
    TProd = value(this, note, 3, 2, QStringLiteral("Total Prod:"), "TProd");
    TFrete = value(this, note, 3, 4, QStringLiteral("Vl Frete:"), "TFrete");
    TSeg = value(this, note, 3, 6, QStringLiteral("Seguro:"), "TSeg");
    TDesconto = value(this, note, 4, 0, QStringLiteral("Desc:"), "TDesconto");
    TOutros = value(this, note, 4, 2, QStringLiteral("Outras:"), "TOutros");
    TIPI = value(this, note, 4, 4, QStringLiteral("IPI:"), "TIPI");
    TNF = value(this, note, 4, 6, QStringLiteral("Total Nota:"), "TNF");
    TitDtdocto = new QLabel(QStringLiteral("Data Docto:"), this);
    Lbldtdocto = new QLabel(m_view.dtDocto, this);
    note->addWidget(TitDtdocto, 5, 0);
    note->addWidget(Lbldtdocto, 5, 1);
    // The document date row appears only when the view has a date.
    TitDtdocto->setVisible(!m_view.dtDocto.isEmpty());
    Lbldtdocto->setVisible(!m_view.dtDocto.isEmpty());
    // NF, series and type are filled when there is a number or a type; an NF of 0 shows blank.
    if (m_view.nf > 0 || !m_view.tpnf.isEmpty()) {
        LblNF->setText(m_view.nf > 0 ? QString::number(m_view.nf) : QString());
        LblSerie->setText(m_view.serie);
        LblTpnf->setText(m_view.tpnf);
    }
    LblNatOp->setText(m_view.natop);
    LblEmissao->setText(m_view.emissao);
    TBaseICMS->setText(MoneyText(m_view.baseIcms));
    TICMS->setText(MoneyText(m_view.icms));
    TBaseST->setText(MoneyText(m_view.baseIcmsSt));
    TST->setText(MoneyText(m_view.icmsSt));
    TQtde->setText(QString::number(m_view.qtde));
    TProd->setText(MoneyText(m_view.bruto));
    TFrete->setText(MoneyText(m_view.frete));
    // The discount is derived as gross minus net; a gross of 100 and a net of 90 shows 10.
    TDesconto->setText(MoneyText(m_view.bruto - m_view.liq));
    // Outras includes freight, so freight counts in both Vl Frete and Outras.
    TOutros->setText(MoneyText(m_view.outros + m_view.frete));
    TIPI->setText(MoneyText(m_view.ipi));
    TNF->setText(MoneyText(m_view.totalNF()));

    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    Memo->setPlainText(m_view.memo.join(QLatin1Char('\n')));
    Memo->setMaximumHeight(110);
    root->addWidget(Memo);

    BtnImp = new QPushButton(QStringLiteral("Imprimi&r"), this);
    BtnEmail = new QPushButton(QStringLiteral("&Email"), this);
    BtnPlanilha = new QPushButton(QStringLiteral("&Planilha"), this);
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    for (QPushButton* b : {BtnImp, BtnEmail, BtnPlanilha, BtnSair}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    root->addLayout(bottom);
    connect(BtnImp, &QPushButton::clicked, this, &TFrmVisPed::BtnImpClick);
    connect(BtnEmail, &QPushButton::clicked, this, &TFrmVisPed::BtnEmailClick);
    connect(BtnPlanilha, &QPushButton::clicked, this, &TFrmVisPed::BtnPlanilhaClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::accept);
    // The default picker asks for an .xlsx path; an empty result cancels the export.
    askSheetFile = [](QWidget* p) {
        return QFileDialog::getSaveFileName(p, QString(), QString(), QStringLiteral("excel (*.xlsx)"));
    };
}

void TFrmVisPed::BtnImpClick()
{
    // The reprint note goes into the on-screen memo itself, so each click adds another note, and
    // the email body picks them up as well.
    Memo->appendPlainText(QString());
    Memo->appendPlainText(QStringLiteral("OBS: reimpresso por ") + m_ctx.session().vUsuario + QStringLiteral(" em ") +
                          m_ctx.clock().pegaData().toString(QStringLiteral("dd/MM/yyyy")));
    OrderReportData d;
    d.titulo = m_view.opName + QStringLiteral(" Nº: ") + QString::number(m_view.nped);
    // The NF text is built from parts; with NF 0 and a series, it starts directly with " Série:".
    d.nf = m_view.nf > 0 ? QStringLiteral("N.Fiscal: ") + QString::number(m_view.nf) : QString();
    if (!m_view.serie.trimmed().isEmpty()) d.nf += QStringLiteral(" Série: ") + m_view.serie;
    d.dtEmissao = m_view.dtped;
    // Contact details come from the party register; if the party is missing, these report fields
    // stay empty.
    if (const auto p = core::OpenPartyByCode(m_ctx.db(), m_view.tipo, m_view.cliforn)) {
        d.codigo = p->codigo;
        d.nome = p->nome;
        d.contato = p->contato;
        d.tel = p->tel;
        d.fax = p->fax;
        d.cgc = p->cgc;
    }
    d.endereco = m_view.endereco;
    d.entrega = m_view.entrega;
    d.tbruto = m_view.bruto;
    // Freight is folded into the other charges, as on screen.
    d.toutros = m_view.outros + m_view.frete;
    d.tnf = m_view.totalNF();
    d.memo = Memo->toPlainText().split(QLatin1Char('\n'));
    OrderReportService service(m_ctx);
    d.lines = service.lines(auxLines(m_view.items));
    // The list-price layout unless the company prints net prices on sales and quotes.
    const QString vlnf = m_ctx.db()
                             .scalar(QStringLiteral("SELECT vlnf FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), m_ctx.session().vFilial}})
                             .toString()
                             .trimmed();
    // The full layout is used when vlnf is "L", or when the operation is neither Venda nor
    // Orçamento. A Venda with any other vlnf gets TFrmRPed2 with the gross total cleared.
    const bool full = vlnf == QLatin1String("L") || (m_view.opName != QLatin1String("Venda") && m_view.opName != QStringLiteral("Orçamento"));
    if (full) {
        TFrmRPed rel(m_ctx);
        rel.setOrder(d);
        rel.preview(this);
    } else {
        d.tbruto = Money();
        TFrmRPed2 rel(m_ctx);
        rel.setOrder(d);
        rel.preview(this);
    }
}

void TFrmVisPed::BtnPlanilhaClick()
{
    // A missing hook or a cancelled picker writes nothing.
    const QString path = askSheetFile ? askSheetFile(this) : QString();
    if (path.isEmpty()) return;
    parties::SheetContent s;
    s.defaultColumnWidth = 12;
    // cell writes text and num writes a number, so quantities and prices stay numeric in the
    // sheet.
    const auto cell = [&s](int r, int c, const QString& t) { s.cells.push_back({r, c, t, std::nullopt}); };
    const auto num = [&s](int r, int c, double v) { s.cells.push_back({r, c, QString(), v}); };
    cell(1, 2, m_view.opName + QLatin1Char(':'));
    cell(1, 3, QString::number(m_view.nped) + QStringLiteral("    Data: ") + m_view.dtped.toString(QStringLiteral("dd/MM/yyyy")));
    cell(2, 2, QStringLiteral("Nome:"));
    cell(2, 3, m_view.cliente);
    cell(3, 2, QStringLiteral("Endereço:"));
    cell(3, 3, m_view.endereco);
    cell(4, 2, QStringLiteral("Contato:"));
    cell(4, 3, m_view.contato);
    cell(5, 2, QStringLiteral("Entrega:"));
    cell(5, 3, m_view.entrega);
    const char* titles[] = {"CÓDIGO", "ISBN", "DESCRIÇÃO", "QTDE", "PREÇO", "DESC%", "VALOR"};
    for (int c = 0; c < 7; ++c) cell(7, c + 1, QString::fromUtf8(titles[c]));
    // The header rows 1 to 7 are bold, and the code and ISBN columns are marked as text columns.
    for (int r = 1; r <= 7; ++r) s.boldRows.insert(r);
    s.textColumns = {1, 2};
    int row = 8;
    const report::RowSet& it = m_view.items;
    // Items start at row 8 and the total row follows them; 3 items fill rows 8 to 10, and the
    // total goes on row 11.
    for (int r = 0; r < it.rowCount(); ++r, ++row) {
        cell(row, 1, it.value(r, QStringLiteral("NBOOK")).toString());
        cell(row, 2, it.value(r, QStringLiteral("ISBN")).toString());
        cell(row, 3, it.value(r, QStringLiteral("TITULO")).toString());
        num(row, 4, it.value(r, QStringLiteral("QTDE")).toInt());
        num(row, 5, it.value(r, QStringLiteral("PRLISTA")).toDouble());
        num(row, 6, it.value(r, QStringLiteral("DESCONTO")).toDouble());
        num(row, 7, it.value(r, QStringLiteral("VALOR")).toDouble());
    }
    cell(row, 1, QStringLiteral("Total"));
    num(row, 4, m_view.qtde);
    num(row, 7, m_view.totalNF().toDouble());
    s.boldRows.insert(row);
    QString error;
    bool ok = false;
    {
        // The wait cursor is restored before any message box shows.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ok = parties::WriteSheet(s, path, &error);
        QApplication::restoreOverrideCursor();
    }
    if (!ok) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo.\r") + error);
        return;
    }
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Arquivo gerado com sucesso."));
}

void TFrmVisPed::BtnEmailClick()
{
    // With no mailAccount hook set, the email action only warns.
    if (!mailAccount) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Envio de e-mail não configurado"));
        return;
    }
    net::MailAccount account;
    try {
        // A failure while getting the account is shown, and no email dialog opens.
        account = mailAccount();
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QString::fromUtf8(e.what()));
        return;
    }
    TFrmEmail dlg(account, this);
    const QString name = core::OperationTypeName(m_ctx.db(), m_view.op);
    const QString date = m_view.dtped.toString(QStringLiteral("dd/MM/yyyy"));
    // A document with an NF is described by its NF number; otherwise by its order number.
    if (m_view.nf > 0) {
        dlg.LblOp->setText(QStringLiteral("NFiscal:"));
        dlg.LblDescricao->setText(QString::number(m_view.nf) + QStringLiteral(" - ") + date + QStringLiteral(" - ") + name);
    } else {
        dlg.LblOp->setText(QStringLiteral("Pedido:"));
        dlg.LblDescricao->setText(QString::number(m_view.nped) + QStringLiteral(" - ") + date + QStringLiteral(" - ") + name);
    }
    dlg.vNPed = m_view.nped;
    dlg.EdAssunto->setText(m_view.opName + QStringLiteral(" Nº: ") + QString::number(m_view.nped));
    // The NF-e email address is preferred; the general email is the fallback.
    if (const auto p = core::OpenPartyByCode(m_ctx.db(), m_view.tipo, m_view.cliforn))
        dlg.Emailto->setText(!p->emailnfe.trimmed().isEmpty() ? p->emailnfe.trimmed() : p->email.trimmed());
    dlg.MemoEmail->setPlainText(Memo->toPlainText());
    AuxCtr h;
    h.NPED = m_view.nped;
    h.OP = m_view.op;
    h.DTPED = m_view.dtped;
    h.CLIFORN = m_view.cliforn;
    h.TIPO = m_view.tipo;
    // The header value is the same total shown as Total Nota.
    h.VLPED = m_view.totalNF();
    dlg.Corpo_Pedido(auxLines(m_view.items), h);
    dlg.exec();
}

}  // namespace zc::orders
