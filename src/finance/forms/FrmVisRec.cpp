/*
 * Shows one stored receipt read-only and prints it as text on request. The constructor loads the
 * receipt once through LoadReceipt, looks up the customer's address in cliforn, sorts the receipt
 * lines into payments and settled documents, and builds every label and grid from that snapshot.
 * Only the receipt number and description are kept, for the "Imprimir" button, which goes through
 * the replaceable printText.
 */
#include "finance/forms/FrmVisRec.h"

#include "core/AppContext.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/QueryGrid.h"
#include "finance/ReceiptRecords.h"
#include "orders/OrderPrinting.h"
#include "orders/TextReceipt.h"
#include "platform/db/Query.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::finance {

// Builds the text receipt, the parent-bound interaction and the printer wrapper for this one call,
// and returns whatever PrintPaymentReceipt reports.
bool PrintTextReceipt(core::AppContext& ctx, QWidget* parent, int recibo, const QString& descricao) {
    orders::TextReceipt r(ctx);
    core::WidgetInteraction ui(parent);
    orders::OrderPrinting p(ctx, r, &ui);
    return p.PrintPaymentReceipt(recibo, descricao);
}

TFrmVisRec::TFrmVisRec(core::AppContext& ctx, int recibo, QWidget* parent) : QDialog(parent), m_recibo(recibo) {
    setObjectName(QStringLiteral("FrmVisRec"));
    setWindowTitle(QStringLiteral("Visualização de Recibo"));
    const ReceiptData d = LoadReceipt(ctx, recibo);
    m_descricao = d.descricao;
    // Only rows of tipo 'C' match, so a code that is not a customer gives no address.
    db::Query c(ctx.db(), QStringLiteral("SELECT endereco, num, complemento, cep, cidade, estado, contato, telres, cgc FROM cliforn "
                                         "WHERE codigo = :c AND tipo = 'C'"));
    c.bind(QStringLiteral(":c"), d.cliente).exec();
    const bool found = c.next();
    // With no matching row every address field reads as empty, so the labels show only their
    // separators and the dialog still opens.
    auto col = [&](const char* n) { return found ? c.str(QString::fromLatin1(n)) : QString(); };
    auto* lay = new QVBoxLayout(this);
    auto* head = new QFormLayout;
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblNRec = label("lblNRec", QString::number(recibo));
    lblData = label("lblData", d.dtcad.toString(QStringLiteral("dd/MM/yyyy")));
    LblNome = label("LblNome", d.cliente + QStringLiteral(" - ") + d.nome);
    LblEndereco = label("LblEndereco", col("endereco") + u' ' + col("num") + u' ' + col("complemento") + QStringLiteral("  ") +
                                           col("cep") + QStringLiteral("  ") + col("cidade") + QStringLiteral("  ") + col("estado"));
    LblContato = label("LblContato", col("contato").trimmed() + QStringLiteral("  ") + col("telres"));
    LblCGC = label("LblCGC", col("cgc"));
    auto* number = new QHBoxLayout;
    number->addWidget(new QLabel(QStringLiteral("Recibo  Nº:"), this));
    number->addWidget(lblNRec);
    number->addStretch();
    number->addWidget(lblData);
    head->addRow(number);
    head->addRow(QStringLiteral("Nome:"), LblNome);
    head->addRow(QStringLiteral("Endereço:"), LblEndereco);
    head->addRow(QStringLiteral("Contato:"), LblContato);
    head->addRow(QStringLiteral("CNPJ/CPF:"), LblCGC);
    lay->addLayout(head);
    // Payments first, then the documents they settled.
    report::RowSet pays(d.lines.columns()), docs(d.lines.columns() + QStringList{QStringLiteral("vlpago")});
    Money total;
    for (int r = 0; r < d.lines.rowCount(); ++r) {
        // Lines with dc "C" are the payments; any other dc value, an empty one included, is
        // treated as a settled document.
        if (d.lines.value(r, QStringLiteral("dc")).toString() == QLatin1String("C")) {
            pays.addRow(d.lines.row(r));
            // Only payments add to the total: a receipt with payments of 50,00 and 30,00 shows
            // 80,00, however many documents were settled.
            total += Money::fromVariant(d.lines.value(r, QStringLiteral("valor")));
        } else {
            // vlpago is valorpg plus juros, so a document with valorpg 100,00 and juros 5,00 shows
            // 105,00, while juros of -3,00 gives 97,00.
            QVector<QVariant> v = d.lines.row(r);
            v << QVariant::fromValue(Money::fromVariant(d.lines.value(r, QStringLiteral("valorpg"))) +
                                     Money::fromVariant(d.lines.value(r, QStringLiteral("juros"))));
            docs.addRow(std::move(v));
        }
    }
    lay->addWidget(new QLabel(QStringLiteral("Recebemos deste cliente os seguintes valores:"), this));
    // Payments and documents use separate grids with their own column sets; only the document grid
    // shows valorpg, juros and the derived vlpago.
    GridRec = new core::QueryGrid(this);
    GridRec->setObjectName(QStringLiteral("GridRec"));
    GridRec->setColumns({report::col(QStringLiteral("tipo"), QStringLiteral("Tipo"), 40), report::col(QStringLiteral("ndocto"), QStringLiteral("NDocto"), 100),
                         report::col(QStringLiteral("nf"), QStringLiteral("NFISCAL"), 70), report::col(QStringLiteral("dtvencto"), QStringLiteral("DtVencto"), 70).date(),
                         report::col(QStringLiteral("valor"), QStringLiteral("Valor"), 80).money()});
    GridRec->setRows(pays);
    lay->addWidget(GridRec);
    lay->addWidget(new QLabel(QStringLiteral("para quitação das notas fiscais/pedidos abaixo relacionadas:"), this));
    GridDoc = new core::QueryGrid(this);
    GridDoc->setObjectName(QStringLiteral("GridDoc"));
    GridDoc->setColumns({report::col(QStringLiteral("tipo"), QStringLiteral("Tipo"), 40), report::col(QStringLiteral("ndocto"), QStringLiteral("NDocto"), 100),
                         report::col(QStringLiteral("nf"), QStringLiteral("NFISCAL"), 70), report::col(QStringLiteral("dtvencto"), QStringLiteral("DtVencto"), 70).date(),
                         report::col(QStringLiteral("valor"), QStringLiteral("Valor"), 80).money(),
                         report::col(QStringLiteral("valorpg"), QStringLiteral("Vl Baixado"), 80).money(),
                         report::col(QStringLiteral("juros"), QStringLiteral("Juros/Desc"), 80).money(),
                         report::col(QStringLiteral("vlpago"), QStringLiteral("Valor Pago"), 80).money()});
    GridDoc->setRows(docs);
    lay->addWidget(GridDoc);
    LblDescr = label("LblDescr", d.descricao);
    LblTotal = label("LblTotal", total.toDisplay());
    auto* foot = new QFormLayout;
    foot->addRow(QStringLiteral("Descrição:"), LblDescr);
    foot->addRow(QStringLiteral("Total:"), LblTotal);
    lay->addLayout(foot);
    auto* buttons = new QHBoxLayout;
    BtnImp = new QPushButton(QStringLiteral("Imprimi&r"), this);
    BtnImp->setObjectName(QStringLiteral("BtnImp"));
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    buttons->addStretch();
    buttons->addWidget(BtnImp);
    buttons->addWidget(BtnSair);
    lay->addLayout(buttons);
    // printText defaults to the workstation's text receipt for this dialog; assigning another
    // function before the button is pressed changes what "Imprimir" does.
    printText = [this, &ctx](int n, const QString& desc) { return PrintTextReceipt(ctx, this, n, desc); };
    // The click reads the stored number and description, not the labels.
    connect(BtnImp, &QPushButton::clicked, this, [this] { printText(m_recibo, m_descricao); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
    resize(680, 520);
}

}  // namespace zc::finance
