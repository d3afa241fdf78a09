/*
 * Runs the consigned-products report form. The criteria widgets on the TFrmModFiltro base choose
 * supplier, period, product, section, sort order and summary mode, and makeReport turns them into
 * a ConsignedFilter. Summary mode calls ConsignedSummary and prints per-supplier totals with
 * TFrmResCsg. Detail mode also sets supplier, product and order, calls ConsignedDetail, appends a
 * line total and prints with TFrmRCsg, grouped by supplier. makeReport returns null after showing
 * a message when the end date is invalid or no rows are found.
 */
#include "purchasing/forms/FrmCCsg.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/ProductLookups.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "parties/forms/ProductChooser.h"
#include "purchasing/ConsignedProducts.h"
#include "purchasing/forms/PurchasingFormParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zc::purchasing {

namespace {

using report::col;

// Summary layout: one line per supplier, with quantity and value summed into a final total.
class TFrmResCsg : public core::TFrmModRel {
public:
    TFrmResCsg(core::AppContext& ctx, const QString& caption, const QString& heading) : core::TFrmModRel(ctx) {
        QR().title = caption;
        HeadingBand(QR(), {heading});
        QR().columns = {col("cliforn", QStringLiteral("Fornecedor"), 60), col("nome", QString()),
                        col("qtde", QStringLiteral("Qtde"), 70).quantity().sum(), col("valor", QStringLiteral("Valor"), 90).money().sum()};
        QR().summary = QStringLiteral("Total:");
    }
};

// Detail layout: landscape, with a header and a total footer for each "cliforn" group and a grand
// total.
class TFrmRCsg : public core::TFrmModRel {
public:
    // desc is captured by value in the description column's lambda, so it is still available when
    // rows are rendered after the constructor returns.
    TFrmRCsg(core::AppContext& ctx, const QString& caption, const QString& heading, const core::DescriptionSettings& desc)
        : core::TFrmModRel(ctx) {
        QR().title = caption;
        QR().landscape = true;
        HeadingBand(QR(), {heading});
        QR().columns = {
            col("nbook", QStringLiteral("#Livro"), 50),
            col("isbn1", QStringLiteral("ISBN/EAN"), 90),
            col("shortn", QStringLiteral("Editora"), 55),
            col("title", QStringLiteral("Descrição")).text([desc](const report::RowRef& r) {
                // The description comes from the trimmed author, title and edition, with an empty
                // fourth part, laid out as desc prescribes.
                return core::ProductDisplayLine(desc, r.text(QStringLiteral("author")).trimmed(), r.text(QStringLiteral("title")).trimmed(),
                                                r.text(QStringLiteral("edition")).trimmed(), QString());
            }),
            col("nped", QStringLiteral("Pedido"), 55).integer(),
            col("nf", QStringLiteral("NFiscal"), 55).integer(),
            col("dtped", QStringLiteral("Data"), 60).date(),
            col("qtde", QStringLiteral("Qtde"), 45).quantity().sum(),
            col("prunit", QStringLiteral("Preço"), 65).money(),
            col("total", QStringLiteral("Total"), 75).money().sum(),
        };
        QR().groups = {report::group("cliforn").header(QStringLiteral("Fornecedor: {cliforn} {nome}"))
                           .footer(QStringLiteral("Total do Fornecedor: {nome}"))};
        QR().summary = QStringLiteral("Total de consignações:");
    }
};

// The period of the heading: " de <start> até <end>", or " até <end>" without a start.
QString periodText(const QDate& start, const QDate& end) {
    const QString fmt = QStringLiteral("dd/MM/yy");
    // The end date is not checked here; makeReport rejects an invalid end before this is called.
    return (start.isValid() ? QStringLiteral(" de ") + start.toString(fmt) : QString()) + QStringLiteral(" até ") + end.toString(fmt);
}

}  // namespace

TFrmCCsg::TFrmCCsg(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCCsg"));
    setWindowTitle(QStringLiteral("Produtos Consignados"));

    auto* forn = new QHBoxLayout;
    EdtForn = new QLineEdit(this);
    EdtForn->setObjectName(QStringLiteral("EdtForn"));
    // Six characters, the only length the textChanged lookup queries.
    EdtForn->setMaxLength(6);
    EdtForn->setMaximumWidth(80);
    BtnF = new QPushButton(QStringLiteral("&F"), this);
    BtnF->setAutoDefault(false);
    LblEditora = new QLabel(QStringLiteral("Todos os fornecedores"), this);
    LblEditora->setObjectName(QStringLiteral("LblEditora"));
    forn->addWidget(EdtForn);
    forn->addWidget(BtnF);
    forn->addWidget(LblEditora, 1);
    criteria()->addRow(QStringLiteral("Fornec"), forn);

    auto* period = new QHBoxLayout;
    dtInicio = new core::DateEdit(this);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtFim = new core::DateEdit(this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    // The end date defaults to the context clock's date; the start is left unset.
    dtFim->setDate(ctx.clock().pegaData());
    period->addWidget(dtInicio);
    period->addWidget(new QLabel(QStringLiteral("Data final"), this));
    period->addWidget(dtFim);
    period->addStretch();
    criteria()->addRow(QStringLiteral("Data inicial"), period);

    auto* product = new QHBoxLayout;
    auto edit = [&](const char* name, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (width) e->setMaximumWidth(width);
        // Each product box goes through eventFilter, so Enter in any of them starts the search.
        e->installEventFilter(this);
        product->addWidget(e);
        return e;
    };
    EdtCod = edit("EdtCod", 110);
    product->addWidget(new QLabel(QStringLiteral("Autor"), this));
    EdtAutor = edit("EdtAutor", 0);
    product->addWidget(new QLabel(QStringLiteral("Título"), this));
    EdtTit = edit("EdtTit", 0);
    BtnPesq = new QPushButton(QStringLiteral("Pesquisar"), this);
    BtnPesq->setAutoDefault(false);
    product->addWidget(BtnPesq);
    criteria()->addRow(QStringLiteral("#Livro/ISBN"), product);

    EdtSecao = new core::CodeTableLookup(ctx.db(), QStringLiteral("secao"), QStringLiteral("Seções"), this, 3);
    EdtSecao->setObjectName(QStringLiteral("EdtSecao"));
    criteria()->addRow(QStringLiteral("Seção"), EdtSecao);

    Ordem = new QComboBox(this);
    Ordem->setObjectName(QStringLiteral("Ordem"));
    // Item positions are cast to ConsignedFilter::Order in makeReport, so this order must match
    // that enum's.
    Ordem->addItems({QStringLiteral("Data"), QStringLiteral("Autor"), QStringLiteral("Título"), QStringLiteral("Editora")});
    criteria()->addRow(QStringLiteral("Classificado por"), Ordem);
    Resumo = new QCheckBox(QStringLiteral("Resumo p/Fornecedor"), this);
    Resumo->setObjectName(QStringLiteral("Resumo"));
    criteria()->addRow(QString(), Resumo);
    resize(720, 330);

    connect(EdtForn, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The lookup runs only at exactly six characters. Any other length, such as "12345", or a
        // code with no supplier, blanks the label.
        const auto f = t.size() == 6 ? core::OpenSupplierByCode(m_ctx.db(), t) : std::nullopt;
        LblEditora->setText(f ? f->nome : QString());
    });
    connect(BtnF, &QPushButton::clicked, this, [this] {
        // setText first fires the textChanged lookup; the picked name then overwrites the label.
        if (const auto picked = PickSupplier(m_ctx, this)) {
            EdtForn->setText(picked->first);
            LblEditora->setText(picked->second);
        }
    });
    connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
}

bool TFrmCCsg::eventFilter(QObject* obj, QEvent* e) {
    // Only Return or Enter in the three product boxes is consumed; other keys go to the base
    // filter.
    if ((obj == EdtCod || obj == EdtAutor || obj == EdtTit) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtnPesqClick();
            return true;
        }
    }
    return core::TFrmModFiltro::eventFilter(obj, e);
}

void TFrmCCsg::BtnPesqClick() {
    // The search gets the raw text of all three boxes. If nothing is chosen, focus returns to the
    // code box and the typed text stays.
    const auto found = parties::SearchAnyProduct(m_ctx, this, EdtCod->text(), EdtAutor->text(), EdtTit->text());
    if (!found) {
        EdtCod->setFocus();
        return;
    }
    // The chosen product's trimmed fields replace whatever partial text was typed.
    EdtCod->setText(found->nbook.trimmed());
    EdtAutor->setText(found->author.trimmed());
    EdtTit->setText(found->title.trimmed());
}

std::unique_ptr<core::TFrmModRel> TFrmCCsg::makeReport() {
    // Both the widget and its date must be valid; the end date is the only required criterion.
    if (!dtFim->isValid() || !dtFim->date().isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida"));
        dtFim->setFocus();
        return nullptr;
    }
    ConsignedFilter f;
    f.end = dtFim->date();
    // An unreadable start date only drops the lower limit.
    f.start = dtInicio->date();
    f.secao = EdtSecao->code();
    QString heading = QStringLiteral("Produtos Consignados") + periodText(f.start, f.end);
    const QString sectionPart =
        f.secao.isEmpty() ? QString() : QStringLiteral(" - Seção: ") + f.secao + QStringLiteral(" - ") + EdtSecao->name();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::RowSet rows;
    // Summary mode ignores the supplier, product and order boxes; its filter carries only the
    // dates and the section.
    const bool summary = Resumo->isChecked();
    try {
        if (summary) {
            rows = ConsignedSummary(m_ctx, f);
        } else {
            f.supplier = EdtForn->text().trimmed();
            f.nbook = EdtCod->text().trimmed();
            // An index of -1 (no item selected) becomes 0, the first order.
            f.order = static_cast<ConsignedFilter::Order>(std::max(0, Ordem->currentIndex()));
            rows = ConsignedDetail(m_ctx, f);
        }
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // The same warning is shown in both modes, whichever criterion emptied the result.
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existe consignação em aberto deste fornecedor"));
        return nullptr;
    }
    std::unique_ptr<core::TFrmModRel> rel;
    if (summary) {
        rel = std::make_unique<TFrmResCsg>(m_ctx, windowTitle(), heading + sectionPart);
    } else {
        // The supplier goes into the heading only in detail mode and only when a code was typed;
        // the section part comes last in both modes.
        if (!f.supplier.isEmpty())
            heading += QStringLiteral(" - ") + f.supplier + QLatin1Char(' ') + LblEditora->text().trimmed();
        rel = std::make_unique<TFrmRCsg>(m_ctx, windowTitle(), heading + sectionPart, core::ReadDescriptionSettings(m_ctx));
        // The line total, computed once so the group and report totals add the printed values.
        report::RowSet withTotal(rows.columns() + QStringList{QStringLiteral("total")});
        for (int r = 0; r < rows.rowCount(); ++r) {
            QVector<QVariant> v = rows.row(r);
            const Money unit = Money::fromVariant(rows.value(r, QStringLiteral("prunit")));
            // The product is computed in Money and then converted; for example, a price of 12.50
            // times 3 gives 37.50, which becomes the "total" cell.
            v << (unit * int64_t(rows.value(r, QStringLiteral("qtde")).toInt())).toDouble();
            withTotal.addRow(std::move(v));
        }
        rows = std::move(withTotal);
    }
    // The rows are moved into the report, which owns them from here on.
    rel->setRows(std::move(rows));
    return rel;
}

}  // namespace zc::purchasing
