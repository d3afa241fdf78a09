/*
 * Produces collection letters. TFrmcartaCobranca lists the customers of a period with their
 * balances, lets the user mark or unmark them, and then prints, previews or exports the marked
 * ones. Filtrar stores the period and the customer list in m_from, m_to and m_customers, and the
 * letters and the sheet use these stored values, not the editors' current dates. TFrmRCarta turns
 * LetterTable's rows into one printed row per letter line, grouped by customer with a page break,
 * under a page header built from the branch's empresa record and the contact fields.
 */
#include "finance/collection/forms/FrmCartaCobranca.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "finance/collection/forms/CollectionScreenParts.h"
#include "finance/collection/forms/PersonChoice.h"
#include "platform/db/Query.h"
#include "platform/report/ReportDocument.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace zc::finance {

namespace {

// Printed one line per row, just as written, after the customer's address block.
const QStringList kBody = {QStringLiteral("Prezado Cliente,"),
                           QStringLiteral("Informamos que, até a presente data, nosso sistema não está acusando o recebimento"),
                           QStringLiteral("dos valores abaixo relacionados. Caso o pagamento tenha sido efetuado, favor enviar email"),
                           QStringLiteral("com o(s) respectivo(s) comprovante(s).")};

}  // namespace

// There are no column headers, and the 60-point page header repeats on every page: the date line
// aligned right, then the contact and email lines. Grouping on cliforn with a page break starts
// each customer's letter on a new page.
TFrmRCarta::TFrmRCarta(core::AppContext& ctx, const QString& title, const Heading& heading, const report::RowSet& letters,
                       const QList<LetterCustomer>& customers)
    : TFrmModRel(ctx) {
    QR().title = title;
    QR().columnHeaders = false;
    QR().pageHeader = report::Band{60, [heading](report::BandPainter& b) {
                                       b.text(0, 0, b.width(), 18, heading.dateLine, Qt::AlignRight | Qt::AlignVCenter);
                                       b.text(0, 20, b.width(), 18, heading.contactLine);
                                       b.text(0, 38, b.width(), 18, heading.emailLine);
                                   }};
    QR().columns = {report::col(QStringLiteral("texto"), QString()), report::col(QStringLiteral("venc"), QString(), 90),
                    report::col(QStringLiteral("valor"), QString(), 110).right()};
    QR().groups = {report::group(QStringLiteral("cliforn")).noTotals().pageBreak()};
    // Each printed line of a letter is one row: the customer's block and the text, the instalments,
    // the total and the closing.
    report::RowSet lines({QStringLiteral("cliforn"), QStringLiteral("texto"), QStringLiteral("venc"), QStringLiteral("valor")});
    // Each pass of the outer loop writes one letter and consumes one run of rows with the same
    // cliforn, so the input must keep each customer's rows together. A code that appears again
    // later produces a second letter.
    int r = 0;
    while (r < letters.rowCount()) {
        const QString code = letters.value(r, QStringLiteral("cliforn")).toString();
        LetterCustomer c;
        // A linear search in which the last match wins. When the code is not found, c stays
        // default-built and the name and address lines print blank.
        for (const LetterCustomer& k : customers)
            if (k.codigo == code) c = k;
        // Every row carries the customer code in cliforn, which is the column the report groups
        // and breaks pages on.
        auto line = [&](const QString& t, const QString& venc = {}, const QString& valor = {}) { lines.addRow({code, t, venc, valor}); };
        line(c.nome);
        line(c.endereco);
        // An empty contact still prints a blank row, so the block keeps the same number of lines.
        line(c.contato.trimmed().isEmpty() ? QString() : QStringLiteral("A/C: ") + c.contato);
        line(c.cep + QLatin1Char(' ') + c.cidade + QStringLiteral("  ") + c.estado);
        line(QString());
        for (const QString& t : kBody) line(t);
        line(QString());
        line(QStringLiteral("Documento"), QStringLiteral("Vencimento"), QStringLiteral("Valor do Título"));
        Money total;
        // The run always includes row r itself, so r advances on every pass and the outer loop
        // ends.
        for (; r < letters.rowCount() && letters.value(r, QStringLiteral("cliforn")).toString() == code; ++r) {
            const Money v = Money::fromVariant(letters.value(r, QStringLiteral("vlpgto")));
            total += v;
            line(LetterDocument(letters.value(r, QStringLiteral("ndocto")).toString(), letters.value(r, QStringLiteral("nf")),
                                letters.value(r, QStringLiteral("nped")), letters.value(r, QStringLiteral("compl")).toString()),
                 db::Query::toDate(letters.value(r, QStringLiteral("dtpgto"))).toString(QStringLiteral("dd/MM/yyyy")), v.toDisplay());
        }
        // The sum of the instalments just listed; for example, 100,00 and 50,00 give 150,00.
        line(QStringLiteral("Total em aberto:"), QString(), total.toDisplay());
        line(QString());
        line(QStringLiteral("Para maiores esclarecimentos, solicitamos entrar em contato com nosso departamento"));
        line(QStringLiteral("financeiro."));
        line(QString());
        line(QStringLiteral("Atenciosamente,"));
        line(heading.signature);
    }
    setRows(std::move(lines));
}

// The period starts as the last 30 days, and the person choice starts at index 0, "Ambos".
TFrmcartaCobranca::TFrmcartaCobranca(core::AppContext& ctx, QWidget* parent) : TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmcartaCobranca"));
    setWindowTitle(QStringLiteral("Carta de Cobrança"));
    LblProcesso->setText(windowTitle());
    const QDate today = ctx.clock().pegaData();
    auto* per = new QHBoxLayout;
    EdtInicio = new core::DateEdit(this);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtFim = new core::DateEdit(this);
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    EdtInicio->setDate(today.addDays(-30));
    EdtFim->setDate(today);
    per->addWidget(EdtInicio);
    per->addWidget(new QLabel(QStringLiteral("até"), this));
    per->addWidget(EdtFim);
    per->addStretch();
    criteria()->addRow(QStringLiteral("Período"), per);
    Pessoa = new PersonChoice({{QStringLiteral("Ambos"), PersonKind::Both}, {QStringLiteral("P Física"), PersonKind::Natural},
                               {QStringLiteral("P Jurídica"), PersonKind::Legal}}, 0, this);
    criteria()->addRow(Pessoa);
    auto edit = [this](const char* name, const char* caption) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        criteria()->addRow(QString::fromUtf8(caption), e);
        return e;
    };
    Contato = edit("Contato", "Contato:");
    Tel = edit("Tel", "Tel:");
    Email = edit("Email", "Email:");
    DBGCarta = new core::QueryGrid(this);
    DBGCarta->setObjectName(QStringLiteral("DBGCarta"));
    DBGCarta->setColumns({report::col(QStringLiteral("codigo"), QStringLiteral("Código"), 60), report::col(QStringLiteral("nome"), QStringLiteral("Nome")),
                          report::col(QStringLiteral("valor"), QStringLiteral("Saldo"), 90).money(), report::col(QStringLiteral("imp"), QStringLiteral("Imp"), 35)});
    criteria()->addRow(DBGCarta);
    // AddPanelButton inserts at the front, so these three buttons appear in reverse order:
    // Filtrar, Planilha, Desmarca.
    BtnMTodos = AddPanelButton(Panel1, "BtnMTodos", QStringLiteral("&Desmarca"));
    BtnXLS = AddPanelButton(Panel1, "BtnXLS", QStringLiteral("&Planilha"));
    BtnFiltrar = AddPanelButton(Panel1, "BtnFiltrar", QStringLiteral("&Filtrar"));
    BtnVis->setText(QStringLiteral("&Visualizar"));
    BtnImp->setText(QStringLiteral("&Imprimir"));
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnXLS, &QPushButton::clicked, this, [this] { BtnXLSClick(); });
    connect(BtnMTodos, &QPushButton::clicked, this, [this] { BtnMTodosClick(); });
    // Activating a grid row flips that customer's mark.
    connect(DBGCarta, &core::QueryGrid::activated, this, [this](int row) { toggle(row); });
    // A preview returns at once. Print errors thrown as std::exception are shown in a message box
    // instead of leaving the slot.
    onReport = [this](core::TFrmModRel& rel, bool preview) {
        if (preview) return rel.preview(this);
        try {
            rel.print();
        } catch (const std::exception& e) {
            core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QString::fromUtf8(e.what()));
        }
    };
    // A cancelled dialog returns an empty string, and BtnXLSClick stops on it.
    askFileName = [this] { return QFileDialog::getSaveFileName(this, QStringLiteral("Planilha"), QString(), QStringLiteral("excel (*.xlsx)")); };
    resize(620, 620);
}

// Rebuilds the whole grid from m_customers and restores the current row when it is still in range,
// so toggling a mark does not move the cursor.
void TFrmcartaCobranca::showRows() {
    report::RowSet rs({QStringLiteral("codigo"), QStringLiteral("nome"), QStringLiteral("valor"), QStringLiteral("imp")});
    for (const LetterCustomer& c : m_customers)
        rs.addRow({c.codigo, c.nome, QVariant::fromValue(c.valor), c.marca ? QStringLiteral("✔") : QString()});
    const int current = DBGCarta->currentRow();
    DBGCarta->setRows(std::move(rs));
    if (current >= 0 && current < m_customers.size()) DBGCarta->setCurrentRow(current);
}

// Same rule as CollectionCriteria::periodOk. The accepted dates are stored here and used later by
// the letters and the sheet.
void TFrmcartaCobranca::BtnFiltrarClick() {
    if (!EdtInicio->isValid() || !EdtFim->isValid() || EdtInicio->date() > EdtFim->date()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Período inválido"));
        return;
    }
    m_from = EdtInicio->date();
    m_to = EdtFim->date();
    m_customers = ListLetterCustomers(m_ctx, m_from, m_to, Pessoa->kind());
    showRows();
}

// Ignores activations outside the list, such as row -1 when nothing is selected.
void TFrmcartaCobranca::toggle(int row) {
    if (row < 0 || row >= m_customers.size()) return;
    m_customers[row].marca = !m_customers[row].marca;
    showRows();
}

void TFrmcartaCobranca::BtnMTodosClick() {
    const bool mark = BtnMTodos->text() == QLatin1String("&Todos");
    for (LetterCustomer& c : m_customers) c.marca = mark;
    BtnMTodos->setText(mark ? QStringLiteral("&Desmarca") : QStringLiteral("&Todos"));
    showRows();
}

// LetterTable works from the current marks and the stored period, and an empty result means no
// letters. The branch's empresa record supplies the city of the date line and the signature. When
// it is missing, both are blank and the date line starts with ", ".
void TFrmcartaCobranca::letters(bool preview) {
    const report::RowSet table = LetterTable(m_ctx, m_customers, m_from, m_to);
    if (table.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem registros marcados"));
        return;
    }
    TFrmRCarta::Heading h;
    db::Query e(m_ctx.db(), QStringLiteral("SELECT cidade, nome FROM empresa WHERE filial = :f"));
    e.bind(QStringLiteral(":f"), m_ctx.session().vFilial).exec();
    const bool found = e.next();
    const QDate today = m_ctx.clock().pegaData();
    // The date is written in Brazilian Portuguese as the day, "de", the full month name, "de" and
    // the year.
    h.dateLine = (found ? e.str(QStringLiteral("cidade")) : QString()) + QStringLiteral(", ") +
                 QLocale(QLocale::Portuguese, QLocale::Brazil).toString(today, QStringLiteral("dd 'de' MMMM 'de' yyyy"));
    h.contactLine = QStringLiteral("Contato: ") + Contato->text() + QStringLiteral("  Telefone: ") + Tel->text();
    h.emailLine = QStringLiteral("Email: ") + Email->text();
    h.signature = found ? e.str(QStringLiteral("nome")) : QString();
    // The report lives on the stack only for the call to onReport, which must finish with it
    // before returning.
    TFrmRCarta rel(m_ctx, windowTitle(), h, table, m_customers);
    onReport(rel, preview);
}

void TFrmcartaCobranca::BtnVisClick() { letters(true); }
void TFrmcartaCobranca::BtnImpClick() { letters(false); }

// Writes an 18-column sheet with one row per row of the table. City, state and CEP come from the
// matching LetterCustomer rather than from the table.
void TFrmcartaCobranca::BtnXLSClick() {
    const report::RowSet table = LetterTable(m_ctx, m_customers, m_from, m_to);
    if (table.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem registros marcados"));
        return;
    }
    const QString typed = askFileName();
    if (typed.isEmpty()) return;
    const QStringList heads = {"cliforn", "nome", "endereco", "num", "complemento", "bairro", "Cidade", "Estado", "CEP", "contato",
                               "Email", "NPED", "fpg", "ndocto", "compl", "dtpgto", "vlpgto", "Imprime"};
    parties::SheetContent sheet;
    for (int c = 0; c < heads.size(); ++c) sheet.cells << parties::SheetCell{1, c + 1, heads[c], {}};
    // Codes keep their leading zeros: only the order number and the amount go as numbers.
    for (int c = 1; c <= heads.size(); ++c)
        if (c != 12 && c != 17) sheet.textColumns.insert(c);
    for (int r = 0; r < table.rowCount(); ++r) {
        const QString code = table.value(r, QStringLiteral("cliforn")).toString();
        LetterCustomer c;
        for (const LetterCustomer& k : m_customers)
            if (k.codigo == code) c = k;
        auto v = [&](const char* f) { return table.value(r, QString::fromLatin1(f)).toString(); };
        const QStringList texts = {code, v("nome"), v("endereco"), v("num"), v("complemento"), v("bairro"), c.cidade, c.estado, c.cep,
                                   v("contato"), v("email"), QString(), v("fpg"), v("ndocto"), v("compl"),
                                   db::Query::toDate(table.value(r, QStringLiteral("dtpgto"))).toString(QStringLiteral("dd/MM/yyyy")), QString(),
                                   v("imprime")};
        // The empty entries at indexes 11 and 16 stand for columns 12 and 17, which are written as
        // numbers just below.
        for (int i = 0; i < texts.size(); ++i)
            if (i != 11 && i != 16) sheet.cells << parties::SheetCell{r + 2, i + 1, texts[i], {}};
        // The order number and the amount go in as doubles, matching the two columns left out of
        // textColumns above.
        sheet.cells << parties::SheetCell{r + 2, 12, QString(), table.value(r, QStringLiteral("nped")).toDouble()}
                    << parties::SheetCell{r + 2, 17, QString(), Money::fromVariant(table.value(r, QStringLiteral("vlpgto"))).toDouble()};
    }
    SaveSheetAndTell(this, sheet, typed);
}

}  // namespace zc::finance
