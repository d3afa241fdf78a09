/*
 * Dialog that posts the sell-out of a date range to the sales panel through SellOutPanel. The
 * constructor fills both dates with the day before the clock's date and shows the last reported
 * day read from cfg. CriaArqBookInfo runs the post, feeding Barra1 from the progress callback and
 * copying the counts into Qtde, QtCanc, nArq and Total. BtnOKClick checks the range, posts it,
 * records its end with GravarDtBookInfo and shows the totals. ArqBookInfo drives the same dialog,
 * without buttons, at start-up for the days PendingDays returns.
 */
#include "integration/forms/FrmBookInfo.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "integration/SellOutPanel.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

namespace zc::integration {

TFrmBookInfo::TFrmBookInfo(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmBookInfo"));
    setWindowTitle(QStringLiteral("Arquivos de Integração BookInfo"));
    auto* form = new QFormLayout(content());
    UltEnvio = new QLabel(this);
    UltEnvio->setObjectName(QStringLiteral("UltEnvio"));
    QFont f = UltEnvio->font();
    f.setBold(true);
    UltEnvio->setFont(f);
    UltEnvio->setAlignment(Qt::AlignCenter);
    form->addRow(UltEnvio);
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
    const auto& s = ctx.session();
    // The last reported day is kept per workstation key and branch in cfg; here it is only
    // displayed, as dd/MM/yy.
    const QDate last = db::Query::toDate(ctx.db().scalar(QStringLiteral("SELECT dtspremium FROM cfg WHERE nrohd = :hd AND filial = :f"),
                                                         {{QStringLiteral(":hd"), s.machineKey()}, {QStringLiteral(":f"), s.vFilial}}));
    UltEnvio->setText(QStringLiteral("Último Envio: ") + last.toString(QStringLiteral("dd/MM/yy")));
    BtnOK->setText(QStringLiteral("&Arquivo"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    resize(400, 170);
}

bool TFrmBookInfo::CriaArqBookInfo(const QDate& fim, const QDate& inicio, bool showMessages) {
    SellOutPanel panel(m_ctx);
    // A factory is handed to the panel only when one is set, so tests can post to a local server.
    if (httpClient) panel.setHttpClient(httpClient());
    Barra1->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The callback sets the maximum on every step, because the total is only known once the run
    // has started.
    const SellOutPanel::Outcome r = panel.CriaArqBookInfo(fim, inicio, [this](int done, int total) {
        Barra1->setMaximum(total);
        Barra1->setValue(done);
    });
    QApplication::restoreOverrideCursor();
    // Copied into the fields because BtnOKClick builds its summary from them after this returns.
    Qtde = r.qtde;
    QtCanc = r.qtCanc;
    nArq = r.nArq;
    Total = r.total;
    if (showMessages && !r.message.isEmpty())
        core::showMessage(this, r.ok ? core::MsgIcon::Information : core::MsgIcon::Critical,
                          r.ok ? QStringLiteral("Informação") : QStringLiteral("Erro"), r.message);
    return r.ok;
}

void TFrmBookInfo::BtnOKClick() {
    // Refused when either date is invalid, the start is null or the start comes after the end,
    // e.g. 10/05 to 09/05.
    if (!DtInicio->isValid() || !DtFim->isValid() || DtInicio->date().isNull() || DtInicio->date() > DtFim->date()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), QStringLiteral("Informe um período válido."));
        return;
    }
    BtnOK->setEnabled(false);
    if (CriaArqBookInfo(DtFim->date(), DtInicio->date(), true)) {
        // Only a successful run moves the last reported day, and the label follows it.
        SellOutPanel(m_ctx).GravarDtBookInfo(DtFim->date());
        UltEnvio->setText(QStringLiteral("Último Envio: ") + DtFim->date().toString(QStringLiteral("dd/MM/yy")));
        // A successful run that posted nothing records the day without showing a summary.
        if (Qtde > 0) {
            const QLocale br(QLocale::Portuguese, QLocale::Brazil);
            core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"),
                              QStringLiteral("Arquivo BOOKINFO enviado:\nQtde: %1  Canceladas: %2  Qtde Arquivos: %3  Valor Total: %4")
                                  .arg(Qtde)
                                  .arg(QtCanc)
                                  .arg(nArq)
                                  .arg(br.toString(Total, 'f', 2)));
        }
    }
    BtnOK->setEnabled(true);
}

void OpenSellOutPanel(core::AppContext& ctx, QWidget* parent) {
    TFrmBookInfo form(ctx, parent);
    form.exec();
}

void ArqBookInfo(core::AppContext& ctx, QWidget* parent, std::function<std::unique_ptr<net::HttpClient>()> httpClient) {
    auto& s = ctx.session();
    const QDate today = ctx.clock().pegaData();
    // With no recorded day, last equals today and the next test returns, so the start-up run posts
    // nothing until a day has been recorded.
    const QDate last = s.vDtBookInfo.isValid() ? s.vDtBookInfo : today;
    if (!s.vBookInfo || today <= last) return;
    SellOutPanel panel(ctx);
    const QList<QDate> days = panel.PendingDays(last, today);
    if (days.isEmpty()) return;
    TFrmBookInfo form(ctx, parent);
    form.httpClient = std::move(httpClient);
    // The range runs from the first to the last pending day, e.g. pending 12/03, 13/03 and 14/03
    // give 12/03 to 14/03.
    form.DtInicio->setDate(days.first());
    form.DtFim->setDate(days.last());
    // With the buttons hidden the start-up run is only a progress display; passing false below
    // also keeps every message from showing.
    form.BtnOK->hide();
    form.BtnCancelar->hide();
    form.show();
    if (form.CriaArqBookInfo(days.last(), days.first(), false)) panel.GravarDtBookInfo(days.last());
}

}  // namespace zc::integration
