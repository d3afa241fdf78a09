/*
 * Recalculates stored notes in one of three modes kept in m_modo: picking a TXT file reads a list
 * of order numbers into m_pedidos, picking an XML file parses it into a TNFe and looks up the
 * matching received note in m_nota, and with neither, OK recalculates every note that passes the
 * period filters on screen. BtnOKClick picks RecalcXML, RecalcTXT or RecalcNFs from that mode. The
 * work itself is done by the invoicing service functions, which report through ProgressoNaTela
 * into the gauge and counters. A failed TXT or XML load clears the mode, so OK falls back to the
 * period.
 */
#include "invoicing/forms/FrmRecalcNF.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/widgets/DateEdit.h"
#include "core/OperationCodes.h"
#include "core/PartyLookups.h"
#include "core/widgets/Messages.h"
#include "fiscal/xml/NFe.h"
#include "invoicing/NoteRecalc.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace zc::invoicing {

namespace {

// Shared caption of every message this form shows.
const QString kAtencaoRecalc = QStringLiteral("Atenção!");

// The form's gauge and labels as the progress of the service.
class ProgressoNaTela : public core::Progress {
public:
    ProgressoNaTela(TFrmRecalcNF& f) : m_f(f) {}
    void setLabel(const QString& text) override { m_f.LblGeral->setText(text); }
    // Qt turns a bar whose minimum and maximum are both 0 into a busy indicator, so at least 1 is
    // set; the value restarts at 0 for each phase the service announces.
    void setMaximum(int maximum) override {
        m_f.Barra1->setMaximum(std::max(1, maximum));
        m_f.Barra1->setValue(0);
    }
    // Adds to the current value and mirrors it in the "Processadas" counter; processEvents lets
    // the labels repaint while the service runs its loop on the GUI thread.
    void step(int by) override {
        m_f.Barra1->setValue(m_f.Barra1->value() + by);
        m_f.Qtde->setText(QString::number(m_f.Barra1->value()));
        QApplication::processEvents();
    }

private:
    // Held by reference: each instance lives on the stack of a Recalc method of the form it draws
    // on.
    TFrmRecalcNF& m_f;
};

}  // namespace

TFrmRecalcNF::TFrmRecalcNF(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmRecalcNF"));
    setWindowTitle(QStringLiteral("Recálculo de Notas Fiscais"));
    auto* form = new QFormLayout(content());
    EdtInicio = new core::DateEdit(content());
    EdtFim = new core::DateEdit(content());
    const QDate hoje = QDate::currentDate();
    // The period defaults to the current month up to today; on the 17th it runs from the 1st to
    // the 17th.
    EdtInicio->setDate(QDate(hoje.year(), hoje.month(), 1));
    EdtFim->setDate(hoje);
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(EdtInicio);
    periodo->addWidget(new QLabel(QStringLiteral("a"), content()));
    periodo->addWidget(EdtFim);
    form->addRow(QStringLiteral("Período"), periodo);
    NumNF = new QLineEdit(content());
    NumNF->setObjectName(QStringLiteral("NumNF"));
    NumNF->setToolTip(QStringLiteral("Digite o número da nota fiscal"));
    form->addRow(QStringLiteral("Nota Fiscal"), NumNF);
    TipoES = new QComboBox(content());
    // RecalcNFs maps index 1 to "E" and index 2 to "S" and leaves index 0 unfiltered, so the order
    // of these items matters.
    TipoES->addItems({QStringLiteral("Todas"), QStringLiteral("Entradas"), QStringLiteral("Saídas")});
    form->addRow(QStringLiteral("Notas"), TipoES);
    RecalcNulos = new QCheckBox(QStringLiteral("Notas só com valores nulos"), content());
    RecalcNulos->setToolTip(QStringLiteral("Marque para recalcular somente notas com valores nulos nos impostos"));
    form->addRow(RecalcNulos);
    ArqXML = new QLineEdit(content());
    // Read-only: the path is only ever set by a successful load from the file dialog.
    ArqXML->setReadOnly(true);
    BtnArqXML = new QToolButton(content());
    BtnArqXML->setText(QStringLiteral("..."));
    auto* arq = new QHBoxLayout;
    arq->addWidget(ArqXML, 1);
    arq->addWidget(BtnArqXML);
    form->addRow(QStringLiteral("Arquivo TXT"), arq);
    LblNF = new QLabel(content());
    form->addRow(LblNF);
    Barra1 = new QProgressBar(content());
    form->addRow(Barra1);
    LblGeral = new QLabel(content());
    form->addRow(LblGeral);
    Qtde = new QLabel(QStringLiteral("0"), content());
    LblTotal = new QLabel(QStringLiteral("0"), content());
    QtRecalc = new QLabel(QStringLiteral("0"), content());
    auto* contagem = new QHBoxLayout;
    contagem->addWidget(new QLabel(QStringLiteral("Processadas:"), content()));
    contagem->addWidget(Qtde);
    contagem->addWidget(new QLabel(QStringLiteral("de"), content()));
    contagem->addWidget(LblTotal);
    contagem->addWidget(new QLabel(QStringLiteral("Recalculadas:"), content()));
    contagem->addWidget(QtRecalc);
    contagem->addStretch();
    form->addRow(contagem);
    connect(BtnArqXML, &QToolButton::clicked, this, [this] { BtnArqXMLClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
}

TFrmRecalcNF::~TFrmRecalcNF() = default;

// The suffix is compared upper-cased, so ".xml" and ".XML" both go to CarregaXML. A TXT file is
// read whole and handed to LePedidosDaLista. Any other suffix only warns and leaves the previous
// mode and data as they were.
void TFrmRecalcNF::BtnArqXMLClick() {
    QFileDialog dlg(this, QStringLiteral("Selecione o arquivo XML/TXT"), m_ctx.session().Dirdados,
                    QStringLiteral("Arquivos XML (*.XML *.xml);;Arquivos TXT (*.TXT *.txt);;Todos os Arquivos (*)"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    const QString file = dlg.selectedFiles().front();
    const QString ext = QFileInfo(file).suffix().toUpper();
    if (ext == QLatin1String("XML")) {
        CarregaXML(file);
        return;
    }
    if (ext != QLatin1String("TXT")) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoRecalc, QStringLiteral("Selecione um arquivo XML ou TXT"));
        return;
    }
    QFile f(file);
    try {
        // The open failure is thrown as a runtime_error so it goes through the same handler as any
        // runtime_error raised while the list is read.
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo %1.").arg(file).toStdString());
        m_pedidos = LePedidosDaLista(f.readAll());
    } catch (const std::runtime_error& e) {
        // On failure the mode, list and path are all cleared, so a later OK runs the period
        // recalculation instead of a partial list.
        m_modo.clear();
        m_pedidos.clear();
        ArqXML->clear();
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoRecalc, QString::fromStdString(e.what()));
        return;
    }
    ArqXML->setText(QDir::toNativeSeparators(file));
    // The mode is set only after the list was read without error.
    m_modo = QStringLiteral("TXT");
}

// The mode, note and label are reset before anything else, so a failure at any step leaves the
// form in period mode; m_nfe is replaced only at the end, once the note has been found.
void TFrmRecalcNF::CarregaXML(const QString& file) {
    m_modo.clear();
    m_nota.reset();
    LblNF->clear();
    auto nfe = std::make_unique<fiscal::xml::TNFe>();
    QFile f(file);
    try {
        // Whatever fails, opening or parsing, ends in the same "invalid XML" warning; the text
        // thrown here is never shown.
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("unreadable");
        nfe->SetXMLString(QString::fromUtf8(f.readAll()));
    } catch (const std::exception&) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoRecalc, QStringLiteral("Arquivo XML Inválido"));
        return;
    }
    // The access key taken from the XML is what locates the stored note; no match warns and keeps
    // period mode.
    m_nota = LocalizaNotaRecebida(m_ctx.db(), ChaveDaNFe(*nfe));
    if (!m_nota) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoRecalc, QStringLiteral("Nota fiscal não encontrada"));
        return;
    }
    // The party type comes from the note's tipocf; when no party is found, the label just ends
    // after the code.
    const std::optional<core::Party> parte = core::OpenPartyByCode(m_ctx.db(), core::PartyTypeOfKind(m_nota->tipocf), m_nota->cliforn);
    // The value uses the Brazilian locale with two decimals, so 1234.5 is shown as "1.234,50".
    LblNF->setText(QStringLiteral("NF: ") + QString::number(m_nota->nf) + QLatin1Char(' ') + m_nota->dtemissao.toString(QStringLiteral("dd/MM/yyyy")) +
                   QLatin1Char(' ') + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_nota->vlcontabil.toDouble(), 'f', 2) +
                   QStringLiteral(" - ") + m_nota->cliforn + QLatin1Char(' ') + (parte ? parte->nome.trimmed() : QString()));
    ArqXML->setText(QDir::toNativeSeparators(file));
    m_nfe = std::move(nfe);
    m_modo = QStringLiteral("XML");
}

void TFrmRecalcNF::BtnOKClick() {
    if (m_modo == QLatin1String("XML")) RecalcXML();
    else if (m_modo == QLatin1String("TXT")) RecalcTXT();
    else RecalcNFs();
}

// Both the XML and its note are required. A runtime_error from the service is shown as a warning
// and the success message is skipped.
void TFrmRecalcNF::RecalcXML() {
    if (!m_nfe || !m_nota) return;
    try {
        invoicing::RecalcXML(m_ctx.db(), *m_nota, *m_nfe);
    } catch (const std::runtime_error& e) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoRecalc, QString::fromStdString(e.what()));
        return;
    }
    core::showMessage(this, core::MsgIcon::Information, kAtencaoRecalc, QStringLiteral("Nota fiscal recalculada"));
}

void TFrmRecalcNF::RecalcNFs() {
    // An invalid date, or a start after the end, stops before anything is counted.
    if (!EdtInicio->isValid() || !EdtFim->isValid() || EdtInicio->date() > EdtFim->date()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoRecalc, QStringLiteral("Período inválido"));
        EdtInicio->setFocus();
        return;
    }
    RecalcPeriodo p;
    p.filial = m_ctx.session().vFilial;
    p.inicio = EdtInicio->date();
    p.fim = EdtFim->date();
    bool ok = false;
    // The note number is used only when the text parses as an integer; empty or non-numeric text
    // leaves p.nf unset, so every note of the period qualifies.
    const int nf = NumNF->text().trimmed().toInt(&ok);
    if (ok) p.nf = nf;
    if (TipoES->currentIndex() == 1) p.es = QStringLiteral("E");
    if (TipoES->currentIndex() == 2) p.es = QStringLiteral("S");
    p.soNulos = RecalcNulos->isChecked();
    // The notes are counted first with the same filters, so the confirmation can show the number,
    // and a count of zero ends here.
    const int total = ContaNotasPeriodo(m_ctx.db(), p);
    if (total == 0) {
        core::showMessage(this, core::MsgIcon::Information, kAtencaoRecalc, QStringLiteral("Não existem notas emitidas neste período"));
        return;
    }
    if (!core::askYesNo(this, kAtencaoRecalc,
                        QStringLiteral("Existem ") + QString::number(total) + QStringLiteral(" notas") + QStringLiteral("\r") +
                            QStringLiteral("cujos totais serão verificados e corrigidos. Continuar?")))
        return;
    LblTotal->setText(QString::number(total));
    ProgressoNaTela progresso(*this);
    // The wait cursor is restored on any exception before it is rethrown, so it never stays busy
    // after a failure.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ResultadoRecalc r;
    try {
        // Notes that fail are written by the service to kErrosRecalcFile in the data directory;
        // the message below only reports how many failed.
        r = invoicing::RecalcNFs(m_ctx.db(), p, QDir(m_ctx.session().Dirdados).filePath(kErrosRecalcFile), &progresso);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    QtRecalc->setText(QString::number(r.recalculadas));
    if (r.falhas.isEmpty())
        core::showMessage(this, core::MsgIcon::Information, kAtencaoRecalc, QStringLiteral("Operação concluída. Todas as notas foram recalculadas"));
    else
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoRecalc,
                          QStringLiteral("Operação concluída. ") + QString::number(r.falhas.size()) + QStringLiteral(" notas não foram recalculadas. Verifique"));
}

void TFrmRecalcNF::RecalcTXT() {
    // The confirmation states the number of orders read from the list file.
    if (!core::askYesNo(this, kAtencaoRecalc,
                        QStringLiteral("Serão recalculadas ") + QString::number(m_pedidos.size()) + QStringLiteral(" notas. Continuar?")))
        return;
    ProgressoNaTela progresso(*this);
    LblTotal->setText(QString::number(m_pedidos.size()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int feitas = 0;
    try {
        // The service returns how many notes it recalculated, which goes into the "Recalculadas"
        // counter.
        feitas = invoicing::RecalcTXT(m_ctx.db(), m_pedidos, &progresso);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    QtRecalc->setText(QString::number(feitas));
    core::showMessage(this, core::MsgIcon::Information, kAtencaoRecalc, QStringLiteral("Notas fiscais recalculadas"));
}

}  // namespace zc::invoicing
