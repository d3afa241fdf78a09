/*
 * Builds the "Cadastros" listings. Four combo boxes pick the register, the order, a publisher type
 * and a commission type. CadChange shows or hides the last two rows; it is connected to register
 * changes and also run once at construction. makeReport reads the choices, fetches rows with
 * SellerCommissionRows or RegisterRows, and passes them to one of two private report classes:
 * TFrmRCad for a code, name and value listing, and TFrmRCad2 for seller commissions grouped by
 * seller.
 */
#include "sales/reports/forms/FrmCCad.h"

#include "core/AppContext.h"
#include "core/Edition.h"
#include "sales/reports/RegisterListings.h"
#include "sales/reports/forms/SalesCriteria.h"

#include <QLabel>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>

namespace zc::sales {

using report::col;

namespace {

// Three-column listing (code, name, a value column). Its caption and numeric format come from the
// caller, so one class serves every register.
class TFrmRCad : public core::TFrmModRel {
public:
    TFrmRCad(core::AppContext& ctx, const QString& caption, const QString& tit, const QString& third, int decimals, report::RowSet rows)
        : TFrmModRel(ctx) {
        QR().title = caption;
        QR().pageHeader = TitleLines({tit});
        QR().columns = {col(QStringLiteral("codigo"), QStringLiteral("Código"), 80), col(QStringLiteral("nome"), QStringLiteral("Nome"))};
        auto c = col(QStringLiteral("valor"), third, 100);
        // A negative decimals count leaves the value column unformatted. makeReport passes -1 for
        // Clientes (a phone number) and for registers with no value caption.
        if (decimals >= 0) c.number(decimals);
        QR().columns.push_back(c);
        // The record count is read here, before the next line moves rows into the report.
        QR().summaryBand = TotalLines({{QStringLiteral("Qtde de Registros:  ") + QString::number(rows.rowCount()), QString()}});
        setRows(std::move(rows));
    }
};

// Seller commission listing. Each row is a publisher or section line under a group header keyed on
// the seller's "codigo", which shows the seller's general commission.
class TFrmRCad2 : public core::TFrmModRel {
public:
    TFrmRCad2(core::AppContext& ctx, const QString& caption, report::RowSet rows) : TFrmModRel(ctx) {
        QR().title = caption;
        QR().pageHeader = TitleLines({QStringLiteral("Cadastro de Vendedores - Comissão por Seção/Editora")});
        QR().columns = {col(QStringLiteral("grupo"), QStringLiteral("Código"), 70),
                        col(QStringLiteral("nomegrupo"), QStringLiteral("Nome do Vendedor/Editora/Seção")).text([](const report::RowRef& r) {
                            // Rows whose "tipo" is "S" get the "Seção: " prefix; every other value
                            // is labelled as a publisher.
                            const bool section = r.text(QStringLiteral("tipo")) == QLatin1String("S");
                            return (section ? QStringLiteral("Seção: ") : QStringLiteral("Editora: ")) + r.text(QStringLiteral("nomegrupo")).trimmed();
                        }),
                        col(QStringLiteral("descmin"), QStringLiteral("Desc Min"), 70).number(2),
                        col(QStringLiteral("descmax"), QStringLiteral("Desc Max"), 70).number(2),
                        col(QStringLiteral("comissao"), QStringLiteral("Comissão"), 70).number(2)};
        // noTotals keeps per-seller subtotals off the group, which holds only percentage columns.
        QR().groups = {report::group(QStringLiteral("codigo")).header(QStringLiteral("{codigo} {nome}   Comissão Geral: {geral}")).noTotals()};
        QR().summaryBand = TotalLines({{QStringLiteral("Qtde de Registros:  ") + QString::number(rows.rowCount()), QString()}});
        setRows(std::move(rows));
    }
};

}  // namespace

TFrmCCad::TFrmCCad(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCCad"));
    setWindowTitle(QStringLiteral("Cadastros"));
    setToolTip(QStringLiteral("Consulta de Cadastros"));
    const auto combo = [this](const char* name, const QString& caption, const QStringList& items) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        criteria()->addRow(caption, c);
        return c;
    };
    Cad = combo("Cad", QStringLiteral("Cadastro"),
                {QStringLiteral("Clientes"), QStringLiteral("Editoras"), QStringLiteral("Especialidades"), QStringLiteral("Status"),
                 QStringLiteral("Vendedores")});
    Ordem = combo("Ordem", QStringLiteral("Ordem"), {QStringLiteral("Código"), QStringLiteral("Nome")});
    RGTipo = combo("RGTipo", QStringLiteral("Tipo"),
                   {QStringLiteral("Editoras Distribuidas"), QStringLiteral("Comercializadas"), QStringLiteral("Não comercializadas")});
    TpComissao = combo("TpComissao", QStringLiteral("Tipo de Comissão"), {QStringLiteral("Geral"), QStringLiteral("Seção/Editoras")});
    // The lambda lets the private CadChange take a signal without declaring it a slot.
    connect(Cad, &QComboBox::currentIndexChanged, this, [this] { CadChange(); });
    // Sets the initial row visibility, because no index change fires for the first item.
    CadChange();
}

void TFrmCCad::CadChange() {
    // The cast relies on the combo items being listed in the same order as the Register values.
    const Register r = Register(Cad->currentIndex());
    // The publisher type row applies only when the session's edition is Tamblor. makeReport
    // repeats this test so a hidden row is never read.
    const bool distribution = core::Edition(m_ctx.session().vSfw).is(core::EditionId::Tamblor);
    criteria()->setRowVisible(RGTipo, r == Register::Editoras && distribution);
    criteria()->setRowVisible(TpComissao, r == Register::Vendedores);
}

std::unique_ptr<core::TFrmModRel> TFrmCCad::makeReport() {
    const Register r = Register(Cad->currentIndex());
    const bool byName = Ordem->currentIndex() == 1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<core::TFrmModRel> rel;
    // TpComissao index 1 is "Seção/Editoras"; "Geral" falls through to the plain listing.
    if (r == Register::Vendedores && TpComissao->currentIndex() == 1) {
        rel = std::make_unique<TFrmRCad2>(m_ctx, windowTitle(), SellerCommissionRows(m_ctx, byName));
    } else {
        const bool typed = r == Register::Editoras && core::Edition(m_ctx.session().vSfw).is(core::EditionId::Tamblor);
        // Shifts the combo index by one to get the status, so index 0 becomes PublisherStatus(1).
        // Untyped listings use Todas.
        const PublisherStatus status = typed ? PublisherStatus(RGTipo->currentIndex() + 1) : PublisherStatus::Todas;
        QString tit = QStringLiteral("Cadastro de ") + Cad->currentText();
        if (typed) {
            // Indexed by the same RGTipo index, so this array must keep its three entries in the
            // combo's order.
            static const char* titles[] = {"Editoras Distribuidas", "Editoras Comercializadas", "Editoras não Comercializadas"};
            tit = QString::fromUtf8(titles[RGTipo->currentIndex()]);
        }
        QString third;
        int decimals = -1;
        // Especialidades and Status hit default, keeping an empty caption and decimals -1.
        switch (r) {
        case Register::Clientes: third = QStringLiteral("Telefone"); break;
        case Register::Editoras: third = QStringLiteral("Desc%"); decimals = 2; break;
        case Register::Vendedores: third = QStringLiteral("Com%"); decimals = 2; break;
        default: break;
        }
        rel = std::make_unique<TFrmRCad>(m_ctx, windowTitle(), tit, third, decimals, RegisterRows(m_ctx, r, byName, status));
    }
    QApplication::restoreOverrideCursor();
    return rel;
}

}  // namespace zc::sales
