/*
 * Collects the criteria of the school sales reports and builds the report for one mode fixed at
 * construction. The mode decides which criteria rows are visible, what criteriaValues copies into
 * SchoolSalesCriteria and which branch of makeReport runs. makeReport checks whether the mode
 * needs a school, fetches rows with SelectSchoolSales, then reshapes them per mode into groups,
 * columns, summed totals and a summary band on a new TFrmModRel. The series combo depends on the
 * school lookup and is refilled each time the school changes.
 */
#include "schools/forms/FrmVendasEsc.h"

#include "core/AppContext.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "platform/db/Query.h"
#include "schools/SchoolLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace zc::schools {

namespace {

// Formats with the Brazilian Portuguese locale, so the decimal mark is a comma: pct(12.5, 1) gives
// "12,5%".
QString pct(double v, int decimals) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', decimals) + QLatin1Char('%'); }

}  // namespace

TFrmVendasEsc::TFrmVendasEsc(core::AppContext& ctx, SchoolSalesMode mode, QWidget* parent) : core::TFrmModFiltro(ctx, parent), m_mode(mode) {
    setObjectName(QStringLiteral("FrmVendasEsc"));
    setWindowTitle(QStringLiteral("Vendas por Escola"));
    LblProcesso->setText(ModeCaption(mode));
    EdtEscola = new core::PartyLookup(ctx.db(), QStringLiteral("C"), this);
    EdtEscola->setObjectName(QStringLiteral("EdtEscola"));
    EdtEscola->setFilter(QStringLiteral("tipo_cli = 'I'"));
    EdtEscola->searchButton()->setText(QStringLiteral("&E"));
    EdtEscola->nameLabel()->setText(QStringLiteral("Todas as escolas"));
    connect(EdtEscola, &core::LookupField::changed, this, [this](const QString& code) {
        if (code.isEmpty()) EdtEscola->nameLabel()->setText(QStringLiteral("Todas as escolas"));
    });
    EdtInicio = new core::DateEdit(this);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtFim = new core::DateEdit(this);
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    // The school year start of the session's branch seeds the period; when it is null or not a
    // date, January 1 of the current year is used, and the end is always today.
    const QDate inicio = ctx.db()
                             .scalar(QStringLiteral("SELECT dt_escolar FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), ctx.session().vFilial}})
                             .toDate();
    EdtInicio->setDate(inicio.isValid() ? inicio : QDate(QDate::currentDate().year(), 1, 1));
    EdtFim->setDate(QDate::currentDate());
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(EdtInicio);
    periodo->addWidget(new QLabel(QStringLiteral("a"), this));
    periodo->addWidget(EdtFim);
    periodo->addStretch();
    EdtSecao = new core::CodeTableLookup(ctx.db(), QStringLiteral("secao"), QString::fromUtf8("Cadastro de Seções"), this);
    EdtSecao->setObjectName(QStringLiteral("EdtSecao"));
    ChkSite = new QCheckBox(QStringLiteral("Somente Site"), this);
    ChkSite->setObjectName(QStringLiteral("ChkSite"));
    // Set for the three modes that filter by series, publisher and product; shows() repeats the
    // same test for those rows.
    const bool produtos = mode == SchoolSalesMode::Produtos || mode == SchoolSalesMode::Alunos || mode == SchoolSalesMode::Detalhado;
    // One checkbox serves four meanings: differences only in Auditoria, per-publisher summary in
    // Produtos, per-class summary in Alunos and Demonstrativo, and a condensed report in the other
    // modes that show it.
    ChkResumo = new QCheckBox(mode == SchoolSalesMode::Auditoria  ? QString::fromUtf8("Mostrar só diferenças")
                              : mode == SchoolSalesMode::Produtos ? QStringLiteral("Resumo por Editora")
                              : mode == SchoolSalesMode::Alunos || mode == SchoolSalesMode::Demonstrativo ? QString::fromUtf8("Resumo por Série")
                                                                : QString::fromUtf8("Relatório Resumido"),
                              this);
    ChkResumo->setObjectName(QStringLiteral("ChkResumo"));
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    criteria()->addRow(QStringLiteral("Escola"), EdtEscola);
    criteria()->addRow(QString::fromUtf8("Período"), periodo);
    CbSerie = new QComboBox(this);
    CbSerie->setObjectName(QStringLiteral("CbSerie"));
    CbSerie->setEnabled(false);
    EdtEditora = new core::PartyLookup(ctx.db(), QStringLiteral("F"), this);
    EdtEditora->setObjectName(QStringLiteral("EdtEditora"));
    EdtEditora->searchButton()->setText(QStringLiteral("&F"));
    EdtEditora->nameLabel()->setText(QStringLiteral("Todas as Editoras/Fabricantes"));
    EdtNbook = new core::ProductLookup(ctx.db(), this);
    EdtNbook->setObjectName(QStringLiteral("EdtNbook"));
    // Second handler on the same signal as the caption reset above; both run on every change. The
    // combo is disabled and left empty while no school is chosen.
    connect(EdtEscola, &core::LookupField::changed, this, [this](const QString& code) {
        CbSerie->clear();
        CbSerie->setEnabled(!code.isEmpty());
        if (code.isEmpty()) return;
        // The leading empty entry is the "all classes" choice, so currentText() is empty unless a
        // class is picked.
        CbSerie->addItem(QString());
        db::Query q(m_ctx.db(), QStringLiteral("SELECT nome FROM series WHERE instituicao = :i ORDER BY nome"));
        q.bind(QStringLiteral(":i"), code).exec();
        while (q.next()) CbSerie->addItem(q.str(QStringLiteral("nome")));
    });
    criteria()->addRow(QString::fromUtf8("Seção"), EdtSecao);
    // Visibility comes from shows() so criteriaValues reads the section only when its row is on
    // screen.
    criteria()->setRowVisible(EdtSecao, shows(EdtSecao));
    CbOrdem = new QComboBox(this);
    CbOrdem->setObjectName(QStringLiteral("CbOrdem"));
    CbOrdem->addItems({QStringLiteral("Pedido"), QStringLiteral("Pai"), QStringLiteral("Aluno"), QString::fromUtf8("Série")});
    criteria()->addRow(QStringLiteral("Ordem"), CbOrdem);
    // The order choice is shown only in Auditoria, though criteriaValues copies its index in every
    // mode.
    criteria()->setRowVisible(CbOrdem, mode == SchoolSalesMode::Auditoria);
    criteria()->addRow(QString::fromUtf8("Série/Turma"), CbSerie);
    criteria()->setRowVisible(CbSerie, produtos || mode == SchoolSalesMode::Demonstrativo);
    criteria()->addRow(QStringLiteral("Editora/Fab:"), EdtEditora);
    criteria()->setRowVisible(EdtEditora, produtos);
    criteria()->addRow(QStringLiteral("#Livro/ISBN"), EdtNbook);
    criteria()->setRowVisible(EdtNbook, produtos);
    CbAgrupar = new QComboBox(this);
    CbAgrupar->setObjectName(QStringLiteral("CbAgrupar"));
    CbAgrupar->addItems({QStringLiteral("Editora/Produtos"), QString::fromUtf8("Série/Alunos")});
    criteria()->addRow(QStringLiteral("Agrupar por:"), CbAgrupar);
    criteria()->setRowVisible(CbAgrupar, mode == SchoolSalesMode::Detalhado);
    ChkPendencias = new QCheckBox(QString::fromUtf8("Somente Pendências"), this);
    ChkPendencias->setObjectName(QStringLiteral("ChkPendencias"));
    criteria()->addRow(QString(), ChkPendencias);
    criteria()->setRowVisible(ChkPendencias, mode == SchoolSalesMode::Detalhado);
    criteria()->addRow(QString(), ChkSite);
    criteria()->addRow(QString(), ChkResumo);
    // The summary checkbox is hidden in the four modes that fall through to the last, flat branch
    // of makeReport, which never reads it.
    criteria()->setRowVisible(ChkResumo, mode != SchoolSalesMode::ResumoEscola && mode != SchoolSalesMode::Secao &&
                                             mode != SchoolSalesMode::FormaPagto && mode != SchoolSalesMode::Periodo);
    criteria()->addRow(QString(), BtnLimpar);
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmVendasEsc::Limpar);
}

// Reads the widgets into one criteria value; hidden rows are mostly left empty so a stale choice
// on a hidden row does not filter the query.
SchoolSalesCriteria TFrmVendasEsc::criteriaValues() const {
    SchoolSalesCriteria c;
    c.escola = EdtEscola->code();
    c.inicio = EdtInicio->date();
    c.fim = EdtFim->date();
    c.secao = shows(EdtSecao) ? EdtSecao->code() : QString();
    c.somenteSite = ChkSite->isChecked();
    c.ordem = CbOrdem->currentIndex();
    c.soDiferencas = m_mode == SchoolSalesMode::Auditoria && ChkResumo->isChecked();
    // Index 1 is "Série/Alunos"; any other choice groups by publisher.
    c.porAluno = m_mode == SchoolSalesMode::Detalhado && CbAgrupar->currentIndex() == 1;
    c.somentePendencias = m_mode == SchoolSalesMode::Detalhado && ChkPendencias->isChecked();
    // Demonstrativo shows the series combo but fails shows(), so it takes only the class and none
    // of the publisher or product filters.
    if (m_mode == SchoolSalesMode::Demonstrativo) c.serie = CbSerie->currentText();
    // True only for Produtos, Alunos and Detalhado, the modes that show the series, publisher and
    // product rows.
    if (shows(CbSerie)) {
        c.serie = CbSerie->currentText();
        c.editora = EdtEditora->code();
        c.nbook = EdtNbook->code();
    }
    return c;
}

// Any widget other than the section lookup gets the series, publisher and product answer, so the
// result depends only on which of the two tests the widget falls under.
bool TFrmVendasEsc::shows(const QWidget* w) const {
    if (w == EdtSecao)
        return m_mode != SchoolSalesMode::FormaPagto && m_mode != SchoolSalesMode::Periodo && m_mode != SchoolSalesMode::Auditoria &&
               m_mode != SchoolSalesMode::Demonstrativo;
    return m_mode == SchoolSalesMode::Produtos || m_mode == SchoolSalesMode::Alunos || m_mode == SchoolSalesMode::Detalhado;
}

// Dates, the site, order, grouping and pending checkboxes keep their values; only the lookups and
// the summary box are reset.
void TFrmVendasEsc::Limpar() {
    EdtEscola->clear();
    EdtSecao->clear();
    EdtEditora->clear();
    EdtNbook->clear();
    ChkResumo->setChecked(false);
}

std::unique_ptr<core::TFrmModRel> TFrmVendasEsc::makeReport() {
    const SchoolSalesCriteria c = criteriaValues();
    // ModeNeedsSchool sees the full criteria, so whether a school is required may depend on more
    // than the mode.
    if (ModeNeedsSchool(m_mode, c) && c.escola.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, kMsgSelecioneEscolaAntes);
        EdtEscola->codeEdit()->setFocus();
        return nullptr;
    }
    SchoolSalesResult r = SelectSchoolSales(m_ctx.db(), m_mode, c);
    // Both early returns give nullptr, which is the caller's signal that no report is shown.
    if (r.rows.rowCount() == 0) {
        core::showMessage(this, core::MsgIcon::Information, kAtencao, kMsgSemVendas);
        return nullptr;
    }
    auto rel = std::make_unique<core::TFrmModRel>(m_ctx);
    report::ReportSpec& s = rel->QR();
    // The title ends with the dates as typed in the two date fields, e.g. "... 01/02/2024 a
    // 30/06/2024" style text from the editors.
    s.title = ModeTitle(m_mode) + EdtInicio->text() + QStringLiteral(" a ") + EdtFim->text();
    QStringList crit;
    // The class is added only beside a school, since the combo has classes only after a school is
    // chosen; the parts are joined with two spaces.
    if (!c.escola.isEmpty()) crit << QStringLiteral("Escola: ") + EdtEscola->name() + (c.serie.isEmpty() ? QString() : QString::fromUtf8(" - Série: ") + c.serie);
    if (!c.secao.isEmpty()) crit << QString::fromUtf8("Seção: ") + EdtSecao->name();
    if (!c.editora.isEmpty()) crit << QStringLiteral("Editora: ") + EdtEditora->name();
    if (!c.nbook.isEmpty()) crit << QStringLiteral("Produto: ") + EdtNbook->name();
    const QString critLine = crit.join(QStringLiteral("  "));
    // The first-page band gets height only when some criterion is set, so an unfiltered report
    // carries no empty line.
    if (!critLine.isEmpty()) {
        s.firstPageHeader.height = 16;
        s.firstPageHeader.draw = [critLine](report::BandPainter& p) { p.text(0, 0, p.width(), 14, critLine); };
    }
    if (m_mode == SchoolSalesMode::Detalhado) {
        // Three computed columns carry the group key and the header and footer texts so the group
        // definition can refer to them by name.
        report::RowSet rows(r.rows.columns() + QStringList{QStringLiteral("grupo"), QStringLiteral("cabecalho"), QStringLiteral("rodape")});
        for (int i = 0; i < r.rows.rowCount(); ++i) {
            QVariantMap m = r.rows.rowMap(i);
            const QString nome = m.value(QStringLiteral("nome")).toString();
            if (c.porAluno) {
                // A row with no student name gets a fixed header; with no class filter the class
                // is named too, since one report then mixes classes.
                QString head = nome.isEmpty() ? QStringLiteral("Pedidos sem Série ou Aluno")
                               : c.serie.isEmpty() ? QString::fromUtf8("Série: ") + m.value(QStringLiteral("serie")).toString() + QStringLiteral(" - Aluno: ") + nome
                                                   : QStringLiteral("Aluno: ") + nome;
                head += QStringLiteral("  Dt Pedido: ") + m.value(QStringLiteral("dtped")).toDate().toString(QStringLiteral("dd/MM/yy"));
                // The key joins class and name with the 0x1F character, so two students with the
                // same name in different classes stay separate groups.
                m.insert(QStringLiteral("grupo"), m.value(QStringLiteral("serie")).toString() + QChar(0x1F) + nome);
                m.insert(QStringLiteral("cabecalho"), head);
                m.insert(QStringLiteral("rodape"), QStringLiteral("Total do Aluno ") + nome);
            } else {
                m.insert(QStringLiteral("grupo"), m.value(QStringLiteral("publisher")));
                m.insert(QStringLiteral("cabecalho"), QStringLiteral("Editora: ") + m.value(QStringLiteral("publisher")).toString() + QStringLiteral(" - ") +
                                                          m.value(QStringLiteral("pubnome")).toString());
                m.insert(QStringLiteral("rodape"), QStringLiteral("Total da Editora ") + m.value(QStringLiteral("pubnome")).toString());
            }
            rows.addRow(m);
        }
        report::ReportGroup g = report::group(QStringLiteral("grupo")).footer(QStringLiteral("{rodape}"));
        // In summary mode the header is left off because the summary rows below replace the detail
        // lines.
        if (!ChkResumo->isChecked()) g.header(QStringLiteral("{cabecalho}"));
        s.groups = {g};
        s.columns = {report::col(QStringLiteral("nped"), QStringLiteral("#Pedido"), 50).integer(),
                     report::col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 50), report::col(QStringLiteral("isbn1"), QStringLiteral("ISBN"), 75),
                     report::col(QStringLiteral("title"), QString::fromUtf8("Descrição")),
                     report::col(QStringLiteral("vendido"), QStringLiteral("Vendido"), 50).quantity().sum(),
                     report::col(QStringLiteral("entregue"), QStringLiteral("Entregue"), 50).quantity().sum(),
                     report::col(QStringLiteral("pendencia"), QString::fromUtf8("Pendência"), 55).quantity().sum()};
        s.summary = QStringLiteral("Totais:");
        if (ChkResumo->isChecked()) {
            // Only the group totals: one line per group with its footer text.
            report::RowSet totals(rows.columns());
            for (int i = 0; i < rows.rowCount(); ++i) {
                QVariantMap m = rows.rowMap(i);
                const int last = totals.rowCount() - 1;
                // Only consecutive rows with equal grupo merge, so a group split by the input
                // order yields more than one total line; e.g. A 2, A 3, B 1 sold gives A 5 and B
                // 1.
                if (last >= 0 && totals.value(last, QStringLiteral("grupo")) == m.value(QStringLiteral("grupo"))) {
                    QVariantMap acc = totals.rowMap(last);
                    for (const char* f : {"vendido", "entregue", "pendencia"})
                        acc.insert(QLatin1String(f), acc.value(QLatin1String(f)).toInt() + m.value(QLatin1String(f)).toInt());
                    // The last total line is replaced by rebuilding the set from the earlier lines
                    // plus the accumulated one.
                    report::RowSet again(totals.columns());
                    for (int k = 0; k < last; ++k) again.addRow(totals.rowMap(k));
                    again.addRow(acc);
                    totals = again;
                    continue;
                }
                // The first row of each group is turned into its total line: order, book and ISBN
                // blanked and the description set to the footer text.
                m.insert(QStringLiteral("nped"), QVariant());
                m.insert(QStringLiteral("nbook"), QString());
                m.insert(QStringLiteral("isbn1"), QString());
                m.insert(QStringLiteral("title"), m.value(QStringLiteral("rodape")));
                totals.addRow(m);
            }
            // The groups are dropped because each remaining row already is a group total.
            s.groups.clear();
            rows = totals;
        }
        rel->setRows(rows);
        return rel;
    }
    if (m_mode == SchoolSalesMode::Demonstrativo) {
        report::RowSet rows = r.rows;
        if (ChkResumo->isChecked()) {
            // One line per class.
            QMap<QString, QVariantMap> byClass;
            // QMap would list classes in key order; this list keeps the order in which each class
            // first appears in the query rows.
            QStringList order;
            for (int i = 0; i < r.rows.rowCount(); ++i) {
                const QVariantMap m = r.rows.rowMap(i);
                const QString k = m.value(QStringLiteral("serie")).toString();
                if (!byClass.contains(k)) {
                    order << k;
                    QVariantMap first = m;
                    // The first row of a class becomes its summary line, with the student name
                    // column showing the class name.
                    first.insert(QStringLiteral("nome"), k);
                    byClass.insert(k, first);
                    continue;
                }
                QVariantMap& acc = byClass[k];
                // Unlike the Detalhado summary, rows of a class merge even when not adjacent;
                // counts add as int and amounts as Money.
                for (const char* f : {"qtde", "qtdev"})
                    acc.insert(QLatin1String(f), acc.value(QLatin1String(f)).toInt() + m.value(QLatin1String(f)).toInt());
                for (const char* f : {"vendas", "vldev"})
                    acc.insert(QLatin1String(f), QVariant::fromValue(Money::fromVariant(acc.value(QLatin1String(f))) +
                                                                     Money::fromVariant(m.value(QLatin1String(f)))));
            }
            rows = report::RowSet(r.rows.columns());
            for (const QString& k : order) rows.addRow(byClass.value(k));
        } else {
            s.groups = {report::group(QStringLiteral("serie")).header(QString::fromUtf8("Série/Turma: {serie}")).footer(QString::fromUtf8("Total da Série/Turma:"))};
        }
        s.columns = {report::col(QStringLiteral("nome"), QStringLiteral("Nome do Aluno")).text([](const report::RowRef& row) {
                         const QString n = row.text(QStringLiteral("nome"));
                         // A blank or spaces-only name prints as the unidentified-student text
                         // instead of an empty cell.
                         return n.trimmed().isEmpty() ? QString::fromUtf8("NÃO IDENTFICADO") : n;
                     }),
                     report::col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 45).quantity().sum(),
                     report::col(QStringLiteral("vendas"), QStringLiteral("Valor Vendas"), 80).money().sum(),
                     report::col(QStringLiteral("qtdev"), QStringLiteral("Qtde"), 45).quantity().sum(),
                     report::col(QStringLiteral("vldev"), QString::fromUtf8("Devolução"), 80).money().sum()};
        s.summary = QStringLiteral("Totais:");
        rel->setRows(rows);
        return rel;
    }
    if (m_mode == SchoolSalesMode::Auditoria) {
        // The title is rebuilt rather than appended to, giving the same text as above plus the
        // differences suffix.
        if (c.soDiferencas) s.title = ModeTitle(m_mode) + EdtInicio->text() + QStringLiteral(" a ") + EdtFim->text() + QString::fromUtf8(" - Diferenças");
        s.landscape = true;
        s.columns = {report::col(QStringLiteral("dtped"), QStringLiteral("Data"), 55).date(),
                     report::col(QStringLiteral("nped"), QStringLiteral("Pedido"), 50).integer(),
                     report::col(QStringLiteral("nsite"), QStringLiteral("#Site"), 50).integer(),
                     report::col(QStringLiteral("docto"), QStringLiteral("#Docto"), 60),
                     report::col(QStringLiteral("pai"), QString::fromUtf8("Pai/Responsável")),
                     report::col(QStringLiteral("alunonome"), QStringLiteral("Aluno"), 150).text([](const report::RowRef& row) {
                         // The column is named alunonome, but the text starts with the student
                         // code and is empty whenever that code is empty, even if a name exists.
                         const QString n = row.text(QStringLiteral("aluno"));
                         return n.isEmpty() ? QString() : n + QLatin1Char(' ') + row.text(QStringLiteral("alunonome"));
                     }),
                     report::col(QStringLiteral("serie"), QString::fromUtf8("Série"), 60),
                     report::col(QStringLiteral("qtde"), QStringLiteral("Qtd"), 35).quantity().sum(),
                     report::col(QStringLiteral("vlped"), QStringLiteral("Venda"), 65).money().sum(),
                     report::col(QStringLiteral("faturado"), QStringLiteral("Faturado"), 65).money().sum(),
                     report::col(QStringLiteral("desconto"), QStringLiteral("Desc Fin"), 60).money().sum()};
        s.summary = QString::fromUtf8("Total do período:");
        // Summed over every fetched row: order value minus billed minus financial discount, e.g.
        // 100 − 90 − 5 adds 5.
        Money diff;
        for (int i = 0; i < r.rows.rowCount(); ++i)
            diff += Money::fromVariant(r.rows.value(i, QStringLiteral("vlped"))) - Money::fromVariant(r.rows.value(i, QStringLiteral("faturado"))) -
                    Money::fromVariant(r.rows.value(i, QStringLiteral("desconto")));
        const QString line = QString::fromUtf8("Diferença: ") + diff.toDisplay(2);
        s.summaryBand.height = 16;
        s.summaryBand.draw = [line](report::BandPainter& p) { p.text(0, 0, p.width(), 14, line); };
        rel->setRows(r.rows);
        return rel;
    }
    if (m_mode == SchoolSalesMode::Produtos || m_mode == SchoolSalesMode::Alunos) {
        const bool produtos = m_mode == SchoolSalesMode::Produtos;
        const QString groupKey = produtos ? QStringLiteral("publisher") : QStringLiteral("serie");
        // The list and sale totals are taken from the query rows before any summary, so the
        // discount line is the same with or without it.
        Money lista, vendas;
        for (int i = 0; i < r.rows.rowCount(); ++i) {
            lista += Money::fromVariant(r.rows.value(i, QStringLiteral("vdlista")));
            vendas += Money::fromVariant(r.rows.value(i, QStringLiteral("vendas")));
        }
        report::RowSet rows = r.rows;
        if (ChkResumo->isChecked()) {
            // The summary keeps one line per group.
            rows = report::RowSet(r.rows.columns());
            for (int i = 0; i < r.rows.rowCount(); ++i) {
                QVariantMap m = r.rows.rowMap(i);
                const int last = rows.rowCount() - 1;
                // Merging is by adjacent rows only: the new row takes the sums with the previous
                // line, that line is removed, and the merged row is appended in its place.
                if (last >= 0 && rows.value(last, groupKey) == m.value(groupKey)) {
                    QVariantMap prev = rows.rowMap(last);
                    m.insert(QStringLiteral("qtde"), prev.value(QStringLiteral("qtde")).toInt() + m.value(QStringLiteral("qtde")).toInt());
                    m.insert(QStringLiteral("vdlista"), QVariant::fromValue(Money::fromVariant(prev.value(QStringLiteral("vdlista"))) +
                                                                           Money::fromVariant(m.value(QStringLiteral("vdlista")))));
                    m.insert(QStringLiteral("vendas"), QVariant::fromValue(Money::fromVariant(prev.value(QStringLiteral("vendas"))) +
                                                                          Money::fromVariant(m.value(QStringLiteral("vendas")))));
                    report::RowSet again(rows.columns());
                    for (int k = 0; k < last; ++k) again.addRow(rows.rowMap(k));
                    rows = again;
                }
                // The summary reuses the detail columns: in Produtos the book column shows the
                // publisher code and the description its name; in Alunos the name column shows the
                // class.
                if (produtos) {
                    m.insert(QStringLiteral("nbook"), m.value(QStringLiteral("publisher")));
                    m.insert(QStringLiteral("isbn1"), QString());
                    m.insert(QStringLiteral("title"), m.value(QStringLiteral("pubnome")));
                } else {
                    m.insert(QStringLiteral("nome"), m.value(QStringLiteral("serie")));
                }
                rows.addRow(m);
            }
        }
        if (produtos) {
            s.columns = {report::col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 55), report::col(QStringLiteral("isbn1"), QStringLiteral("ISBN"), 80),
                         report::col(QStringLiteral("title"), QString::fromUtf8("Descrição"))};
            // Groups are set only without the summary, since summary rows are already one per
            // publisher or class.
            if (!ChkResumo->isChecked())
                s.groups = {report::group(QStringLiteral("publisher")).header(QStringLiteral("Editora: {publisher} {pubnome}")).footer(QStringLiteral("Total da Editora"))};
        } else {
            s.columns = {report::col(QStringLiteral("nome"), QStringLiteral("Nome do Aluno"))};
            if (!ChkResumo->isChecked())
                s.groups = {report::group(QStringLiteral("serie")).header(QString::fromUtf8("Série/Turma: {serie}")).footer(QString::fromUtf8("Total da Série/Turma:"))};
        }
        s.columns.push_back(report::col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 45).quantity().sum());
        s.columns.push_back(report::col(QStringLiteral("vdlista"), QStringLiteral("Valor Lista"), 75).money().sum());
        s.columns.push_back(report::col(QStringLiteral("vendas"), QStringLiteral("Valor Venda"), 75).money().sum());
        s.summary = QStringLiteral("Totais:");
        // Discount is list minus sale and its share of the list; a zero list gives 0% instead of a
        // division. List 200 and sale 150 give 50 and 25,00%.
        QString desc = (produtos ? QStringLiteral("Desconto concedido: ") : QStringLiteral("Desconto: ")) + (lista - vendas).toDisplay(2) +
                       QStringLiteral("  ") + pct(lista == Money() ? 0.0 : (lista - vendas).ratio(lista) * 100.0, 2);
        // Freight is shown only in Produtos with no publisher or product filter.
        if (produtos && c.editora.isEmpty() && c.nbook.isEmpty()) desc += QStringLiteral("   Frete: ") + r.frete.toDisplay(2);
        s.summaryBand.height = 16;
        s.summaryBand.draw = [desc](report::BandPainter& p) { p.text(0, 0, p.width(), 14, desc); };
        rel->setRows(rows);
        return rel;
    }
    if (m_mode == SchoolSalesMode::FaixaDesconto) {
        // The band text is computed per row into its own column so both the group header and
        // footer can print it.
        report::RowSet rows(r.rows.columns() + QStringList{QStringLiteral("faixatexto")});
        for (int i = 0; i < r.rows.rowCount(); ++i) {
            QVariantMap m = r.rows.rowMap(i);
            m.insert(QStringLiteral("faixatexto"), DiscountBandText(m.value(QStringLiteral("faixa")).toInt()));
            rows.addRow(m);
        }
        // The list total comes from the query result, not from summing the rows, while the sale
        // total below is summed from the rows.
        const Money total = r.totalLista;
        s.columns = {report::col(QStringLiteral("nped"), QStringLiteral("Pedido"), 55).integer(),
                     report::col(QStringLiteral("dtped"), QStringLiteral("Data"), 60).date(),
                     report::col(QStringLiteral("nome"), QStringLiteral("Cliente")),
                     report::col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 45).quantity().sum(),
                     report::col(QStringLiteral("vdlista"), QStringLiteral("Valor Lista"), 75).money().sum(),
                     report::col(QStringLiteral("vendas"), QStringLiteral("Valor Venda"), 75).money().sum(),
                     report::col(QStringLiteral("perc"), QStringLiteral("Perc%"), 50).text([](const report::RowRef& row) {
                         return pct(row.value(QStringLiteral("perc")).toDouble(), 1);
                     })};
        report::ReportGroup g = report::group(QStringLiteral("faixa"));
        // With the summary the footer alone prints the band name; otherwise the header names the
        // band and the footer reads "Total de" and the band.
        if (!ChkResumo->isChecked()) g.header(QStringLiteral("{faixatexto}"));
        g.footer(ChkResumo->isChecked() ? QStringLiteral("{faixatexto}") : QStringLiteral("Total de {faixatexto}"));
        s.groups = {g};
        s.summary = QStringLiteral("Totais:");
        Money vendas;
        for (int i = 0; i < rows.rowCount(); ++i) vendas += Money::fromVariant(rows.value(i, QStringLiteral("vendas")));
        // Same discount rule as the products branch but with one decimal, and freight is always
        // shown here.
        const QString desc = QStringLiteral("Desc concedido: ") + (total - vendas).toDisplay(2) + QStringLiteral("  ") +
                             pct(total == Money() ? 0.0 : (total - vendas).ratio(total) * 100.0, 1) + QStringLiteral("   Frete: ") +
                             r.frete.toDisplay(2);
        s.summaryBand.height = 16;
        s.summaryBand.draw = [desc](report::BandPainter& p) { p.text(0, 0, p.width(), 14, desc); };
        rel->setRows(rows);
        return rel;
    }
    // Reached by every mode not handled above; the total of valor feeds the percentage column.
    Money total;
    for (int i = 0; i < r.rows.rowCount(); ++i) total += Money::fromVariant(r.rows.value(i, QStringLiteral("valor")));
    const bool periodo = m_mode == SchoolSalesMode::Periodo, escola = m_mode == SchoolSalesMode::ResumoEscola;
    // In Periodo the code column holds a date, is formatted as one, and the description column is
    // left out.
    report::ReportColumn cod = report::col(QStringLiteral("cod"), periodo ? QStringLiteral("Data") : QString::fromUtf8("Código"), 70);
    if (periodo) cod.date();
    s.columns = {cod};
    if (!periodo) s.columns.push_back(report::col(QStringLiteral("nome"), QString::fromUtf8("Descrição")));
    // The products and freight headings appear only in ResumoEscola; the other modes print these
    // columns without a heading.
    s.columns.push_back(report::col(QStringLiteral("vlprod"), escola ? QStringLiteral("Produtos") : QString(), 80).money().sum());
    s.columns.push_back(report::col(QStringLiteral("vlfrete"), escola ? QStringLiteral("Frete") : QString(), 70).money().sum());
    s.columns.push_back(report::col(QStringLiteral("valor"), QStringLiteral("Vendas"), 80).money().sum());
    // Each row's share of the period total; a zero total gives 0%. A row of 25 in a total of 200
    // shows 12,5%.
    s.columns.push_back(report::col(QStringLiteral("perc"), QStringLiteral("Perc%"), 50).text([total](const report::RowRef& row) {
        return pct(total == Money() ? 0.0 : Money::fromVariant(row.value(QStringLiteral("valor"))).ratio(total) * 100.0, 1);
    }));
    s.summary = QString::fromUtf8("Totais do período:");
    rel->setRows(r.rows);
    return rel;
}

}  // namespace zc::schools
