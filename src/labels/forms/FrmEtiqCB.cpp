/*
 * The thermal label screen reuses the ad-hoc label screen's search, entry list and copy counts,
 * and replaces only its printing and the bottom panel. It hides the inherited start position and
 * sheet model controls and adds a printer model list and a port list. On print, each entry is
 * expanded into one copy per label, the model's index picks a printing route, and the copies go to
 * ImprimirEtiquetasTermicas with the label folder and m_maiorArquivo. Closing the screen passes
 * that folder and m_maiorArquivo to ApagarArquivosEtiqueta and then sets the member back to zero.
 */
#include "labels/forms/FrmEtiqCB.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/widgets/Messages.h"
#include "labels/ThermalLabels.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace zc::labels {

namespace {
// Caption shared by the model warning, the printer confirmation and the printing error messages.
const QString kAtencaoTermica = QStringLiteral("Atenção!");
}

// BtnImpClick maps entries by position: indices 0 to 3 take a route from its table, and any other
// index takes the Bematech route. The two empty entries at the end are stopped by the empty-text
// check in BtnImpClick before any route is chosen.
QStringList TFrmEtiqCB::Modelos() {
    return {QStringLiteral("ARGOX 214TT "),
            QStringLiteral("ARGOX 214 PLUS - Cod Barras 3 Col"),
            QStringLiteral("ZEBRA TLP 2844 - Cod Barras 3 Col"),
            QStringLiteral("ZEBRA TLP 2844 - Titulo/Preço 3 Col"),
            QStringLiteral("Bematech LB-1000 - Cod Barras 3 Col"),
            QString(),
            QString()};
}

TFrmEtiqCB::TFrmEtiqCB(core::AppContext& ctx, QWidget* parent) : TFrmEtiqAv(ctx, parent) {
    setObjectName(QStringLiteral("FrmEtiqCB"));
    setWindowTitle(QStringLiteral("Etiquetas Térmicas"));
    Cabecalho->setText(QStringLiteral("Etiquetas Térmicas"));
    TituloIsbn(QStringLiteral("ISBN"));
    // The start position and the sheet models of the ad-hoc screen do not apply here.
    for (QWidget* w : std::initializer_list<QWidget*>{Posicao, Modelo, LblPosicao, LblModelo}) {
        w->setVisible(false);
        w->setEnabled(false);
    }
    ModCB = new QComboBox(this);
    ModCB->setObjectName(QStringLiteral("ModCB"));
    ModCB->setToolTip(QStringLiteral("Selecione o modelo"));
    ModCB->addItems(Modelos());
    // The list opens on the model it shows, and that is the model that prints.
    ModCB->setCurrentIndex(2);
    // The chosen port is used only when the session has no label printer set (see Impressora).
    SAIDA = new QComboBox(this);
    SAIDA->setObjectName(QStringLiteral("SAIDA"));
    SAIDA->setToolTip(QStringLiteral("Selecione a porta"));
    SAIDA->addItems({QStringLiteral("LPT1"), QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("USB")});
    // Rows 0 and 1 of the inherited bottom panel hold the model and port pickers, each beside its
    // caption.
    PainelBaixo->addWidget(new QLabel(QStringLiteral("Modelo da Impressora:"), this), 0, 0);
    PainelBaixo->addWidget(ModCB, 0, 1);
    PainelBaixo->addWidget(new QLabel(QStringLiteral("Porta de comunicação:"), this), 1, 0);
    PainelBaixo->addWidget(SAIDA, 1, 1);
}

// When the session has no data folder, the system temporary folder is used instead, so the result
// is always a subfolder named "etiquetas".
QString TFrmEtiqCB::PastaEtiquetas() const {
    QString base = m_ctx.session().Dirdados;
    if (base.isEmpty()) base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("etiquetas"));
}

QString TFrmEtiqCB::Impressora() const {
    // A setting made only of spaces counts as empty, so it also falls back to the port chosen on
    // screen.
    const QString imp = m_ctx.session().vImpEtiq.trimmed();
    return imp.isEmpty() ? SAIDA->currentText() : imp;
}

void TFrmEtiqCB::BtnImpClick() {
    // With no copies counted there is nothing to print, and no message is shown.
    if (m_total == 0) return;
    if (ModCB->currentText().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoTermica, QStringLiteral("Selecione o modelo antes de continuar"));
        ModCB->setFocus();
        return;
    }
    // OK and Cancel only, with OK preselected; any answer other than OK, including closing the
    // box, prints nothing.
    core::MsgButtons okCancel;
    okCancel.yes = okCancel.no = false;
    okCancel.ok = okCancel.cancel = true;
    okCancel.preselected = core::MsgButton::Ok;
    okCancel.icon = core::MsgIcon::Warning;
    if (core::ask(this, kAtencaoTermica,
                  QStringLiteral("Verifique se a impressora de Código de Barras\nestá pronta para impressão."),
                  okCancel) != core::MsgButton::Ok)
        return;

    // An entry with ESTMIN 3 gives three identical copies, and an entry with 0 or fewer gives
    // none. The list can therefore be empty even when the total is not zero, and then nothing is
    // printed.
    QList<EtiqCopia> copias;
    for (const EtiqEntry& e : entries())
        for (int i = 0; i < e.ESTMIN; ++i) copias.append({e.NBOOK, e.TITLE, e.ISBN1, e.SELLPR});
    if (copias.isEmpty()) return;
    static const RotaTermica rotas[] = {RotaTermica::ArgoxBiblioteca, RotaTermica::ArgoxAdaptador,
                                        RotaTermica::Epl2Barras, RotaTermica::Epl2Texto};
    // For example, index 2 (the EPL2 barcode model) gives Epl2Barras, while index 4 falls through
    // to Bematech.
    const int modelo = ModCB->currentIndex();
    const RotaTermica rota = modelo >= 0 && modelo < 4 ? rotas[modelo] : RotaTermica::Bematech;
    // The wait cursor is restored on both paths: before the error message when printing throws a
    // user message, and after a successful print.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ImprimirEtiquetasTermicas(copias, rota, Impressora(), PastaEtiquetas(), m_ctx.session().Dirdados,
                                  m_maiorArquivo);
    } catch (const core::UserMessageError& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoTermica, e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    // After printing, the grid's current cell goes back to the first row.
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(0, 0));
}

// The count goes back to zero after the deletion, so a later close does not reuse the old count.
void TFrmEtiqCB::ApagaArquivos() {
    ApagarArquivosEtiqueta(PastaEtiquetas(), m_maiorArquivo);
    m_maiorArquivo = 0;
}

// The label files are deleted before the base class handles the close.
void TFrmEtiqCB::closeEvent(QCloseEvent* e) {
    ApagaArquivos();
    TFrmEtiqAv::closeEvent(e);
}

// The screen is shown modally and is destroyed when exec returns, after its close handler has run.
void OpenThermalLabels(core::AppContext& ctx, QWidget* parent) {
    TFrmEtiqCB f(ctx, parent);
    f.exec();
}

}  // namespace zc::labels
