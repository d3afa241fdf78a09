/*
 * Dialog that writes the sales panel's file for a date range through SalesPanelFile.
 * CriaArqEsphera first prepares the folder and file name, then writes with progress shown in
 * Barra1, and records in m_errorShown whether it has already told the user of an error. BtnOKClick
 * uses that flag to tell a failure from a period without sales and, on success, records the period
 * end with GravarDtEsphera. ArqEsphera runs the same steps, without buttons, at start-up.
 */
#include "integration/forms/FrmEsphera.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "integration/SalesPanelFile.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace zc::integration {

TFrmEsphera::TFrmEsphera(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmEsphera"));
    setWindowTitle(QStringLiteral("Arquivos de Integração Esphera"));
    auto* form = new QFormLayout(content());
    auto* period = new QHBoxLayout;
    DtInicio = new core::DateEdit(this);
    DtInicio->setObjectName(QStringLiteral("DtInicio"));
    DtFim = new core::DateEdit(this);
    DtFim->setObjectName(QStringLiteral("DtFim"));
    period->addWidget(DtInicio);
    period->addWidget(new QLabel(QStringLiteral("a"), this));
    period->addWidget(DtFim);
    form->addRow(QStringLiteral("Período:"), period);
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    form->addRow(QStringLiteral("Criação do arquivo:"), Barra1);
    const QDate yesterday = ctx.clock().pegaData().addDays(-1);
    DtInicio->setDate(yesterday);
    DtFim->setDate(yesterday);
    BtnOK->setText(QStringLiteral("&Arquivo"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    resize(380, 150);
}

bool TFrmEsphera::CriaArqEsphera(const QDate& fim, const QDate& inicio) {
    // Reset on each run so that a flag left by an earlier failure cannot hide the "no sales"
    // message.
    m_errorShown = false;
    Barra1->setValue(0);
    SalesPanelFile file(m_ctx);
    // The folder and file name are prepared for the system's current date, not the clock's; on
    // failure error() holds the text that is shown.
    const bool folder = file.ConfigArqEsphera(QDate::currentDate());
    // Copied before the check, so the fields hold whatever SalesPanelFile set even when preparing
    // failed.
    vDirCsv = file.vDirCsv;
    vNomeArq = file.vNomeArq;
    if (!folder) {
        m_errorShown = true;
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), file.error());
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = file.CriaArqEsphera(fim, inicio, [this](int done, int total) {
        Barra1->setMaximum(total);
        Barra1->setValue(done);
    });
    QApplication::restoreOverrideCursor();
    // A false result with an empty error means nothing was written, which BtnOKClick reports as a
    // period without sales.
    if (!written && !file.error().isEmpty()) {
        m_errorShown = true;
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), file.error());
    }
    return written;
}

void TFrmEsphera::BtnOKClick() {
    if (!DtInicio->isValid() || !DtFim->isValid() || DtInicio->date() > DtFim->date()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), QStringLiteral("Informe um período válido."));
        return;
    }
    BtnOK->setEnabled(false);
    SalesPanelFile file(m_ctx);
    // Fim is passed before inicio, matching the parameter order of CriaArqEsphera.
    if (CriaArqEsphera(DtFim->date(), DtInicio->date())) {
        file.GravarDtEsphera(DtFim->date());
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Arquivo de vendas ESPHERA criado"));
    } else if (!m_errorShown) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Não existem vendas nessa data"));
    }
    BtnOK->setEnabled(true);
}

void OpenSalesPanelFile(core::AppContext& ctx, QWidget* parent) {
    TFrmEsphera form(ctx, parent);
    form.exec();
}

void ArqEsphera(core::AppContext& ctx, QWidget* parent) {
    auto& s = ctx.session();
    const QDate today = ctx.clock().pegaData();
    const QDate last = s.vDtEsphera.isValid() ? s.vDtEsphera : today;
    // Without a recorded day, last is today and the run returns at once.
    if (!s.vEsphera || today <= last) return;
    SalesPanelFile file(ctx);
    // The pending days only decide whether to run; the range written is built from last and the
    // end date the constructor set.
    const QList<QDate> days = file.PendingDays(last, today);
    if (days.isEmpty()) return;
    TFrmEsphera form(ctx, parent);
    form.BtnOK->hide();
    form.BtnCancelar->hide();
    // Every day since the last reported one up to yesterday, so that returns on days without sales
    // are not skipped when the last reported day moves past them.
    form.DtInicio->setDate(last.addDays(1));
    form.show();
    // The last reported day moves only when the file was written.
    if (form.CriaArqEsphera(form.DtFim->date(), form.DtInicio->date())) file.GravarDtEsphera(form.DtFim->date());
}

}  // namespace zc::integration
