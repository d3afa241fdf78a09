// The credit sale issued as an NF-e or NFC-e: the sale is saved, then its note built, linked, sent,
// printed and mailed; the form is cleared for the next sale whatever the authority answers.
#include "orders/forms/FrmPedCred.h"

#include "core/AppContext.h"
#include "core/FiscalNumbering.h"
#include "core/Interaction.h"
#include "core/widgets/Messages.h"
#include "orders/CounterSave.h"
#include "orders/FiscalLink.h"
#include "orders/forms/BuyerTaxId.h"
#include "orders/forms/FiscalIssue.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace zc::orders {

// Rechecked at every show, so an invoicing provider connected after construction still enables the
// fiscal buttons. The provider must be set and must return a service. CF-e also needs this machine
// and branch's cfg row to have consumer document type "CE"; the tooltips give the reason a button
// is off.
void TFrmPedCred::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    const bool ligado = invoicing && invoicing();
    for (QPushButton* b : {BtnNF, btnNFCe}) {
        b->setEnabled(ligado);
        b->setToolTip(ligado ? QString() : QStringLiteral("Disponível com a emissão de documentos fiscais"));
    }
    // The CF-e of a machine whose consumer document is the SAT's.
    const core::Session& s = m_ctx.session();
    const bool sat = m_ctx.db()
                         .scalar(QStringLiteral("SELECT tpnfconsumidor FROM cfg WHERE nrohd = :h AND filial = :f"),
                                 {{QStringLiteral(":h"), s.machineKey()}, {QStringLiteral(":f"), s.vFilial}})
                         .toString()
                         .trimmed() == QLatin1String("CE");
    BtnCupom->setEnabled(ligado && sat);
    BtnCupom->setToolTip(!ligado ? QStringLiteral("Disponível com a emissão de documentos fiscais")
                         : !sat  ? QStringLiteral("Este computador não emite CF-e SAT")
                                 : QString());
}

// Ignored with no lines. The button is disabled while issuing so it cannot be pressed twice. On an
// exception the wait cursor is restored for the message and then set again, which keeps the
// override-cursor stack balanced for the single restore after the try. The form is cleared only on
// success.
void TFrmPedCred::BtnCupomClick() {
    if (m_engine->activeLines().empty()) return;
    BtnCupom->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    try {
        ok = EmiteSATCred();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QString::fromUtf8(e.what()));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    BtnCupom->setEnabled(true);
    if (ok) LimpaForm();
}

// Needs the invoicing service. A sale with a carrier in TRANSP is refused before validation. The
// CF-e gets fiscal number "0" with the SAT series, and the saved sale is then recorded and sent
// through EmitirSAT.
bool TFrmPedCred::EmiteSATCred() {
    core::Session& s = m_ctx.session();
    invoicing::TFrmNFE* nfe = invoicing ? invoicing() : nullptr;
    if (!nfe) return false;
    nfe->interacao = m_ui.get();
    s.vTipoNF = QStringLiteral("CE");
    vDtEmissao = m_ctx.clock().pegaData();
    if (!m_engine->header().TRANSP.trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("O SAT é apenas para venda presencial. Para entrega, utilize a opção de NF-e."));
        return false;
    }
    if (!ValidaPedCred(QString())) return false;
    AskBuyerTaxId(m_ctx, vCF, QStringLiteral("SAT"), this);
    // The companion SAT service numbers the CF-e.
    m_engine->SetOrderFiscalNumber(QStringLiteral("0"), QStringLiteral("CE"), s.vSerieSAT, s.CPFCupom);
    int nped = 0;
    bool gravou = false;
    try {
        gravou = GravarPedCred(nped);
    } catch (const std::exception& e) {
        qWarning("credit sale not saved: %s", e.what());
    }
    // A save failure, including one that was logged from an exception, puts the number back to "0"
    // with blank type and series and returns false, so the form keeps its lines.
    if (!gravou) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Atenção! O pedido da SAT não foi gravado. Verifique"));
        m_engine->SetOrderFiscalNumber(QStringLiteral("0"), QString(), QString(), QString());
        return false;
    }
    // The session's order number is set before the fiscal record is posted. If posting fails, the
    // sale stays saved, the user is told the order number, and the form is not cleared.
    try {
        s.vNPED = nped;
        FiscalRecordArgs args;
        args.op = vOp;
        args.cfop = vCFOP;
        args.natop = vNatOP;
        args.status = 5;
        args.emission = QDateTime(vDtEmissao, QTime(0, 0));
        args.personType = vFJ;
        args.uf = vUF;
        args.ownNote = true;
        const auto active = m_engine->activeLines();
        PostOrderFiscalRecord(m_ctx, m_engine->header(), active.empty() ? QString() : active.front()->CFOP, args);
    } catch (const std::exception& e) {
        qWarning("CF-e record of order %d: %s", nped, e.what());
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Ocorreu um erro ao gravar: Tabela de Nota Fiscal\r Pedido: ") + QString::number(nped) +
                              QStringLiteral("  Nota Fiscal: \r Entre em contato com a Orvandel e informe este erro"));
        return false;
    }
    nfe->EmitirSAT(QString::number(nped));
    return true;
}

// Same guard and cursor handling as BtnCupomClick. The NFC-e button maps to "NC" and the NF-e
// button to "NE".
void TFrmPedCred::BtnNFClick(QPushButton* sender) {
    if (m_engine->activeLines().empty()) return;
    sender->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    try {
        ok = EmiteNotaCred(sender == btnNFCe ? QStringLiteral("NC") : QStringLiteral("NE"));
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QString::fromUtf8(e.what()));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    sender->setEnabled(true);
    if (ok) LimpaForm();
}

// Validates first, then picks the series by type. Only NFC-e asks for the buyer's tax id. The
// fiscal number is reserved before saving. If reservation fails nothing is saved, and if the save
// fails the number is released and the order's number reset to "0".
bool TFrmPedCred::EmiteNotaCred(const QString& tipo) {
    core::Session& s = m_ctx.session();
    invoicing::TFrmNFE* nfe = invoicing ? invoicing() : nullptr;
    if (!nfe) return false;
    nfe->interacao = m_ui.get();
    s.vTipoNF = tipo;
    const bool nfce = tipo == QLatin1String("NC");
    vDtEmissao = m_ctx.clock().pegaData();
    if (!ValidaPedCred(QStringLiteral("EmitirNF"))) return false;
    const QString documento = nfce ? QStringLiteral("NFCe") : QStringLiteral("NFe");
    const QString serie = nfce ? s.vSerieNFCe : s.vSNFisc;
    if (nfce) AskBuyerTaxId(m_ctx, vCF, QStringLiteral("NFCe"), this);
    const QString nf = core::NextFiscalNumber(m_ctx, *m_ui, tipo, serie);
    if (nf.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), QStringLiteral("Erro ao gerar número da nota!"));
        return false;
    }
    m_engine->SetOrderFiscalNumber(nf, tipo, serie, s.CPFCupom);
    int nped = 0;
    bool gravou = false;
    try {
        gravou = GravarPedCred(nped);
    } catch (const std::exception& e) {
        qWarning("credit sale not saved: %s", e.what());
    }
    if (!gravou) {
        core::ReleaseFiscalNumber(m_ctx, *m_ui, tipo, serie,
                                  QStringLiteral("Atenção! O pedido da ") + documento + QStringLiteral(" não foi gravado. Verifique"));
        m_engine->SetOrderFiscalNumber(QStringLiteral("0"), QString(), QString(), QString());
        return false;
    }
    const AuxCtr& h = m_engine->header();
    std::vector<const AuxPed*> linhas;
    for (const AuxPed* l : m_engine->activeLines()) linhas.push_back(l);
    // With ordemped "E", the note lists lines by title; stable_sort keeps the entry order among
    // equal titles. The engine's own line order is untouched.
    if (ReadCounterSaveSettings(m_ctx).ordemped == QLatin1String("E"))
        std::stable_sort(linhas.begin(), linhas.end(), [](const AuxPed* a, const AuxPed* b) { return a->TITULO < b->TITULO; });
    const invoicing::CriarXMLArgs a =
        NoteArgs(m_ctx, h, tipo, nped, nf, serie, {vOp, vNatOP, vCFOP, vCF, vOBSNF, vFPG, DBParc->value()});
    invoicing::PedidoEmMemoria pedido;
    pedido.AuxCtr = &h;
    pedido.AuxPed = linhas;
    pedido.AxPgto = &AxPgto;
    const QString xml = nfe->CriarXML(a, pedido, *m_ui);
    // The generator reports failure as text starting with "Erro". The number is then released and
    // true is returned, so the form is cleared with the sale saved.
    if (xml.startsWith(QLatin1String("Erro"))) {
        // The sale stays saved without a number; the note is issued later.
        core::ReleaseFiscalNumber(m_ctx, *m_ui, tipo, serie, QString());
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), xml);
        return true;
    }
    const SavedNote nota{nped, tipo, xml, vOp, nf, serie, documento, h};
    AuxCtr& header = m_engine->header();
    // A failed link also returns true. VendaOnLine is set from a "TELE" seller prefix just before
    // the note is sent.
    if (!LinkFiscalNumber(m_ctx, *m_ui, header, linhas.empty() ? QString() : linhas.front()->CFOP,
                          NoteLinkArgs(m_ctx, nota, vCFOP, vNatOP, vUF, vFJ)))
        return true;
    s.VendaOnLine = h.VENDEDOR.startsWith(QLatin1String("TELE"));
    SendSavedNote(m_ctx, this, *nfe, nota);
    return true;
}

}  // namespace zc::orders
