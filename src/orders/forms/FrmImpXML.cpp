/*
 * Reviews the items of an imported NF-e before the import goes on. In a return (m_devolucao), each
 * item must match an earlier exame; in an entry, it is tied to an earlier order or invoice and,
 * when conferring, counted against the goods. The dialog edits the caller's AuxPed vector in
 * place. Every action that changes it (search, register, divide, substitute, confer, sort) ends in
 * refresh, which redraws the grid from the vector and shows the current line through InfItem.
 * BtnImpClick checks every line and accepts only when none blocks the import; any other way out
 * asks before the data is abandoned.
 */
#include "orders/forms/FrmImpXML.h"

#include "core/AppContext.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "fiscal/xml/NFe.h"
#include "invoicing/ImportXml.h"
#include "orders/SaveValues.h"
#include "orders/forms/FrmDivPct.h"
#include "orders/forms/FrmPesqXML.h"
#include "orders/forms/FrmSubstLv.h"
#include "purchasing/XmlConference.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace zc::orders {

namespace {

const QString kImpXmlCaption = QStringLiteral("Atenção!");

// Numbers and money use the Brazilian format: 1234.5 with 2 decimals shows as 1.234,50.
QString BrNumber(double v, int decimals) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', decimals); }
QString BrMoney(Money m) { return BrNumber(m.toDouble(), 2); }

// Decides whether an entry line is described against an order ("pedido") or an earlier invoice
// ("NF anterior"). It also decides whether a line with no earlier link blocks the import.
bool IsPurchaseOp(const QString& op) { return CodeIn(op, "56AB"); }

}  // namespace

TFrmImpXML::TFrmImpXML(core::AppContext& ctx, invoicing::XmlItemImport& import, std::vector<AuxPed>& lines,
                       const fiscal::xml::TNFe& nota, bool devolucao, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_import(import), m_lines(lines), m_nota(nota), m_devolucao(devolucao) {
    setObjectName(devolucao ? QStringLiteral("FrmImpXMLDev") : QStringLiteral("FrmImpXML"));
    setWindowTitle(QStringLiteral("Importação de NFe utilizando XML"));
    LblOperacao = new QLabel(this);
    QFont bold = LblOperacao->font();
    bold.setBold(true);
    LblOperacao->setFont(bold);
    LblCliente = new QLabel(this);
    LblEndereco = new QLabel(this);
    LblContato = new QLabel(this);
    LblCGC = new QLabel(this);
    LblNF = new QLabel(this);
    LblValorNF = new QLabel(this);
    // Columns 7 and 8 hold the conferred count (NREG) and its check mark, and showEvent hides them
    // when not conferring. Cells can't be edited: lines change only through the buttons.
    Grid = new QTableWidget(0, 9, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("NBOOK"), QStringLiteral("ISBN/Código"), QStringLiteral("TITULO"),
                                     QStringLiteral("QTDE"), QStringLiteral("PRLISTA"), QStringLiteral("DESCONTO"),
                                     QStringLiteral("VALOR"), QStringLiteral("Qt Conf"), QStringLiteral("Conf")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setToolTip(QStringLiteral("Clique 2 vezes para CADASTRAR o item selecionado, caso ele não conste no  cadastro de produtos."));
    LblInfAd = new QLabel(this);
    LblDescricao = new QLabel(this);
    Legenda = new QLabel(this);
    Legenda->setObjectName(QStringLiteral("Legenda"));
    BtnCadastrar = new QPushButton(QStringLiteral("&Cadastrar"), this);
    BtnImportar = new QPushButton(QStringLiteral("&Importar"), this);
    BtnSair = new QPushButton(QStringLiteral("Sair"), this);
    BtnDividir = new QPushButton(QStringLiteral("&Dividir"), this);
    BtnPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), this);
    BtnSubstituir = new QPushButton(QStringLiteral("&Substituir"), this);
    for (QPushButton* b : {BtnCadastrar, BtnImportar, BtnSair, BtnDividir, BtnPesquisar, BtnSubstituir}) b->setAutoDefault(false);
    BtnSubstituir->setEnabled(false);

    PainelConf = new QGroupBox(QStringLiteral("Conferência"), this);
    PainelConf->setObjectName(QStringLiteral("PainelConf"));
    EdtCod = new QLineEdit(PainelConf);
    EdtCod->setObjectName(QStringLiteral("EdtCod"));
    EdtTit = new QLineEdit(PainelConf);
    EdtTit->setObjectName(QStringLiteral("EdtTit"));
    EdtAutor = new QLineEdit(PainelConf);
    EdtAutor->setObjectName(QStringLiteral("EdtAutor"));
    EdtQtde = new QSpinBox(PainelConf);
    EdtQtde->setObjectName(QStringLiteral("EdtQtde"));
    EdtQtde->setRange(1, 999999);
    EdtQtde->setValue(1);
    // The filter lets Enter in the quantity box include the item; see eventFilter.
    EdtQtde->installEventFilter(this);
    BtnPesqConf = new QPushButton(QStringLiteral("Pesquisar"), PainelConf);
    BtnIncluir = new QPushButton(QStringLiteral("&Incluir"), PainelConf);
    for (QPushButton* b : {BtnPesqConf, BtnIncluir}) b->setAutoDefault(false);
    {
        auto* conf = new QGridLayout(PainelConf);
        conf->addWidget(new QLabel(QStringLiteral("Código"), PainelConf), 0, 0);
        conf->addWidget(EdtCod, 0, 1);
        conf->addWidget(new QLabel(QStringLiteral("Título"), PainelConf), 0, 2);
        conf->addWidget(EdtTit, 0, 3);
        conf->addWidget(new QLabel(QStringLiteral("Autor"), PainelConf), 0, 4);
        conf->addWidget(EdtAutor, 0, 5);
        conf->addWidget(BtnPesqConf, 0, 6);
        conf->addWidget(new QLabel(QStringLiteral("Qtde"), PainelConf), 0, 7);
        conf->addWidget(EdtQtde, 0, 8);
        conf->addWidget(BtnIncluir, 0, 9);
        conf->setColumnStretch(3, 2);
        conf->setColumnStretch(5, 1);
    }

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(LblOperacao);
    auto* head = new QGridLayout;
    head->addWidget(LblCliente, 0, 0);
    head->addWidget(LblCGC, 0, 1);
    head->addWidget(LblEndereco, 1, 0);
    head->addWidget(LblContato, 1, 1);
    head->addWidget(LblNF, 2, 0);
    head->addWidget(LblValorNF, 2, 1);
    lay->addLayout(head);
    lay->addWidget(PainelConf);
    lay->addWidget(Grid, 1);
    auto* info = new QGridLayout;
    info->addWidget(new QLabel(QStringLiteral("Inf XML:"), this), 0, 0);
    info->addWidget(LblInfAd, 0, 1);
    info->addWidget(LblDescricao, 1, 1);
    info->addWidget(new QLabel(QStringLiteral("Status:"), this), 2, 0);
    info->addWidget(Legenda, 2, 1);
    lay->addLayout(info);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnPesquisar, BtnDividir, BtnSubstituir}) buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {BtnCadastrar, BtnImportar, BtnSair}) buttons->addWidget(b);
    lay->addLayout(buttons);
    resize(1000, 600);

    // Moving the current cell shows that line's details, and a header click sorts the lines. A
    // double click searches in a return and registers a product otherwise.
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] { InfItem(); });
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmImpXML::sortBy);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (m_devolucao) BtnPesqClick();
        else BtnCadastrarClick();
    });
    connect(BtnPesquisar, &QPushButton::clicked, this, &TFrmImpXML::BtnPesqClick);
    connect(BtnCadastrar, &QPushButton::clicked, this, &TFrmImpXML::BtnCadastrarClick);
    connect(BtnDividir, &QPushButton::clicked, this, &TFrmImpXML::BtnDivClick);
    connect(BtnImportar, &QPushButton::clicked, this, &TFrmImpXML::BtnImpClick);
    connect(BtnSubstituir, &QPushButton::clicked, this, &TFrmImpXML::BtnSubstClick);
    connect(BtnSair, &QPushButton::clicked, this, &TFrmImpXML::reject);
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor}) connect(e, &QLineEdit::returnPressed, this, &TFrmImpXML::PesquisaConf);
    connect(BtnPesqConf, &QPushButton::clicked, this, &TFrmImpXML::PesquisaConf);
    connect(BtnIncluir, &QPushButton::clicked, this, &TFrmImpXML::BtnIncluirClick);
    // Draws the grid once here; showEvent draws it again after laying out the columns for the
    // mode.
    refresh();
}

// Conference applies only to entries whose operation is not "M". vOP is read at each call, so it
// must be set before the dialog is shown.
bool TFrmImpXML::conferring() const { return !m_devolucao && vOP != QLatin1String("M"); }

// Gives -1 when no row is current or the row has no line behind it; every action checks this
// before it indexes m_lines.
int TFrmImpXML::current() const {
    const int r = Grid->currentRow();
    return r >= 0 && r < int(m_lines.size()) ? r : -1;
}

// The checks run in priority order and the first match wins: a duplicated registration, then a
// missing product, then the mode's own checks. A return flags no exame (NREGANT 0), a differing
// exame price (PRUNITANT above zero), then STATUS 1; an entry looks only at the earlier link. The
// color paints the grid row and the legend, and infAd, when set, replaces the item's extra text.
TFrmImpXML::Status TFrmImpXML::statusOf(const AuxPed& l) const {
    if (l.NBOOK == QLatin1String("DUPLIC")) return {QStringLiteral("Cadastro duplicado"), QColor(Qt::magenta), {}};
    if (l.NBOOK.trimmed().isEmpty()) return {QStringLiteral("Produto não encontrado"), QColor(Qt::red), {}};
    if (m_devolucao) {
        if (l.NREGANT == 0) return {QStringLiteral("Produto sem exame"), QColor(Qt::blue), {}};
        if (l.PRUNITANT > Money())
            return {QStringLiteral("Preço diferente do exame"), QColor(0xFF, 0x80, 0x00),
                    QStringLiteral("Preço unitário no exame: ") + BrMoney(l.PRUNITANT)};
        if (l.STATUS == 1)
            return {QStringLiteral("Exame diferente"), QColor(0xAC, 0x59, 0xFF),
                    QStringLiteral("Produto tem exame, mas não consta ou a quantidade é maior na nota referenciada")};
        return {QStringLiteral("Produto com exame"), QColor(Qt::black), {}};
    }
    const bool purchase = IsPurchaseOp(vOP);
    if (l.NREGANT == 0)
        return {purchase ? QStringLiteral("Produto sem pedido") : QStringLiteral("Produto sem NF anterior"), QColor(Qt::blue), {}};
    return {purchase ? QStringLiteral("Produto com pedido") : QStringLiteral("Produto com NF anterior"), QColor(Qt::black), {}};
}

void TFrmImpXML::refresh() {
    // The blocker lasts to the end of the method, so neither rebuilding the rows nor restoring the
    // cell fires InfItem; it is called once at the end instead. The current row is kept, clamped
    // to the last line when the vector has shrunk.
    const int keep = std::max(0, Grid->currentRow());
    QSignalBlocker block(Grid);
    Grid->setRowCount(int(m_lines.size()));
    for (int r = 0; r < int(m_lines.size()); ++r) {
        const AuxPed& l = m_lines[size_t(r)];
        const QStringList cells{l.NBOOK, l.ISBN, l.TITULO, BrNumber(l.QTDE, 0), BrMoney(l.PRLISTA), BrNumber(l.DESCONTO, 2),
                                BrMoney(l.VALOR), QString::number(l.NREG), l.NREG >= l.QTDE && l.QTDE > 0 ? QStringLiteral("✓") : QString()};
        const QColor color = statusOf(l).color;
        for (int c = 0; c < cells.size(); ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            it->setForeground(color);
            if (c >= 3 && c <= 7) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(r, c, it);
        }
    }
    if (!m_lines.empty()) Grid->setCurrentCell(std::min(keep, int(m_lines.size()) - 1), 0);
    InfItem();
}

void TFrmImpXML::InfItem() {
    const int r = current();
    if (r < 0) return;
    const AuxPed& l = m_lines[size_t(r)];
    const auto& items = m_nota.Det.Items();
    // NLINHA is the item's position in the note; outside that range, the description and the
    // note's extra text are left empty.
    const bool known = l.NLINHA >= 0 && l.NLINHA < int(items.size());
    LblDescricao->setText(known ? items[size_t(l.NLINHA)].Prod.xProd : QString());
    LblInfAd->setText(l.USUARIO + QLatin1Char(' ') + (known ? items[size_t(l.NLINHA)].infAdProd : QString()));
    const Status s = statusOf(l);
    Legenda->setText(s.text);
    Legenda->setStyleSheet(QStringLiteral("color: %1").arg(s.color.name()));
    if (!s.infAd.isEmpty()) LblInfAd->setText(s.infAd);
    // The flag is set once any shown return line has a price that differs from its exame, and
    // nothing here clears it; BtnImpClick asks about it before accepting.
    if (m_devolucao && l.NREGANT != 0 && l.PRUNITANT > Money()) vPrecoDiferente = true;
}

void TFrmImpXML::sortBy(int column) {
    // Only the first five columns sort. stable_sort keeps lines with equal keys in their order,
    // and the cell moves to the top so refresh keeps row 0.
    if (column < 0 || column > 4) return;
    const auto key = [column](const AuxPed& a, const AuxPed& b) {
        switch (column) {
        case 0: return a.NBOOK < b.NBOOK;
        case 1: return a.ISBN < b.ISBN;
        case 2: return a.TITULO < b.TITULO;
        case 3: return a.QTDE < b.QTDE;
        default: return a.PRLISTA < b.PRLISTA;
        }
    };
    std::stable_sort(m_lines.begin(), m_lines.end(), key);
    Grid->setCurrentCell(0, 0);
    refresh();
}

void TFrmImpXML::rebuild(int row, const QString& nbook) {
    // IncluiProduto ties the row to the product. A non-empty result is a problem to show, and the
    // grid is redrawn either way.
    const QString problem = m_import.IncluiProduto(m_lines, row, nbook);
    if (!problem.isEmpty()) core::showMessage(this, core::MsgIcon::Critical, kImpXmlCaption, problem);
    refresh();
}

void TFrmImpXML::BtnPesqClick() {
    const int r = current();
    if (r < 0) return;
    // Taken by value, because rebuild changes the vector this line comes from.
    const AuxPed line = m_lines[size_t(r)];
    // Only a line with no product, or with a duplicated one, can be searched.
    if (!line.NBOOK.trimmed().isEmpty() && line.NBOOK != QLatin1String("DUPLIC")) {
        core::showMessage(this, core::MsgIcon::Information, kImpXmlCaption, QStringLiteral("Produto já cadastrado/incluído"));
        return;
    }
    TFrmPesqXML dlg(m_ctx, this);
    dlg.DescricaoXML->setText(QStringLiteral("Descrição: ") + line.TITULO);
    dlg.CodXML->setText(QStringLiteral("Cod Produto Fornecedor: ") + line.USUARIO);
    dlg.QtdeXML->setText(QStringLiteral("Quantidade: ") + QString::number(line.QTDE));
    if (line.NBOOK == QLatin1String("DUPLIC")) {
        // The products that share the item's code: the user picks the right one.
        dlg.PrecoXML->setText(QStringLiteral("Preço: ") + BrMoney(line.PRLISTA));
        dlg.mostrar(invoicing::CandidatosDuplicados(m_ctx, line, vCF, m_devolucao));
    } else {
        dlg.PrecoXML->setText(QStringLiteral("Preço: ") + BrMoney(line.PRUNIT));
        dlg.EdtTit->setText(line.TITULO);
    }
    // Cancelling, or accepting without a choice, leaves the line as it was.
    if (dlg.exec() != QDialog::Accepted || !dlg.escolhido) return;
    QString chosen = dlg.escolhido->nbook;
    // The product chosen for a duplicate is confirmed in the register, where its data can be corrected;
    // leaving the register keeps the line a duplicate.
    if (line.NBOOK == QLatin1String("DUPLIC") && cadastroProduto) {
        const std::optional<QString> code = cadastroProduto(this, registration(line, chosen));
        if (!code || code->trimmed().isEmpty()) return;
        chosen = code->trimmed();
    }
    rebuild(r, chosen);
}

XmlProductRegistration TFrmImpXML::registration(const AuxPed& line, const QString& nbook) const {
    XmlProductRegistration item;
    item.nbook = nbook;
    item.title = line.TITULO;
    item.isbn = line.ISBN;
    item.nsuppl = line.USUARIO;
    item.supplier = vCF;
    item.ncm = line.NCM;
    item.list = line.PRLISTA;
    // The cost falls back to the unit price when the line has no cost.
    item.cost = line.PRCUSTO.isZero() ? line.PRUNIT : line.PRCUSTO;
    return item;
}

void TFrmImpXML::BtnCadastrarClick() {
    const int r = current();
    if (r < 0) return;
    const AuxPed& line = m_lines[size_t(r)];
    // Returns and duplicates go to the search instead; without a registration callback, nothing
    // happens.
    if (line.NBOOK == QLatin1String("DUPLIC") || m_devolucao) return BtnPesqClick();
    if (!cadastroProduto) return;
    // A line without product registers a new one; a matched line corrects its product.
    const std::optional<QString> code = cadastroProduto(this, registration(line, line.NBOOK.trimmed()));
    if (code && !code->trimmed().isEmpty()) rebuild(r, code->trimmed());
}

void TFrmImpXML::BtnDivClick() {
    const int r = current();
    if (r < 0) return;
    AuxPed& line = m_lines[size_t(r)];
    const auto& items = m_nota.Det.Items();
    if (line.NLINHA < 0 || line.NLINHA >= int(items.size())) return;
    const auto& x = items[size_t(line.NLINHA)];
    // The dialog shows the item's net unit price and the discount it implies. A unit price of
    // 50,00 with a net price of 40,00 shows 20,00 percent; a zero unit price shows 0. The value is
    // the net price times the note's quantity.
    const Money u = invoicing::PrecoLiquidoItem(x.Prod.vUnCom, x.Prod.qCom, x.Prod.vDesc);
    const double unit = x.Prod.vUnCom;
    TFrmDivPct dlg(m_ctx, this);
    dlg.Titulo->setText(line.TITULO);
    dlg.LblPrunit->setText(BrMoney(u));
    dlg.LblQtde->setText(BrNumber(line.QTDE_XML, 0));
    dlg.LblDesc->setText(BrNumber(unit == 0 ? 0.0 : (unit - u.toDouble()) / unit * 100.0, 2));
    dlg.LblValor->setText(BrMoney(u * int64_t(line.QTDE_XML)));
    dlg.InfAdicional->setText(line.USUARIO + QLatin1Char(' ') + x.infAdProd);
    if (dlg.exec() != QDialog::Accepted) return;
    // Splits the line by the quantity chosen in the dialog, using the note's own price, quantity
    // and discount.
    invoicing::DividirLinha(line, x.Prod.vUnCom, x.Prod.qCom, x.Prod.vDesc, dlg.DBQtde->value());
    refresh();
}

void TFrmImpXML::BtnSubstClick() {
    const int r = current();
    if (r < 0) return;
    const AuxPed line = m_lines[size_t(r)];
    if (line.NBOOK == QLatin1String("DUPLIC")) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Cadastro Duplicado"),
                          QStringLiteral("Utilize o botão Pesquisar para selecionar o produto correto"));
        return;
    }
    // Substitution is only for registered lines with no earlier link.
    if (line.NBOOK.trimmed().isEmpty() || line.NREGANT != 0) {
        core::showMessage(this, core::MsgIcon::Warning, kImpXmlCaption,
                          QStringLiteral("Use esta rotina somente para produtos cadastrados que não tenham pedido anterior"));
        return;
    }
    if (!core::askYesNo(this, kImpXmlCaption,
                        QStringLiteral("Deseja substituir um produto pedido, por este?\r(versão anterior, nome parecido etc)")))
        return;
    EarlierSet& orders = m_import.sets().AxReserva;
    QList<SubstReservationRow> rows;
    // Each open reservation is listed with its product's title, which is empty when its code finds
    // no product.
    if (orders)
        for (const EarlierLine& o : *orders) {
            const auto p = m_import.ProdutoPorCodigo(o.nbook);
            rows << SubstReservationRow{o.nped, o.nbook, p ? p->title : QString(), o.qtde, o.prunit};
        }
    TFrmSubstLv dlg(m_ctx, this);
    dlg.vCF = vCF;
    dlg.vNbook = line.NBOOK;
    dlg.setReservations(rows);
    if (dlg.exec() != QDialog::Accepted) return;
    // The open orders now name the received product: the line links to them again.
    invoicing::RecarregaProdutosPedidos(m_ctx, orders);
    rebuild(r, line.NBOOK);
}

void TFrmImpXML::BtnImpClick() {
    // Conferred counts are enforced only when conferring and the setting requires it.
    const bool conferenceRequired = conferring() && purchasing::ConferenciaXmlObrigatoria(m_ctx);
    for (int r = 0; r < int(m_lines.size()); ++r) {
        AuxPed& l = m_lines[size_t(r)];
        // Each row is made current before it is checked, so a stop leaves the grid on the first
        // blocking line. Each row this passes is also shown, and showing it is where InfItem sets
        // the differing-price flag asked about below.
        Grid->setCurrentCell(r, 0);
        QString problem;
        // A line's checks run in this order, and the first that fails stops the whole import with
        // its message.
        if (l.NBOOK.trimmed().isEmpty() || l.NBOOK == QLatin1String("DUPLIC"))
            problem = m_devolucao ? QStringLiteral("Existem produtos que não constam no cadastro ou estão duplicados.\rCorrija antes de continuar")
                                  : QStringLiteral("Existem produtos que não constam no cadastro ou estão duplicados. Corrija antes de continuar");
        else if (m_devolucao && l.NREGANT == 0)
            problem = QStringLiteral("Existem produtos sem Exame/Consignação.\rA importação do XML não pode ser feita.");
        else if (m_devolucao && l.STATUS == 1)
            problem = QStringLiteral("Existem produtos com exame, mas com quantidade maior que a referenciada.\rA importação do XML não pode ser feita.");
        else if (!m_devolucao && !IsPurchaseOp(vOP) && l.NREGANT == 0)
            problem = QStringLiteral("Existem produtos sem NF anterior.\rA importação do XML não pode ser feita.");
        else if (conferenceRequired && l.QTDE > l.NREG)
            problem = QStringLiteral("Existem itens que não foram conferidos. Corrija antes de continuar");
        if (!problem.isEmpty()) {
            core::showMessage(this, core::MsgIcon::Warning, kImpXmlCaption, problem);
            return;
        }
    }
    if (m_devolucao && vPrecoDiferente &&
        !core::askYesNo(this, QStringLiteral("Atenção!"),
                        QStringLiteral("Existem valores diferentes do exame na nota, deseja continuar mesmo assim?")))
        return;
    // The counts are cleared only once every line passed: a refusal keeps what was conferred so far.
    for (AuxPed& l : m_lines) l.NREG = 0;
    if (!m_lines.empty()) Grid->setCurrentCell(0, 0);
    // Set before accept, so that reject() skips its abandon question if it runs while the dialog
    // closes.
    m_accepting = true;
    accept();
}

void TFrmImpXML::showEvent(QShowEvent* e) {
    // Settlements of consignments and customer returns are not conferred: the panel and its columns
    // give their room to the titles.
    const bool conf = conferring();
    PainelConf->setVisible(conf);
    Grid->setColumnHidden(7, !conf);
    Grid->setColumnHidden(8, !conf);
    if (!conf) {
        Grid->setColumnWidth(2, 455);
        Grid->setMinimumHeight(360);
    }
    QDialog::showEvent(e);
    // Redrawn after the base show, once the columns are laid out for the mode.
    refresh();
    if (conf) EdtCod->setFocus();
}

void TFrmImpXML::limpaConf() {
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor}) e->clear();
    EdtQtde->setValue(1);
    EdtCod->setFocus();
}

void TFrmImpXML::PesquisaConf() {
    core::ProductSearchRequest req;
    req.code = EdtCod->text().trimmed();
    req.author = EdtAutor->text().trimmed();
    req.title = EdtTit->text().trimmed();
    core::WidgetInteraction ui(this);
    const core::ProductSearchResult found = core::SearchProducts(m_ctx, ui, req);
    std::optional<core::ProductSearchRow> chosen;
    // A single hit is taken at once, and several go to productPicker when one is set. With no hit
    // or no choice, focus returns to the code.
    if (found.rows.size() == 1) chosen = found.rows.first();
    else if (found.rows.size() > 1 && productPicker) chosen = productPicker(found.rows);
    if (!chosen) {
        EdtCod->setFocus();
        return;
    }
    EdtCod->setText(chosen->nbook);
    EdtAutor->setText(chosen->author);
    EdtTit->setText(chosen->title);
    // Focus moves to the quantity with its text selected, so typing replaces it and Enter includes
    // the item.
    EdtQtde->setFocus();
    EdtQtde->selectAll();
}

void TFrmImpXML::BtnIncluirClick() {
    const purchasing::ConferenceResult r = purchasing::ConfereItem(m_lines, EdtCod->text(), EdtQtde->value());
    // The lines are now in product order, on the first line of the product.
    if (r.firstLine >= 0) Grid->setCurrentCell(r.firstLine, 0);
    refresh();
    // A message keeps the panel filled so the entry can be corrected, and when no line was found
    // focus goes back to the code. Only a result with no message clears the panel.
    if (!r.message.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kImpXmlCaption, r.message);
        if (r.firstLine < 0) EdtCod->setFocus();
        return;
    }
    limpaConf();
}

bool TFrmImpXML::eventFilter(QObject* obj, QEvent* e) {
    if (obj == EdtQtde && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // interpretText commits digits still being typed, so BtnIncluirClick reads the value
            // on screen. Returning true keeps the dialog from also handling the Enter.
            EdtQtde->interpretText();
            BtnIncluirClick();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

void TFrmImpXML::reject() {
    // Escape, Sair and closing the window all come here. Unless the import is being accepted, the
    // user must confirm abandoning the data.
    if (!m_accepting && !core::askYesNo(this, QStringLiteral("Atenção!"), QStringLiteral("Deseja abandonar os dados e sair?"))) return;
    QDialog::reject();
}

}  // namespace zc::orders
