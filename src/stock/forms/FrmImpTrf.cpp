/*
 * Brings goods from another branch into the system, taken either from a text file or from an order
 * and invoice read from the database. The result is either stored as a branch order or loaded into
 * a prefilled order form for the user to save. In events mode the operation and entry choices are
 * hidden and the entry is forced to Ped/NFe. RBEntradaClick switches the file and invoice fields
 * whenever the entry kind changes. On a successful save, a file source is deleted and a success
 * message is shown. The dialog closes after every attempt that passes the first checks.
 */
#include "stock/forms/FrmImpTrf.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "orders/OrderEngine.h"
#include "orders/forms/FrmPed.h"
#include "platform/db/Query.h"
#include "stock/BranchTransfer.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zc::stock {

TFrmImpTrf::TFrmImpTrf(core::AppContext& ctx, bool events, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmImpTrf"));
    setWindowTitle(events ? QStringLiteral("Congressos/Eventos") : QStringLiteral("Filiais"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    DBFilial = new QComboBox(this);
    DBFilial->setObjectName(QStringLiteral("DBFilial"));
    {
        // Branches are the cliforn rows of type 'X'. The combo shows the trimmed code and keeps
        // the name as item data, which the index handler copies into LblFilial.
        db::Query q(ctx.db(), QStringLiteral("SELECT codigo, nome FROM cliforn WHERE tipo = 'X' ORDER BY codigo"));
        q.exec();
        while (q.next()) DBFilial->addItem(q.str(QStringLiteral("codigo")).trimmed(), q.str(QStringLiteral("nome")));
    }
    // Nothing is preselected, so BtnOKClick refuses to start until a source branch is picked.
    DBFilial->setCurrentIndex(-1);
    LblFilial = new QLabel(this);
    LblFilial->setObjectName(QStringLiteral("LblFilial"));
    top->addWidget(new QLabel(QStringLiteral("Filial de origem"), this));
    top->addWidget(DBFilial);
    top->addWidget(LblFilial, 1);
    root->addLayout(top);
    auto* choices = new QHBoxLayout;
    auto* op = new QGroupBox(QStringLiteral("Operação"), this);
    GbOperacao = op;
    auto* ov = new QVBoxLayout(op);
    RbEntradaProdutos = new QRadioButton(QStringLiteral("Entrada Produtos"), op);
    RbEntradaProdutos->setObjectName(QStringLiteral("RbEntradaProdutos"));
    RbEntradaProdutos->setChecked(true);
    RbPedidoFilial = new QRadioButton(QStringLiteral("Pedido de Filial"), op);
    RbPedidoFilial->setObjectName(QStringLiteral("RbPedidoFilial"));
    ov->addWidget(RbEntradaProdutos);
    ov->addWidget(RbPedidoFilial);
    auto* en = new QGroupBox(QStringLiteral("Entrada"), this);
    auto* ev = new QVBoxLayout(en);
    RbPedNFe = new QRadioButton(QStringLiteral("Ped/NFe"), en);
    RbPedNFe->setObjectName(QStringLiteral("RbPedNFe"));
    RbArquivo = new QRadioButton(QStringLiteral("Arquivo"), en);
    RbArquivo->setObjectName(QStringLiteral("RbArquivo"));
    ev->addWidget(RbPedNFe);
    ev->addWidget(RbArquivo);
    choices->addWidget(op);
    choices->addWidget(en);
    root->addLayout(choices);
    auto* file = new QGridLayout;
    LblNomeArq = new QLabel(this);
    NomeArq = new QLineEdit(this);
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    BtnSelArq = new QPushButton(QStringLiteral("..."), this);
    BtnSelArq->setObjectName(QStringLiteral("BtnSelArq"));
    LblNF = new QLabel(QStringLiteral("Nota Fiscal"), this);
    EdtNF = new QLineEdit(this);
    EdtNF->setObjectName(QStringLiteral("EdtNF"));
    file->addWidget(LblNomeArq, 0, 0);
    file->addWidget(NomeArq, 1, 0);
    file->addWidget(BtnSelArq, 1, 1);
    file->addWidget(LblNF, 0, 2);
    file->addWidget(EdtNF, 1, 2);
    root->addLayout(file);
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    root->addWidget(Barra1);
    auto* bar = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("&Iniciar"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancelar = new QPushButton(QStringLiteral("&Sair"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    bar->addStretch();
    bar->addWidget(BtnOK);
    bar->addWidget(BtnCancelar);
    root->addLayout(bar);

    // The default entry comes from base.obs. If its fourth character is 'M' the default is
    // Ped/NFe, otherwise Arquivo. For example, "ABCM" selects Ped/NFe, while "AB" (too short)
    // selects Arquivo.
    const QString obs = ctx.db().scalar(QStringLiteral("SELECT obs FROM base")).toString();
    if (events) {
        op->setVisible(false);
        en->setVisible(false);
        RbPedNFe->setChecked(true);
    } else {
        (obs.size() >= 4 && obs.at(3) == u'M' ? RbPedNFe : RbArquivo)->setChecked(true);
    }
    // Called once by hand so the labels and fields match the starting choice. The toggled
    // connection is made only below.
    RBEntradaClick();
    // The file picker is kept as a replaceable member. The "..." button goes through it and does
    // nothing when it is empty or returns an empty path.
    escolheArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Arquivo texto (*.txt)"));
    };
    connect(DBFilial, &QComboBox::currentIndexChanged, this,
            [this](int i) { LblFilial->setText(i >= 0 ? DBFilial->itemData(i).toString() : QString()); });
    // Only RbPedNFe is connected. Both entry buttons sit in one group box, so switching either way
    // toggles RbPedNFe and runs the handler.
    connect(RbPedNFe, &QRadioButton::toggled, this, &TFrmImpTrf::RBEntradaClick);
    connect(BtnSelArq, &QPushButton::clicked, this, [this] {
        const QString f = escolheArquivo ? escolheArquivo() : QString();
        if (!f.isEmpty()) NomeArq->setText(f);
    });
    connect(BtnOK, &QPushButton::clicked, this, &TFrmImpTrf::BtnOKClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmImpTrf::isFile() const { return RbArquivo->isChecked(); }

void TFrmImpTrf::RBEntradaClick() {
    const bool file = isFile();
    // The events title is kept unchanged; otherwise the title follows the entry kind.
    setWindowTitle(windowTitle() == u"Congressos/Eventos" ? windowTitle()
                   : file                                  ? QStringLiteral("Importação de Pedidos/Produtos")
                                                           : QStringLiteral("Transferência entre filiais"));
    LblNomeArq->setText(file ? QStringLiteral("Digite/Selecione o endereço do arquivo:") : QStringLiteral("Pedido"));
    NomeArq->setMinimumWidth(file ? 360 : 80);
    EdtNF->setVisible(!file);
    LblNF->setVisible(!file);
    BtnSelArq->setVisible(file);
}

void TFrmImpTrf::BtnOKClick() {
    // Returns with no message when both the file/order field and the invoice field are blank.
    if (NomeArq->text().trimmed().isEmpty() && EdtNF->text().trimmed().isEmpty()) return;
    if (DBFilial->currentIndex() < 0) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), kMsgSelecioneOrigem);
        DBFilial->setFocus();
        return;
    }
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    Barra1->setValue(0);
    core::Session& s = m_ctx.session();
    const bool file = isFile();
    // This also requires the operation group to be visible, so events mode never saves a branch
    // order.
    const bool branchOrder = RbPedidoFilial->isChecked() && GbOperacao->isVisible();
    bool done = false;
    const auto progress = [this](int d, int total) {
        Barra1->setMaximum(total);
        Barra1->setValue(d);
    };
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The file path is trimmed. The database read gets the branch code shown in the combo,
        // with the order and invoice fields passed untrimmed.
        BranchImport imp = file ? ReadBranchFile(m_ctx, NomeArq->text().trimmed(), branchOrder, progress)
                                : ReadTransferFromDatabase(m_ctx, DBFilial->currentText(), NomeArq->text(), EdtNF->text());
        // The cursor is restored before any form or message can appear.
        QApplication::restoreOverrideCursor();
        if (branchOrder) {
            core::WidgetInteraction ui(this);
            SaveBranchOrder(m_ctx, ui, imp);
            done = true;
        } else {
            // vNPED is cleared before the order form is built and again on the way out, on every
            // path.
            s.vNPED = 0;
            orders::TFrmPed form(m_ctx, this);
            orders::OrderEngine& e = form.engine();
            e.NewOrderHeader();
            // The source document's origin becomes the order party with type "X", the same type as
            // the branches in the combo.
            e.SetOrderParty(QStringLiteral("A"), imp.doc.origin, QStringLiteral("X"), 0, 0, QString(), QString(), QString());
            // A fiscal number is set only when the imported invoice number is not blank.
            if (!imp.doc.nf.trimmed().isEmpty()) e.SetOrderFiscalNumber(imp.doc.nf, imp.doc.tpnf, imp.doc.serie, QString());
            for (const orders::AuxPed& a : imp.items) e.AddItem(a);
            form.vDtEmissao = imp.doc.date;
            form.vCF = imp.doc.origin;
            form.vNF = imp.doc.nf;
            form.vChaveNFe = imp.doc.chave;
            form.vSerie = imp.doc.serie;
            form.vTpNF = imp.doc.tpnf;
            form.vCambio = Money::fromUnits(1);
            form.refreshGrid();
            form.MostraTotais();
            form.BtnGravar->setEnabled(true);
            // When set, openOrder replaces the modal exec and its result decides success.
            // Otherwise success is whether the form was saved on close.
            if (openOrder) {
                done = openOrder(form);
            } else {
                form.exec();
                done = form.savedOnClose();
            }
        }
    } catch (const core::UserMessageError& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), e.message());
    }
    // done stays false after an error or an order form closed without saving. In that case the
    // file is kept and no success message is shown.
    if (done) {
        // The file goes once its contents are stored.
        if (file) QFile::remove(NomeArq->text().trimmed());
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), kMsgSucesso);
    }
    s.vNPED = 0;
    // accept() runs even after a failure, so every attempt that gets past the early checks closes
    // the dialog.
    accept();
}

}  // namespace zc::stock
