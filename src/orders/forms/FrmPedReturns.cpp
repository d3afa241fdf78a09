// Returns, settlements and transfer references on the counter form: the picker of earlier lines,
// supplier and branch choice, the supplier's returnable documents and the copy of an earlier return.
#include "orders/forms/FrmPed.h"

#include "core/AppContext.h"
#include "core/IcmsTaxpayer.h"
#include "core/PartyLookups.h"
#include "core/TextRoutines.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "orders/CustomerChecks.h"
#include "orders/forms/FrmAuxER.h"
#include "orders/forms/FrmPickParty.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zc::orders {

namespace {

// Caption shared by every warning on the returns screens.
const QString kReturnsCaption = QStringLiteral("Atenção!");

// The picker works on exam-shaped rows; the buffer keeps its own row type and takes back what stays
// open, line by line (the earlier line id is unique).
template <typename Row>
int pickHeld(core::AppContext& ctx, OrderEngine& engine, QList<Row>& buffer, QChar vER, const QString& title,
             QWidget* parent, const std::function<void(TFrmAuxER&)>& drive = {}, const QString& op = {}) {
    // Each buffer row is copied field by field into a picker row. NF is copied only when the row
    // type already derives from AxExameRow.
    QList<core::AxExameRow> rows;
    for (const Row& r : buffer) {
        core::AxExameRow x;
        static_cast<core::WorkSetProduct&>(x) = r;
        x.dtped = r.dtped;
        x.nbook = r.nbook;
        x.op = r.op;
        x.filial = r.filial;
        x.shortn = r.shortn;
        x.prunit = r.prunit;
        x.prlista = r.prlista;
        x.qtde = r.qtde;
        x.disp = r.disp;
        x.NPED = r.NPED;
        x.nreg = r.nreg;
        if constexpr (std::is_base_of_v<core::AxExameRow, Row>) x.NF = r.NF;
        rows << x;
    }
    TFrmAuxER picker(ctx, engine, rows, vER, title, parent);
    picker.setOperation(op);
    // A drive callback replaces the modal exec, so a caller can add products programmatically.
    if (drive) drive(picker);
    else picker.exec();
    // After the picker, a buffer row survives only if rows still holds an entry with the same nreg
    // and NPED, and it takes that entry's qtde. For example, 5 held with 2 left gives 2; rows not
    // found drop out.
    QList<Row> kept;
    for (Row r : buffer) {
        for (const core::AxExameRow& x : rows)
            if (x.nreg == r.nreg && x.NPED == r.NPED) {
                r.qtde = x.qtde;
                kept << r;
                break;
            }
    }
    buffer = kept;
    return picker.added();
}

// Street and number are followed by two spaces, the later parts by single spaces.
QString addressLine(const core::Party& p) {
    return p.endereco + QStringLiteral("  ") + p.num + QStringLiteral("  ") + p.complemento + QLatin1Char(' ') + p.cep +
           QLatin1Char(' ') + p.cidade + QLatin1Char(' ') + p.estado;
}

}  // namespace

// The button that was clicked picks the buffer, the picker kind (vER) and the title. Each branch
// re-enables its button only while its buffer still holds rows.
void TFrmPed::BtnAuxClick(QPushButton* sender) {
    QString title;
    QChar vER;
    const bool purchaseVouchers = m_mode.word == core::CounterModeWord::NFPCompra;
    if (sender == BtnCsg) {
        // A settlement of consignments and a complementary note take the supplier's received lines.
        const bool supplierLines = vOp == QLatin1String("M") || vOp == QLatin1String("U");
        // Settlements (M) and complementary notes (U) use the supplier buffer with kind 'C'; every
        // other op uses the exam buffer.
        if (supplierLines) pickHeld(m_ctx, *m_engine, AxDevFF, QLatin1Char('C'), QStringLiteral("Produtos Consignados"), this);
        else pickHeld(m_ctx, *m_engine, AxExame, QLatin1Char('E'), QStringLiteral("Produtos em Exame"), this);
        BtnCsg->setEnabled(supplierLines ? !AxDevFF.isEmpty() : !AxExame.isEmpty());
    } else if (sender == BtnDev) {
        struct DevRow {
            char op;
            char vER;
            const char* title;
        };
        // Maps each return op to the picker kind and title. An op not in the table keeps kind 'E'
        // and an empty title.
        static const DevRow kDev[] = {{'3', 'E', "Devolução de Exame"},       {'4', 'V', "Devolução de Venda"},
                                      {'7', 'C', "Devolução de Consignação"}, {'Q', 'C', "Devolução de Consignação"},
                                      {'8', 'C', "Devolução de Compra"},      {'F', 'E', "Retorno de Congresso"},
                                      {'2', 'E', "Venda de Congresso/Evento"}, {'J', 'V', "Remessa Entrega Futura"}};
        vER = QLatin1Char('E');
        for (const DevRow& d : kDev)
            if (vOp == QString(QLatin1Char(d.op))) {
                vER = QLatin1Char(d.vER);
                title = QString::fromUtf8(d.title);
            }
        // Supplier-side returns take the returnable supplier lines; the others the customer's.
        const bool supplierSide = vOp >= QLatin1String("5") && vOp != QLatin1String("F") && vOp != QLatin1String("J");
        if (supplierSide) {
            pickHeld(m_ctx, *m_engine, AxDevFF, vER, title, this, {}, vOp);
            BtnDev->setEnabled(!AxDevFF.isEmpty());
        } else {
            pickHeld(m_ctx, *m_engine, AxExame, vER, title, this);
            BtnDev->setEnabled(!AxExame.isEmpty());
        }
    } else if (sender == BtnPed) {
        pickHeld(m_ctx, *m_engine, AxReserva, QLatin1Char('P'), QStringLiteral("Produtos Pedidos"), this);
        BtnPed->setEnabled(!AxReserva.isEmpty());
    } else if (sender == BtnRes) {
        // Op "6" picks purchased lines from the supplier buffer with kind '6'.
        if (vOp == QLatin1String("6")) pickHeld(m_ctx, *m_engine, AxDevFF, QLatin1Char('6'), QStringLiteral("Produtos Comprados"), this);
        else pickHeld(m_ctx, *m_engine, AxReserva, QLatin1Char('R'), QStringLiteral("Produtos Reservados"), this);
        // The button's state follows the purchase-voucher mode rather than the op chosen just
        // above.
        BtnRes->setEnabled(purchaseVouchers ? !AxDevFF.isEmpty() : !AxReserva.isEmpty());
    }
    // Saving is only ever enabled here, never disabled, when lines remain active.
    if (!m_engine->activeLines().empty()) BtnGravar->setEnabled(true);
    refreshGrid();
    MostraTotais();
    if (EdtCod->isEnabled()) (quoteFocusOnTitle() ? EdtTit : EdtCod)->setFocus();
}

// Supplier choice (kind "F"). The header's CLIFORN and TIPO fields are set as the supplier code
// and "F".
void TFrmPed::BtnFFClick() {
    const QString before = vCF;
    const std::optional<QString> picked = PickParty(m_ctx, QStringLiteral("F"), QString(), vCF, this);
    if (picked) {
        db::Connection& db = m_ctx.db();
        const auto supplier = core::OpenSupplierByCode(db, *picked);
        if (supplier) {
            LblCliente->setText(supplier->nome);
            QString saldo = supplier->edi.trimmed();
            // The balance label shows edi, plus the minimum billing amount when fatmin is above
            // zero.
            if (supplier->fatmin > Money()) saldo += QStringLiteral("  Fat Min:") + supplier->fatmin.toDisplay();
            LblSaldo->setText(saldo);
            LblEndereco->setText(supplier->endereco + QStringLiteral("  ") + supplier->num + QStringLiteral("  ") +
                                 supplier->complemento + QLatin1Char(' ') + supplier->cep + QLatin1Char(' ') +
                                 supplier->cidade + QLatin1Char(' ') + supplier->estado);
            LblContato->setText(supplier->contato + QStringLiteral("  ") + supplier->telcom);
            LblCGC->setText(supplier->cgc);
            if (!supplier->edi.trimmed().isEmpty()) BtnEmail->setText(QStringLiteral("E&nviar"));
        }
        vCF = *picked;
        m_engine->SetOrderHeaderField(QStringLiteral("CLIFORN"), vCF, QStringLiteral("T"));
        m_engine->SetOrderHeaderField(QStringLiteral("TIPO"), QStringLiteral("F"), QStringLiteral("T"));
        const auto party = core::OpenPartyByCode(db, QStringLiteral("F"), vCF);
        // The invoice button needs the nfe setting, a mode other than ValeCompra, and a found
        // party that has a CGC or the state "EX".
        BtnNF->setEnabled(m_settings.nfe && m_mode.word != core::CounterModeWord::ValeCompra && party &&
                          (!party->cgc.trimmed().isEmpty() || party->estado == QLatin1String("EX")));
        vUF = party ? party->estado.trimmed() : QString();
        vFJ = QStringLiteral("J");
        // Suppliers are always treated as legal entities ("J"); taxpayer status then depends on
        // the registration number.
        Contribuinte = core::IsIcmsTaxpayer(vFJ, party ? party->inscr : QString());
        SimplesNacional = party && party->simples;
    }
    // Ops 7 and 8 refilter returnable documents only when the supplier actually changed. A
    // cancelled pick leaves vCF equal to before.
    if ((vOp == QLatin1String("7") || vOp == QLatin1String("8")) && vCF != before) FiltraDevFF();
    if (picked && m_ctx.session().vES == QLatin1String("S")) SelEntrega(QStringLiteral("F"));
    if (picked) updateEmailButton();   // the sending route follows the supplier
}

void TFrmPed::FiltraDevFF() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Replaces the whole supplier buffer with documents from the DtLimite date on, under a wait
    // cursor, and warns when none are found.
    AxDevFF = core::FillAxDevFF(m_ctx, SupplierReturnableDocuments(m_ctx, vCF, vOp, DtLimite->date()));
    QApplication::restoreOverrideCursor();
    BtnDev->setEnabled(!AxDevFF.isEmpty());
    if (AxDevFF.isEmpty())
        core::showMessage(this, core::MsgIcon::Warning, kReturnsCaption,
                          QStringLiteral("Não existe compra/consignação deste fornecedor após a data selecionada"));
}

void TFrmPed::DtLimiteChange() {
    // Needs a supplier and a valid date. Op Q refilters here too, while a supplier pick refilters
    // only 7 and 8.
    if (vCF.isEmpty() || !DtLimite->isValid() || !DtLimite->date().isValid()) return;
    if (vOp == QLatin1String("7") || vOp == QLatin1String("8") || vOp == QLatin1String("Q")) FiltraDevFF();
}

void TFrmPed::BtnFilialClick() {
    const QString before = vCF;
    const core::Session& s = m_ctx.session();
    // In a commercial operation the user's own branch is never the other party.
    const QString excluded = vTipoUtilizacao == QLatin1String("Comercial") ? s.vFilial : QString();
    // Branch choice (kind "X"); a cancelled pick changes nothing.
    const std::optional<QString> picked = PickParty(m_ctx, QStringLiteral("X"), excluded, vCF, this);
    if (!picked) return;
    const auto party = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("X"), *picked);
    if (party) {
        LblCliente->setText(party->nome);
        LblEndereco->setText(addressLine(*party));
        LblContato->setText(party->contato + QStringLiteral("  ") + party->telcom);
        LblCGC->setText(party->cgc);
    }
    vCF = *picked;
    m_engine->SetOrderHeaderField(QStringLiteral("CLIFORN"), vCF, QStringLiteral("T"));
    m_engine->SetOrderHeaderField(QStringLiteral("TIPO"), QStringLiteral("X"), QStringLiteral("T"));
    vUF = party ? party->estado.trimmed() : QString();
    vFJ = QStringLiteral("J");
    Contribuinte = core::IsIcmsTaxpayer(vFJ, party ? party->inscr : QString());
    BtnNF->setEnabled(m_settings.nfe);
    // In an outgoing transfer, a newly chosen branch other than "DP" reloads the branch orders
    // that can be served. A warning is shown when there are none.
    if (vCF != before && vCF != QLatin1String("DP") && m_mode.word == core::CounterModeWord::TransfSaida) {
        AxReserva = core::FillAxReserva(m_ctx, BranchOrdersToServe(m_ctx, vCF), vOp, m_ui.get());
        BtnPed->setEnabled(!AxReserva.isEmpty());
        if (AxReserva.isEmpty())
            core::showMessage(this, core::MsgIcon::Warning, kReturnsCaption,
                              QStringLiteral("Não existem pedidos que podem ser atendidos para esta filial"));
    }
}

void TFrmPed::BtnPedidoAnteriorClick() {
    // Only the digits of the field are kept. An empty result stops here with a prompt.
    const QString number = core::DigitsOnly(PedidoAnterior->text());
    if (number.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kReturnsCaption,
                          QStringLiteral("Digite o número do Pedido de Devolução anterior para continuar"));
        return;
    }
    const int nped = number.toInt();
    // The number must be an earlier return order matching this party and op.
    if (!IsEarlierOrderOf(m_ctx, nped, vCF, vOp)) {
        core::showMessage(this, core::MsgIcon::Warning, kReturnsCaption,
                          QStringLiteral("Pedido não corresponde a um Pedido de Devolução anterior"));
        return;
    }
    // The kind word appears only in the warning: op 8 gives "Compra", any other op "Consignação".
    const QString kind = vOp == QLatin1String("8") ? QStringLiteral("Compra") : QStringLiteral("Consignação");
    const QList<ReturnOrderLine> products = SupplierOrderProducts(m_ctx, nped);
    // The picker is driven instead of shown, so each product of the earlier order is added with
    // its quantity. A product with nothing pending is warned about one at a time, and the loop
    // goes on.
    pickHeld(m_ctx, *m_engine, AxDevFF, QLatin1Char('C'), QStringLiteral("Livros em Exame"), this, [&](TFrmAuxER& picker) {
        for (const ReturnOrderLine& line : products) {
            if (picker.addProduct(line.nbook, line.qtde)) continue;
            core::showMessage(this, core::MsgIcon::Warning, kReturnsCaption,
                              line.nbook + QStringLiteral(" - ") + line.title + QStringLiteral("\r") +
                                  QStringLiteral("Produto não possui ") + kind + QStringLiteral(" pendente para devolução."));
        }
    });
    BtnDev->setEnabled(!AxDevFF.isEmpty());
    if (!m_engine->activeLines().empty()) BtnGravar->setEnabled(true);
    refreshGrid();
    MostraTotais();
}

}  // namespace zc::orders
