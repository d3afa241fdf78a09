// "Dados da Nota Fiscal" read from the party's NF-e XML file: the file fills the header, OK imports
// the items into the order, the review resolves them and the counter form saves them at once.
#include "orders/forms/FrmCabNF.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/IcmsTaxpayer.h"
#include "core/PartyLookups.h"
#include "core/TextRoutines.h"
#include "core/WorkSets.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/NFe.h"
#include "invoicing/FrmNFE.h"
#include "invoicing/ImportXml.h"
#include "invoicing/InvoicingSettings.h"
#include "orders/CustomerChecks.h"
#include "orders/OrderEngine.h"
#include "orders/SaveValues.h"
#include "orders/forms/FrmImpXML.h"
#include "orders/forms/FrmPed.h"
#include "orders/forms/FrmPickParty.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

namespace zc::orders {

namespace {

// Caption shared by every message box on the XML road.
const QString kXmlCaption = QStringLiteral("Atenção !!!");

// Earlier lines of the loaded work sets, as the XML import links them.
template <typename Row>
QList<EarlierLine> ToEarlierLines(const QList<Row>& rows) {
    // Copies each work-set row into an EarlierLine, keeping their order. The same template serves
    // every Pending list (devFF, reserva, exame, movFil).
    QList<EarlierLine> out;
    for (const Row& r : rows) {
        int nf = 0;
        // Checked at compile time. Row types with an NF member pass their note number; the others
        // leave it at 0.
        if constexpr (requires { r.NF; }) nf = r.NF;
        out << EarlierLine{r.nbook, r.NPED, r.nreg, r.qtde, r.prunit, r.op, nf};
    }
    return out;
}

// The history of an import that found problems, to read or save before closing.
void ShowImportHistory(QWidget* parent, const QStringList& lines) {
    // Modal and on the stack. The save lambda captures dlg by reference, which is sound only
    // because exec blocks until the dialog closes. "Sair" merely accepts it.
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("FrmHistoricoXML"));
    dlg.setWindowTitle(QStringLiteral("Erros encontrados na importação XML:"));
    auto* memo = new QPlainTextEdit(lines.join(QLatin1Char('\n')), &dlg);
    memo->setReadOnly(true);
    memo->setFont(QFont(QStringLiteral("Monospace")));
    auto* save = new QPushButton(QStringLiteral("&Histórico"), &dlg);
    auto* close = new QPushButton(QStringLiteral("Sair"), &dlg);
    QObject::connect(save, &QPushButton::clicked, &dlg, [&dlg, memo] {
        const QString f = QFileDialog::getSaveFileName(&dlg, QStringLiteral("Histórico"), QString(), QStringLiteral("Texto (*.txt)"));
        // An empty name means the save dialog was cancelled, so nothing is written.
        if (f.isEmpty()) return;
        QFile out(f);
        // Truncate replaces an existing file. If the file cannot be opened, nothing is written and
        // no message appears.
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(memo->toPlainText().toUtf8());
    });
    QObject::connect(close, &QPushButton::clicked, &dlg, &QDialog::accept);
    auto* lay = new QVBoxLayout(&dlg);
    lay->addWidget(memo, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(save);
    row->addWidget(close);
    lay->addLayout(row);
    dlg.resize(900, 400);
    dlg.exec();
}

}  // namespace

void TFrmCabNF::BtnArqXMLClick() {
    // Start directory: the NF-e directory of the session's branch, read from empresa and trimmed.
    // A missing row gives an empty directory.
    const QString dir = m_ctx.db()
                            .scalar(QStringLiteral("SELECT dirnfe FROM empresa WHERE filial = :f"),
                                    {{QStringLiteral(":f"), m_ctx.session().vFilial}})
                            .toString()
                            .trimmed();
    // The escolherArquivoXML hook answers when set (tests). Otherwise the Qt open dialog is shown.
    const QString file = escolherArquivoXML
                             ? escolherArquivoXML(this, dir)
                             : QFileDialog::getOpenFileName(this, QStringLiteral("Selecione o arquivo XML"), dir,
                                                            QStringLiteral("Arquivos XML (*.XML *.xml);;Todos os Arquivos (*.*)"));
    // Cancelling the dialog leaves the header untouched.
    if (file.isEmpty()) return;
    // m_dialogFile is set only for a file chosen here and accepted. A file passed straight to
    // ConfigTela_ArqXML leaves it as it was, so CopiaXMLFF copies only dialog-chosen files.
    if (ConfigTela_ArqXML(file)) m_dialogFile = file;
}

bool TFrmCabNF::ConfigTela_ArqXML(const QString& file) {
    // Without the invoicing hook, nota stays null and the file is reported as invalid.
    invoicing::TFrmNFE* nfe = invoicing ? invoicing() : nullptr;
    std::unique_ptr<fiscal::xml::TNFe> nota;
    // The override cursor is restored after the try block, so a std::exception thrown while
    // loading cannot leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (nfe) {
            // The service is configured for an "NE" note before the file is loaded.
            nfe->ConfiguraNFe(QStringLiteral("NE"), QString(), m_ctx.clock().pegaDataHora());
            auto& notas = nfe->RIRiNFe().NotasFiscais();
            // Only the first note in the file is used.
            if (notas.LoadFromFile(file) && notas.Count() > 0)
                nota = std::make_unique<fiscal::xml::TNFe>(notas.Items(0).NFe);
        }
    } catch (const std::exception&) {
        nota.reset();
    }
    QApplication::restoreOverrideCursor();
    // Refuses an unreadable file, a file with no notes, and a note with no items. ValidaOperacao
    // relies on this, since it reads the first item unchecked.
    if (!nota || nota->Det.Count() == 0) {
        core::showMessage(this, core::MsgIcon::Critical, kXmlCaption, QStringLiteral("Arquivo XML Inválido"));
        return false;
    }
    // Both CNPJs are reduced to digits before comparing, so "12.345.678/0001-90" and
    // "12345678000190" match. Only notes addressed to this branch's company are taken.
    const QString company = core::DigitsOnly(invoicing::ReadEmprNFe(m_ctx.db(), m_ctx.session().vFilial).CGC);
    if (core::DigitsOnly(nota->Dest.CNPJCPF) != company) {
        core::showMessage(this, core::MsgIcon::Critical, kXmlCaption,
                          QStringLiteral("Nota Destinada a: \r") + nota->Dest.xNome + QStringLiteral(" CNPJ ") +
                              nota->Dest.CNPJCPF + QStringLiteral("\rNão é possível importar notas de terceiros."));
        return false;
    }
    // Swapped rather than assigned, so nota now holds the previous note. A refusal can then swap
    // it back.
    std::swap(m_nota, nota);
    // Saved because ValidaOperacao reads vNatOP and AchaCFNFe receives vCNPJNFe, so both must be
    // set before the checks and restored if they fail.
    const QString previousNat = vNatOP, previousCnpj = vCNPJNFe;
    vNatOP = m_nota->Ide.natOp;
    vCNPJNFe = core::DigitsOnly(m_nota->Emit.CNPJCPF);
    // The operation is checked first, so a wrong routine is refused before any party lookup or
    // prompt.
    if (!ValidaOperacao() || !AchaCFNFe(vCNPJNFe, m_nota->Emit.xNome)) {
        // The file is refused: the header keeps what it had.
        std::swap(m_nota, nota);
        vNatOP = previousNat;
        vCNPJNFe = previousCnpj;
        return false;
    }
    const fiscal::xml::TNFe& n = *m_nota;
    ArqXML->setText(file.toUpper());
    QString key = n.procNFe.chNFe;
    // With no protocol key, and only when DEBUG.TXT exists in the working directory, the key comes
    // from the infNFe ID: 44 characters after its first three.
    if (key.isEmpty() && QFile::exists(QStringLiteral("DEBUG.TXT"))) key = n.infNFe.ID.mid(3, 44);
    ChaveNFe->setText(key);
    NumNF->setText(QString::number(n.Ide.nNF));
    Serie->setText(QString::number(n.Ide.serie));
    TpNF->setCurrentText(QStringLiteral("NE"));
    DtEmissao->setDate(n.Ide.dEmi.date());
    const auto& t = n.Total.ICMSTot;
    TBaseICMS->setValue(t.vBC);
    TValorICMS->setValue(t.vICMS);
    TFrete->setValue(t.vFrete);
    TBaseICMSST->setValue(t.vBCST);
    TSeguro->setValue(t.vSeg);
    TValorIPI->setValue(t.vIPI);
    ValorProdNF->setValue(t.vProd);
    DescontoNF->setValue(t.vDesc);
    // Under Simples Nacional, ST joins the other expenses and the ST field is zeroed. For example,
    // vST 10 and vOutro 5 give TAcess 15 and ST 0. Otherwise they stay in their own fields.
    if (SimplesNacional) {
        TAcess->setValue(t.vST + t.vOutro);
        TValorICMSST->setValue(Money());
    } else {
        TAcess->setValue(t.vOutro);
        TValorICMSST->setValue(t.vST);
    }
    ValorNF->setValue(t.vNF);
    // Header fields filled from the file are locked. The emission date is reopened and focused
    // only when the file's date is invalid.
    HabilitaCampos(false);
    if (!n.Ide.dEmi.isValid()) {
        DtEmissao->setEnabled(true);
        DtEmissao->setFocus();
    }
    // Resetting XMLImportado lets the next import offer its lines to earlier documents again.
    // Clearing the items drops those of a previously read file.
    XMLImportado = false;
    m_items->ClearItems();
    return true;
}

// The first item's CFOP alone decides the operation. The flag marks consignment-remittance import
// and deposit returns for ValidaCfopEntrada.
bool TFrmCabNF::ValidaOperacao() {
    const QString first = m_nota->Det.Items().front().Prod.CFOP;
    const bool x152 = LblProcesso->text() == QLatin1String("Importação de Remessa Congresso") ||
                      m_modeWord == QLatin1String("Ret Simb Dep") || m_modeWord == QStringLiteral("Ret Depósito");
    const invoicing::CfopEntrada c = invoicing::ValidaCfopEntrada(m_ctx, vOP, first, x152);
    // Entrada and Complementar accept any result. vCFOP becomes the entry form: "5102" gives
    // "1102", and anything not starting with 5, such as "6102", gives "2102".
    if (m_modeWord == QLatin1String("Entrada") || m_modeWord == QLatin1String("Complementar")) {
        vCFOP = (c.cfop.startsWith(QLatin1Char('5')) ? QStringLiteral("1") : QStringLiteral("2")) + c.cfop.mid(1, 3);
        return true;
    }
    const QString head = QStringLiteral("Operação NFe : ") + vNatOP + QLatin1Char('\r');
    // A remittance/"other" CFOP needs confirmation, with No preselected. An invalid one is refused
    // outright.
    if (c.perguntar) {
        core::MsgButtons b;
        b.preselected = core::MsgButton::No;
        if (core::ask(this, kXmlCaption,
                      head + QStringLiteral("Rotina selecionada: ") + m_modeWord.toUpper() +
                          QStringLiteral("\rFoi utilizado CFOP Remessa/Outros. Continuar?"),
                      b) != core::MsgButton::Yes)
            return false;
    } else if (!c.valido) {
        core::showMessage(this, core::MsgIcon::Critical, kXmlCaption,
                          head + QStringLiteral("Rotina selecionada incorreta: ") + m_modeWord.toUpper());
        return false;
    }
    // A symbolic consignment return needs referenced notes in the XML. Each warning is shown
    // first, and an empty list refuses the file.
    if (m_modeWord == QLatin1String("DevSimbCsg")) {
        const invoicing::NotasReferenciadas refs = invoicing::pegaNotasReferenciadasXML(*m_nota);
        for (const QString& aviso : refs.avisos) core::showMessage(this, core::MsgIcon::Warning, kXmlCaption, aviso);
        if (refs.numeros.isEmpty()) {
            core::showMessage(this, core::MsgIcon::Critical, kXmlCaption, QStringLiteral("Não há notas referenciadas no XML"));
            return false;
        }
        vNotasReferenciadas = refs.numeros;
    }
    return true;
}

bool TFrmCabNF::AchaCFNFe(const QString& cnpj, const QString& nome) {
    // The party kind follows the title label: "Cliente" gives C, "Fornecedor" gives F, anything
    // else gives X.
    const QString title = Lbltit->text();
    const QString kind = title == QLatin1String("Cliente") ? QStringLiteral("C")
                         : title == QLatin1String("Fornecedor") ? QStringLiteral("F")
                                                                : QStringLiteral("X");
    const QList<invoicing::PartyByCnpj> rows = invoicing::PartiesByCnpj(m_ctx, cnpj, kind);
    QString code;
    // One match is taken directly. Several matches are offered in a non-editable list.
    if (rows.size() == 1) {
        code = rows.first().codigo;
    } else if (rows.size() > 1) {
        QStringList items;
        for (const auto& r : rows) items << r.codigo + QStringLiteral(" - ") + r.tipo + QStringLiteral(" - ") + r.nome;
        bool ok = false;
        const QString picked = QInputDialog::getItem(this, QStringLiteral("Inclusão de Chave de NFe"), title, items, 0, false, &ok);
        if (!ok) return false;
        // The chosen text is mapped back by indexOf, so identical entries resolve to the first
        // row.
        code = rows.at(items.indexOf(picked)).codigo;
    } else if (kind == QLatin1String("F")) {
        if (!core::askYesNo(this, kXmlCaption,
                            title + QLatin1Char(' ') + nome + QStringLiteral(" CNPJ ") + cnpj +
                                QStringLiteral("\rnão encontrado. Deseja Incluir?")))
            return false;
        DBForn->clear();
        LblForn->clear();
        // From the XML the register starts a new supplier with the issuer's data.
        const auto picked = !nome.isEmpty() && m_nota && supplierFromNFe
                                ? supplierFromNFe(this, m_nota->Emit)
                                : PickParty(m_ctx, QStringLiteral("F"), QString(), QString(), this);
        if (!picked) return false;
        code = *picked;
    } else {
        core::showMessage(this, core::MsgIcon::Critical, kXmlCaption,
                          title + QLatin1Char(' ') + nome + QStringLiteral(" CNPJ ") + cnpj + QStringLiteral("\rnão encontrado."));
        return false;
    }
    takeParty(code);
    // Success means takeParty left a non-empty party code in DBForn.
    return !DBForn->text().trimmed().isEmpty();
}

// Applies one enabled state to every listed header widget. Loading an XML passes false.
void TFrmCabNF::HabilitaCampos(bool enable) {
    const std::initializer_list<QWidget*> locked{DBForn,      BtnForn,    NumNF,       Serie,      TpNF,        DtEmissao,
                                                 ChaveNFe,    TBaseICMS,  TValorICMS,  TBaseICMSST, TValorICMSST, TValorIPI,
                                                 TFrete,      TSeguro,    TAcess,      ValorProdNF, DescontoNF,  ValorNF,
                                                 MoedaNF,     CambioNF,   TpCompra};
    for (QWidget* w : locked) w->setEnabled(enable);
}

// Points the public hooks at this file's routines. Outside callers may replace them afterwards.
void TFrmCabNF::installXmlHooks() {
    importXmlItems = [this](OrderEngine& items) { return importarXml(items); };
    reviewXmlItems = [this](bool devolucao) { return revisarXml(devolucao); };
}

// The note's items into the order held in memory. The first import offers the lines to the earlier
// documents the confirmation loaded; a later one (the sale after a symbolic return) only reads them.
bool TFrmCabNF::importarXml(OrderEngine& items) {
    // The party code is upper-cased, and the kind defaults to supplier "F" when vTipo is empty.
    if (!m_nota) return false;
    const QString party = DBForn->text().trimmed().toUpper();
    const QString kind = vTipo.isEmpty() ? QStringLiteral("F") : vTipo;
    // Reset on every call so a later import sees no earlier lines. Only the first import loads
    // them, and exams are skipped for operation "T".
    m_sets = EarlierWorkSets();
    if (!XMLImportado) {
        if (!Pending.devFF.isEmpty()) m_sets.AxDevFF = ToEarlierLines(Pending.devFF);
        if (!Pending.reserva.isEmpty()) m_sets.AxReserva = ToEarlierLines(Pending.reserva);
        if (!Pending.exame.isEmpty() && vOP != QLatin1String("T")) m_sets.AxExame = ToEarlierLines(Pending.exame);
        if (!Pending.movFil.isEmpty()) m_sets.AxMovFil = ToEarlierLines(Pending.movFil);
    }
    // The utilisation type is read only while its combo is visible. Otherwise "Comercial" is used.
    const QString use = TpUtilizacao->isVisible() ? TpUtilizacao->currentText() : QStringLiteral("Comercial");
    m_import = std::make_unique<invoicing::XmlItemImport>(
        m_ctx, *m_nota, invoicing::ImportXmlArgs{vOP, party, kind, vFJ, vUF, use, Contribuinte, false}, m_sets);
    std::vector<AuxPed> lines;
    QStringList historico;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = invoicing::ImportarXML(*m_import, lines, historico);
    QApplication::restoreOverrideCursor();
    // OBSXML is taken from the import even when it failed.
    OBSXML = m_import->OBSXML;
    // On failure the history is shown and the order's items are left as they were.
    if (!ok) {
        ShowImportHistory(this, historico);
        return false;
    }
    // The imported lines replace every item in the target order.
    items.ClearItems();
    for (const AuxPed& l : lines) items.AddItem(l);
    return true;
}

bool TFrmCabNF::revisarXml(bool devolucao) {
    // Both the note and the import made by importarXml are required.
    if (!m_nota || !m_import) return false;
    std::vector<AuxPed> lines;
    // The review edits a copy of the active lines. m_items changes only if the review is accepted.
    for (const AuxPed* l : m_items->activeLines()) lines.push_back(*l);
    const QString party = DBForn->text().trimmed().toUpper();
    const QString kind = vTipo.isEmpty() ? QStringLiteral("F") : vTipo;
    TFrmImpXML review(m_ctx, *m_import, lines, *m_nota, devolucao, this);
    review.vCF = party;
    review.vFJ = vFJ;
    review.vUF = vUF;
    review.vOP = vOP;
    review.Contribuinte = Contribuinte;
    review.vTipoUtilizacao = m_import->args().vTipoUtilizacao;
    review.cadastroProduto = cadastroProduto;
    if (productPicker)
        review.productPicker = [this, &review](const QList<core::ProductSearchRow>& rows) { return productPicker(&review, rows); };
    // A symbolic purchase is labelled as such only while TpCompra is visible. Otherwise the
    // process label is used.
    review.LblOperacao->setText(TpCompra->isVisible() && TpCompra->currentIndex() == int(PurchaseKind::Simbolica)
                                    ? QStringLiteral("Compra Simbólica")
                                    : LblProcesso->text());
    if (const auto p = core::OpenPartyByCode(m_ctx.db(), kind, party)) {
        review.LblCliente->setText(p->nome);
        review.LblEndereco->setText(p->endereco + QLatin1Char(' ') + p->num + QLatin1Char(' ') + p->complemento);
        review.LblContato->setText(p->contato + QLatin1Char(' ') + p->tel);
        review.LblCGC->setText(p->cgc);
    }
    // Brazilian format with two decimals: 1234.5 shows as "1.234,50".
    review.LblNF->setText(QStringLiteral("NFe: ") + NumNF->text() + QStringLiteral("  Valor: ") +
                          QLocale(QLocale::Portuguese, QLocale::Brazil).toString(ValorNF->value().toDouble(), 'f', 2));
    // Split and product registration open only outside a return, for operations CodeIn accepts
    // against "56AB". Registration also needs the cadastroProduto hook.
    const bool purchase = CodeIn(vOP, "56AB");
    review.BtnDividir->setEnabled(!devolucao && purchase);
    review.BtnCadastrar->setEnabled(!devolucao && purchase && bool(cadastroProduto));
    // Substitution needs reservations loaded by the confirmation.
    review.BtnSubstituir->setEnabled(!devolucao && !Pending.reserva.isEmpty() && CodeIn(vOP, "56A"));
    if (review.exec() != QDialog::Accepted) return false;
    // The reviewed lines replace every item held in memory.
    m_items->ClearItems();
    for (const AuxPed& l : lines) m_items->AddItem(l);
    return true;
}

void TFrmCabNF::CopiaXMLFF(const QString& chave) {
    // A file handed in by an outside caller is theirs to keep.
    if (m_dialogFile.isEmpty()) return;
    // A non-empty result describes a problem. It is shown as a warning only and does not stop the
    // caller.
    const QString problem = invoicing::CopiaXMLFornecedor(m_ctx, m_dialogFile, chave);
    if (!problem.isEmpty()) core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), problem);
}

}  // namespace zc::orders
