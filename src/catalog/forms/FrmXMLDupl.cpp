/*
 * Shows the active products that one imported item matches and lets the user pick one of them.
 * DuplicateCandidates turns the item's ISBN into its two barcode forms and loads every active
 * product carrying either form. TfrmXMLDupl shows those rows in a grid, with the first row already
 * current. The caller fills or hides the four labels after construction and before exec(). Once
 * the dialog is accepted, chosenNbook and chosenTitle read the current grid record.
 * ChooseAmongDuplicates runs this whole sequence for a spreadsheet import.
 */
#include "catalog/forms/FrmXMLDupl.h"

#include "catalog/forms/FormHelpers.h"
#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/Edition.h"
#include "core/Session.h"
#include "core/TextRoutines.h"
#include "core/widgets/QueryGrid.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace zc::catalog {

TfrmXMLDupl::TfrmXMLDupl(core::AppContext& ctx, report::RowSet candidates, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmXMLDupl"));
    setWindowTitle(QStringLiteral("Importação XML - Produto com vários cadastros"));
    resize(760, 360);
    DescricaoXML = new QLabel(QStringLiteral("Descrição:"), this);
    DescricaoXML->setObjectName(QStringLiteral("DescricaoXML"));
    CodXML = new QLabel(QStringLiteral("Cod Produto Fornecedor:"), this);
    CodXML->setObjectName(QStringLiteral("CodXML"));
    QtdeXML = new QLabel(QStringLiteral("Quantidade:"), this);
    QtdeXML->setObjectName(QStringLiteral("QtdeXML"));
    PrecoXML = new QLabel(QStringLiteral("Preço:"), this);
    PrecoXML->setObjectName(QStringLiteral("PrecoXML"));
    Grd = new core::QueryGrid(this);
    Grd->setObjectName(QStringLiteral("Grd"));
    auto status = forms::gridColumn("statcd", "St", 40);
    // Maps the status code to a short word: "X", "A" and "U" each get their own word, and any
    // other code, blank included, shows nothing.
    status.compute = [](const report::RowRef& r) {
        const QString s = r.value(QStringLiteral("statcd")).toString().trimmed();
        if (s == QLatin1String("X")) return QStringLiteral("Esg");
        if (s == QLatin1String("A")) return QStringLiteral("Pre");
        if (s == QLatin1String("U")) return QStringLiteral("Usa");
        return QString();
    };
    // One edition shows the publisher's distribution status ("D", "C" or other) in a column of its own.
    const bool tamblor = core::Edition(ctx.session().vSfw).is(core::EditionId::Tamblor);
    // The title narrows from 454 to 430 in that edition, so the extra 24-wide "Tp" column fits:
    // 454 − 24 = 430.
    std::vector<report::ReportColumn> columns = {forms::gridColumn("nbook", "Código", 60), forms::gridColumn("title", "Título", tamblor ? 430 : 454),
                                                 status, forms::gridColumn("edition", "Ed", 40), forms::gridColumn("ano", "Ano", 50),
                                                 forms::gridColumn("shortn", "Editora", 70), forms::gridColumn("list", "Preço R$", 80).money()};
    // "Tp" is appended last and shows cf.status, the joined supplier's status, which is null when
    // no supplier matched.
    if (tamblor) columns.push_back(forms::gridColumn("status", "Tp", 24));
    Grd->setColumns(columns);
    // Titles of this year or later stand out.
    const QString year = QString::number(ctx.clock().pegaData().year());
    // The year is compared as text, which orders four-digit years the same as numbers. The lambda
    // reads Grd->rows() on each call, so it sees the rows set below. An empty ano is never
    // highlighted.
    Grd->model()->rowForeground = [this, year](int row) {
        const QString ano = Grd->rows().value(row, QStringLiteral("ano")).toString().trimmed();
        return !ano.isEmpty() && ano >= year ? QColor(Qt::darkBlue) : QColor();
    };
    Grd->setRows(std::move(candidates));
    // Making the first row current lets OK choose it without a click. With no rows nothing is
    // current, and chosenNbook comes back empty.
    if (Grd->rows().rowCount() > 0) Grd->setCurrentRow(0);
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    auto* labels = new QHBoxLayout;
    labels->addWidget(DescricaoXML, 1);
    labels->addWidget(CodXML);
    labels->addWidget(QtdeXML);
    labels->addWidget(PrecoXML);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancelar);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(labels);
    lay->addWidget(Grd, 1);
    lay->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // activated (a double click or Enter in the grid) accepts with whatever row is current.
    connect(Grd, &core::QueryGrid::activated, this, [this](int) { accept(); });
}

QString TfrmXMLDupl::chosenNbook() const { return Grd->currentRecord().value(QStringLiteral("nbook")).toString().trimmed(); }
QString TfrmXMLDupl::chosenTitle() const { return Grd->currentRecord().value(QStringLiteral("title")).toString().trimmed(); }

report::RowSet DuplicateCandidates(core::AppContext& ctx, const QString& isbn) {
    // Non-digits are dropped, so hyphenated or spaced ISBNs give the same digits.
    const QString d = core::DigitsOnly(isbn);
    QString a, b;
    // For 13 digits, a is the code as completed by CompleteEan13. mid(3, 9) skips the three-digit
    // prefix and the final check digit, keeping the nine digits from which CompleteIsbn10 builds
    // the 10-digit form.
    if (d.size() == 13) {
        a = core::CompleteEan13(d);
        b = core::CompleteIsbn10(d.mid(3, 9));
    } else if (d.size() == 10 && d.startsWith(QLatin1String("85"))) {
        a = d;
        b = core::CompleteEan13(QStringLiteral("978") + d);
    }
    // The LEFT JOIN keeps products whose publisher has no supplier record (tipo 'F'); shortn and
    // status are then null. Rows are ordered by product code.
    return report::RowSet::fromSql(ctx.db(),
                                   QStringLiteral("SELECT lv.nbook, lv.title, lv.statcd, lv.edition, lv.ano, cf.shortn, lv.list, lv.di, cf.status "
                                                  "FROM livros lv LEFT JOIN cliforn cf ON cf.codigo = lv.publisher AND cf.tipo = 'F' "
                                                  "WHERE lv.ativo = 1 AND (lv.isbn1 = :a OR lv.isbn1 = :b) ORDER BY lv.nbook"),
                                   {{QStringLiteral(":a"), a}, {QStringLiteral(":b"), b}});
}

std::optional<ChosenProduct> ChooseAmongDuplicates(core::AppContext& ctx, const QString& isbn, const QString& titulo,
                                                   const QString& quantityText, QWidget* parent) {
    report::RowSet rows = DuplicateCandidates(ctx, isbn);
    // Without candidates no dialog opens. Even a single candidate is shown, so the user must still
    // confirm it.
    if (rows.isEmpty()) return std::nullopt;
    TfrmXMLDupl chooser(ctx, std::move(rows), parent);
    // Relabels the dialog for spreadsheet import. The supplier code and price labels are hidden,
    // and quantity is shown only when text is given.
    chooser.setWindowTitle(QStringLiteral("Importação Excel - Produto com vários cadastros"));
    chooser.DescricaoXML->setText(QStringLiteral("Descrição: ") + titulo);
    chooser.CodXML->hide();
    if (quantityText.isEmpty()) chooser.QtdeXML->hide();
    else chooser.QtdeXML->setText(QStringLiteral("Quantidade: ") + quantityText);
    chooser.PrecoXML->hide();
    // An accept with no current row counts as a cancel.
    if (chooser.exec() != QDialog::Accepted || chooser.chosenNbook().isEmpty()) return std::nullopt;
    return ChosenProduct{chooser.chosenNbook(), chooser.chosenTitle()};
}

}  // namespace zc::catalog
