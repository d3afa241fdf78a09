/*
 * Builds the "Vendas por País de Origem" filter form and its report. The form takes a period, an
 * optional numeric country code whose name is looked up as it is typed, and a summary check box.
 * makeReport passes the period and the code, when it parses, to SalesByCountry. TFrmRVdPais then
 * prints either every product grouped by country or one total line per country. Both forms close
 * with the discount, the charges and the period's sales.
 */
#include "sales/reports/forms/FrmVdPais.h"

#include "core/AppContext.h"
#include "core/ProductLookups.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "sales/reports/SectionCountrySales.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace zc::sales {

using report::col;

namespace {

class TFrmRVdPais : public core::TFrmModRel {
public:
    TFrmRVdPais(core::AppContext& ctx, const QString& caption, const QString& tit, bool summaryOnly, CountrySales s) : TFrmModRel(ctx) {
        QR().title = caption;
        QR().pageHeader = TitleLines({tit});
        // The discount always uses the totals of every row, taken before any regrouping or move.
        double list = 0, sale = 0;
        for (int r = 0; r < s.rows.rowCount(); ++r) {
            list += s.rows.value(r, QStringLiteral("vdlista")).toDouble();
            sale += s.rows.value(r, QStringLiteral("vendas")).toDouble();
        }
        if (summaryOnly) {
            // One line per country: its totals.
            report::RowSet countries(QStringList{QStringLiteral("title"), QStringLiteral("qtde"), QStringLiteral("vdlista"), QStringLiteral("vendas")});
            // Rows are folded by runs of equal pais. The inner loop leaves r on the next country's
            // first row, so the outer loop has no increment. Example: pais 1, 1, 2 gives two
            // lines, the first summing rows 0 and 1. A country split over two separate runs gives
            // two lines.
            for (int r = 0; r < s.rows.rowCount();) {
                const int pais = s.rows.value(r, QStringLiteral("pais")).toInt();
                const QString nome = s.rows.value(r, QStringLiteral("nomepais")).toString().trimmed();
                double q = 0, l = 0, v = 0;
                for (; r < s.rows.rowCount() && s.rows.value(r, QStringLiteral("pais")).toInt() == pais; ++r) {
                    q += s.rows.value(r, QStringLiteral("qtde")).toDouble();
                    l += s.rows.value(r, QStringLiteral("vdlista")).toDouble();
                    v += s.rows.value(r, QStringLiteral("vendas")).toDouble();
                }
                // The value order must match the four column names the RowSet was built with.
                countries.addRow(QVector<QVariant>{QStringLiteral("Total do País ") + nome, q, l, v});
            }
            QR().columns = {col(QStringLiteral("title"), QStringLiteral("Descrição")), col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 55).integer().sum(),
                            col(QStringLiteral("vdlista"), QStringLiteral("Valor Lista"), 85).money().sum(),
                            col(QStringLiteral("vendas"), QStringLiteral("Valor Venda"), 85).money().sum()};
            setRows(std::move(countries));
        } else {
            // The description settings are read once here and copied into the column lambda, which
            // builds each row's description from them.
            const core::DescriptionSettings ds = core::ReadDescriptionSettings(ctx);
            QR().columns = {col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 50),
                            col(QStringLiteral("title"), QStringLiteral("Descrição")).text([ds](const report::RowRef& r) {
                                return core::ProductDisplayLine(ds, r.text(QStringLiteral("author")).trimmed(), r.text(QStringLiteral("title")).trimmed(),
                                                                r.text(QStringLiteral("edition")).trimmed(), QString());
                            }),
                            col(QStringLiteral("shortn"), QStringLiteral("Editora"), 55),
                            col(QStringLiteral("isbn1"), QStringLiteral("ISBN"), 95),
                            col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 45).integer().sum(),
                            col(QStringLiteral("vdlista"), QStringLiteral("Valor Lista"), 75).money().sum(),
                            col(QStringLiteral("vendas"), QStringLiteral("Valor Venda"), 75).money().sum(),
                            col(QStringLiteral("disp"), QStringLiteral("Disp"), 40).integer()};
            QR().groups = {report::group(QStringLiteral("pais")).header(QStringLiteral("País: {nomepais}")).footer(QStringLiteral("Total do País {nomepais}"))};
            setRows(std::move(s.rows));
        }
        QR().summary = QStringLiteral("Totais:");
        QList<QPair<QString, QString>> lines{{QStringLiteral("Desconto concedido:"), DiscountText(list, sale)}};
        // When s.charges is absent, the charges line keeps its label with an empty value.
        lines << qMakePair(QStringLiteral("Valor Frete/IPI/Outros:"), s.charges ? MoneyText(*s.charges) : QString());
        // With charges, the period's sales are the sale sum plus the charges, each taken in cents.
        // Example: sale 100.004 and charges 5.126 give round(10000.4 + 513) / 100 = 105.13.
        // Without charges they are the plain sum of vendas.
        lines << qMakePair(QStringLiteral("Vendas do Período:"),
                           MoneyText(s.charges ? std::round(sale * 100 + std::round(*s.charges * 100)) / 100 : sale));
        QR().summaryBand = TotalLines(lines);
    }
};

}  // namespace

TFrmVdPais::TFrmVdPais(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmVdPais"));
    setWindowTitle(QStringLiteral("Vendas por País de Origem"));
    m_period = AddPeriod(ctx, this, criteria());
    dtInicio = m_period.start;
    dtFim = m_period.end;
    DBPais = new QLineEdit(this);
    DBPais->setObjectName(QStringLiteral("DBPais"));
    DBPais->setValidator(new QIntValidator(0, 99999, DBPais));
    LblPais = new QLabel(this);
    LblPais->setObjectName(QStringLiteral("LblPais"));
    criteria()->addRow(QStringLiteral("País:"), DBPais);
    criteria()->addRow(QString(), LblPais);
    // Each edit queries the country name; a box that does not parse, or a code with no match,
    // shows an empty label. The lambda holds ctx by reference, so the context must outlive the
    // form.
    connect(DBPais, &QLineEdit::textChanged, this, [this, &ctx](const QString& t) {
        bool ok = false;
        const int code = t.trimmed().toInt(&ok);
        LblPais->setText(ok ? ctx.db().scalar(QStringLiteral("SELECT nome FROM paises WHERE codigo = :c"), {{QStringLiteral(":c"), code}}).toString().trimmed()
                            : QString());
    });
    Resumo = new QCheckBox(QStringLiteral("Mostrar Resumo"), this);
    Resumo->setObjectName(QStringLiteral("Resumo"));
    criteria()->addRow(Resumo);
}

std::unique_ptr<core::TFrmModRel> TFrmVdPais::makeReport() {
    Period p;
    // If ReadPeriod returns false, p is not used and no report opens.
    if (!ReadPeriod(this, m_period, &p)) return nullptr;
    std::optional<int> country;
    bool ok = false;
    const int code = DBPais->text().trimmed().toInt(&ok);
    // An empty or non-numeric box leaves country unset, which is passed to SalesByCountry unset.
    if (ok) country = code;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CountrySales s = SalesByCountry(m_ctx, p, country);
    QApplication::restoreOverrideCursor();
    if (s.rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem vendas neste período"));
        return nullptr;
    }
    return std::make_unique<TFrmRVdPais>(m_ctx, windowTitle(), QStringLiteral("Vendas por País: ") + PeriodText(m_period), Resumo->isChecked(),
                                         std::move(s));
}

}  // namespace zc::sales
