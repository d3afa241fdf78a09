/*
 * Collects an e-mail from the counter form and sends it with the user's mail account. A Corpo_
 * routine or buildSupplierLayout fills m_body with an HTML table. message() then joins the typed
 * text, m_body, a signature from the account and the files in Anexos into one HTML message.
 * EnviaEmail hands that message to SmtpClient and records the result in Enviou and m_error.
 * OfferSupplierLayouts must run before sending for the layout choice to take part; it keeps the
 * lines, header and context that buildSupplierLayout reads.
 */
#include "orders/forms/FrmEmail.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "integration/SupplierOrderFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::orders {

namespace {

const QString kEmailCaption = QStringLiteral("Envio de E-mail");

// Cell text is HTML-escaped here, so callers pass raw values; `right` only adds right alignment,
// which the numeric columns use.
QString emailCell(const QString& text, bool right = false) {
    return QStringLiteral("<td%1>%2</td>").arg(right ? QStringLiteral(" align=\"right\"") : QString(), text.toHtmlEscaped());
}

// Head texts are escaped, but rows are joined as given: they must already be whole `<tr>` markup
// built from emailCell.
QString emailTable(const QStringList& heads, const QStringList& rows) {
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>");
    for (const QString& h : heads) html += QStringLiteral("<th>") + h.toHtmlEscaped() + QStringLiteral("</th>");
    return html + QStringLiteral("</tr>") + rows.join(QString()) + QStringLiteral("</table>");
}

}  // namespace

// The account is moved in and kept for the sender label, the signature and the SMTP settings used
// at sending.
TFrmEmail::TFrmEmail(net::MailAccount account, QWidget* parent) : QDialog(parent), m_account(std::move(account)) {
    setObjectName(QStringLiteral("FrmEmail"));
    setWindowTitle(kEmailCaption);
    LblOp = new QLabel(this);
    LblOp->setObjectName(QStringLiteral("LblOp"));
    LblDescricao = new QLabel(this);
    LblDescricao->setObjectName(QStringLiteral("LblDescricao"));
    // Each text field gets an object name and a length limit: 500 characters for the address
    // fields, 200 for the subject.
    const auto edit = [this](const char* name, int max) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(max);
        return e;
    };
    Emailto = edit("Emailto", 500);
    CopiaTo = edit("CopiaTo", 500);
    BccTo = edit("BccTo", 500);
    EdAssunto = edit("EdAssunto", 200);
    // Addresses are typed and kept in lower case.
    for (QLineEdit* e : {Emailto, CopiaTo, BccTo})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // The text is only rewritten when it has upper-case letters. setText moves the cursor
            // to the end, so the earlier position is put back. setText does not emit textEdited,
            // so the handler does not run again.
            if (t == t.toLower()) return;
            const int pos = e->cursorPosition();
            e->setText(t.toLower());
            e->setCursorPosition(pos);
        });
    cboPriority = new QComboBox(this);
    cboPriority->setObjectName(QStringLiteral("cboPriority"));
    cboPriority->addItems({QStringLiteral("Urgente"), QStringLiteral("Alta"), QStringLiteral("Normal"), QStringLiteral("Baixa")});
    // Index 2 is "Normal", which message() turns into priority 3.
    cboPriority->setCurrentIndex(2);
    chkReturnReciept = new QCheckBox(QStringLiteral("Confirmar &Recebimento"), this);
    chkReturnReciept->setObjectName(QStringLiteral("chkReturnReciept"));
    TitLayout = new QLabel(QStringLiteral("Layout:"), this);
    Layout = new QComboBox(this);
    Layout->setObjectName(QStringLiteral("Layout"));
    Layout->addItems(integration::SupplierOrderLayoutNames());
    // The layout choice stays hidden until OfferSupplierLayouts shows it; EnviaEmail uses it only
    // while it is visible.
    TitLayout->hide();
    Layout->hide();
    MemoEmail = new QPlainTextEdit(this);
    MemoEmail->setObjectName(QStringLiteral("MemoEmail"));
    BtnEnviar = new QPushButton(QStringLiteral("&Enviar"), this);
    BtnEnviar->setObjectName(QStringLiteral("BtnEnviar"));
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));

    auto* top = new QHBoxLayout;
    top->addWidget(LblOp);
    top->addWidget(LblDescricao, 1);
    auto* form = new QFormLayout;
    // Shows the sender as "name <address>"; it cannot be edited, and message() reads the same
    // account fields.
    form->addRow(QStringLiteral("De:"), new QLabel(m_account.name + QStringLiteral(" <") + m_account.address + QLatin1Char('>'), this));
    form->addRow(QStringLiteral("Prioridade:"), cboPriority);
    form->addRow(QString(), chkReturnReciept);
    form->addRow(QStringLiteral("Para:"), Emailto);
    form->addRow(QStringLiteral("Cópia:"), CopiaTo);
    form->addRow(QStringLiteral("Cópia oculta"), BccTo);
    form->addRow(QStringLiteral("Assunto:"), EdAssunto);
    form->addRow(TitLayout, Layout);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnEnviar);
    buttons->addWidget(BtnCancelar);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(form);
    lay->addWidget(new QLabel(QStringLiteral("Mensagem:"), this));
    lay->addWidget(MemoEmail, 1);
    lay->addLayout(buttons);
    resize(560, 420);
    connect(BtnEnviar, &QPushButton::clicked, this, &TFrmEmail::BtnEnviarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Replaces any earlier body. Money columns use the values' own display form; quantity and discount
// use Brazilian number format, with the discount at two decimals (12.5 shows as "12,50").
void TFrmEmail::Corpo_Pedido(const std::vector<AuxPed>& lines, const AuxCtr& h) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QStringList rows;
    for (const AuxPed& l : lines)
        rows << QStringLiteral("<tr>") + emailCell(l.NBOOK) + emailCell(l.SHORTN) + emailCell(l.TITULO) +
                    emailCell(l.PRUNIT.toDisplay(), true) + emailCell(br.toString(l.QTDE), true) +
                    emailCell(br.toString(l.DESCONTO, 'f', 2), true) + emailCell(l.VALOR.toDisplay(), true) +
                    QStringLiteral("</tr>");
    m_body = emailTable({QStringLiteral("Código"), QStringLiteral("Editora"), QStringLiteral("Descrição"),
                         QStringLiteral("Preço Unit."), QStringLiteral("Qtde"), QStringLiteral("Desc. %"),
                         QStringLiteral("Valor")},
                        rows);
    // Totals come from the header, not from summing the rows, so they show what the header holds.
    m_body += QStringLiteral("<p>Quantidade: %1<br>Total Bruto: %2<br>Total: %3</p>")
                  .arg(br.toString(h.QTDE), h.TOTALLISTA.toDisplay(), h.TOTALNF.toDisplay());
}

// Replaces any earlier body. Quantity and invoiced quantity sit side by side, so the reader can
// compare ordered and invoiced amounts per item.
void TFrmEmail::Corpo_AtPedido(const std::vector<FollowUpSummaryRow>& rows) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QStringList lines;
    for (const FollowUpSummaryRow& r : rows)
        lines << QStringLiteral("<tr>") + emailCell(r.nbook) + emailCell(r.isbn) + emailCell(r.shortn) + emailCell(r.titulo) +
                     emailCell(r.prunit.toDisplay(), true) + emailCell(br.toString(r.qtde), true) +
                     emailCell(br.toString(r.qtbaixa), true) + emailCell(r.st) + QStringLiteral("</tr>");
    m_body = emailTable({QStringLiteral("Código"), QStringLiteral("ISBN"), QStringLiteral("Editora"), QStringLiteral("Descrição"),
                         QStringLiteral("Preço Unit."), QStringLiteral("Qtde"), QStringLiteral("Faturado"), QStringLiteral("St")},
                        lines);
    // The legend is fixed text and is not built from the St values actually present.
    m_body += QStringLiteral("<p>Status: R - Reservado/Pedido ao Fornecedor &nbsp; C - Cancelado &nbsp; E - Esgotado &nbsp; "
                             "F - Faturado/Entregue</p>");
}

// Replaces any earlier body. buildSupplierLayout also calls this when "HTML" is the chosen layout.
void TFrmEmail::Corpo_FornFil(const std::vector<AuxPed>& lines, const AuxCtr& h) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QStringList rows;
    for (const AuxPed& l : lines)
        rows << QStringLiteral("<tr>") + emailCell(l.ISBN) + emailCell(l.TITULO) + emailCell(l.SHORTN) +
                    emailCell(br.toString(l.QTDE), true) + QStringLiteral("</tr>");
    m_body = emailTable({QStringLiteral("ISBN"), QStringLiteral("Título"), QStringLiteral("Editora"), QStringLiteral("Qtde")}, rows);
    m_body += QStringLiteral("<p>Quantidade total: %1</p>").arg(br.toString(h.QTDE));
}

// Builds the message from the widgets' current contents on every call; nothing is cached.
net::MailMessage TFrmEmail::message() const {
    net::MailMessage m;
    m.fromAddress = m_account.address;
    m.fromName = m_account.name;
    m.to = net::SmtpClient::splitAddresses(Emailto->text());
    m.cc = net::SmtpClient::splitAddresses(CopiaTo->text());
    m.bcc = net::SmtpClient::splitAddresses(BccTo->text());
    // "Urgente", "Alta", "Normal", "Baixa" -> highest, high, normal, low.
    m.priority = 1 + cboPriority->currentIndex();
    m.readReceipt = chkReturnReciept->isChecked();
    m.subject = EdAssunto->text().trimmed();
    m.html = true;
    QString html = QStringLiteral("<html><body><p>");
    // The memo is escaped first and then line breaks become `<br>`, so typed `<` characters cannot
    // open tags.
    html += MemoEmail->toPlainText().toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    html += QStringLiteral("</p>") + m_body + QStringLiteral("<p>");
    QStringList signature{m_account.name, m_account.position, m_account.phone};
    // Empty account fields are dropped, so a missing position or phone leaves no blank signature
    // line.
    signature.removeAll(QString());
    for (QString& s : signature) s = s.toHtmlEscaped();
    html += signature.join(QStringLiteral("<br>")) + QStringLiteral("</p></body></html>");
    m.body = html;
    for (const QString& path : Anexos) {
        QFile f(path);
        // The NetError thrown here is caught in EnviaEmail like an SMTP failure, so the file name
        // reaches m_error and the warning.
        if (!f.open(QIODevice::ReadOnly))
            throw net::NetError(QStringLiteral("Não foi possível ler o anexo %1").arg(QFileInfo(path).fileName()));
        net::MailAttachment a;
        a.fileName = QFileInfo(path).fileName();
        const QString ext = QFileInfo(path).suffix().toLower();
        // Only xml and pdf get an explicit content type; other extensions keep whatever
        // MailAttachment starts with.
        if (ext == QLatin1String("xml")) a.contentType = "application/xml";
        else if (ext == QLatin1String("pdf")) a.contentType = "application/pdf";
        a.data = f.readAll();
        m.attachments.append(a);
    }
    return m;
}

// Keeps a pointer to ctx, so the context must outlive the dialog's sending. The lines and header
// are copied. Index 0 is selected each time.
void TFrmEmail::OfferSupplierLayouts(core::AppContext& ctx, const std::vector<AuxPed>& lines, const AuxCtr& header) {
    m_layoutCtx = &ctx;
    m_layoutLines = lines;
    m_layoutHeader = header;
    Layout->setCurrentIndex(0);
    TitLayout->show();
    Layout->show();
}

bool TFrmEmail::buildSupplierLayout() {
    // The combo index is cast straight to the enum, so the names list must be in the enum's order.
    const auto layout = integration::SupplierOrderLayout(Layout->currentIndex());
    if (layout == integration::SupplierOrderLayout::Html) {
        Corpo_FornFil(m_layoutLines, m_layoutHeader);
        return true;
    }
    integration::SupplierOrderHeader h = integration::ReadSupplierOrderHeader(*m_layoutCtx);
    h.remarks = MemoEmail->toPlainText().split(QLatin1Char('\n'));
    // Splitting an empty memo gives one empty string; clearing it leaves the file with no remark
    // lines instead of one blank remark.
    if (h.remarks.size() == 1 && h.remarks.first().isEmpty()) h.remarks.clear();
    h.vNPed = vNPed;
    QList<integration::SupplierOrderItem> items;
    // Lines with no order number of their own (NPED 0 or less) take vNPed.
    for (const AuxPed& l : m_layoutLines) items.append({l.NPED > 0 ? l.NPED : vNPed, l.ISBN, l.TITULO, l.QTDE});
    try {
        const QString path = integration::WriteSupplierOrderFile(*m_layoutCtx, layout, h, items);
        // A file layout sends no HTML table: the order goes only as the attached file.
        m_body.clear();
        // Removing the path before appending keeps a second sending attempt from attaching the
        // same file twice.
        Anexos.removeAll(path);
        Anexos.append(path);
    } catch (const std::exception& e) {
        m_error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

bool TFrmEmail::EnviaEmail() {
    Enviou = false;
    m_error.clear();
    // The file or body is rebuilt on every attempt. If writing the file fails, nothing is sent.
    if (!Layout->isHidden() && m_layoutCtx && !buildSupplierLayout()) {
        if (MostraMsg) core::showMessage(this, core::MsgIcon::Warning, kEmailCaption, QStringLiteral("O e-mail não foi enviado.\r") + m_error);
        return false;
    }
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // message() runs inside the try block, so an unreadable attachment ends up as m_error
        // instead of leaving the dialog.
        net::SmtpClient(m_account.smtp).send(message());
        QApplication::restoreOverrideCursor();
        Enviou = true;
    } catch (const net::NetError& e) {
        QApplication::restoreOverrideCursor();
        m_error = e.message();
    }
    // MostraMsg false lets a caller send silently and read Enviou and lastError() instead.
    if (MostraMsg) {
        if (Enviou) core::showMessage(this, core::MsgIcon::Information, kEmailCaption, QStringLiteral("E-mail enviado com sucesso"));
        else core::showMessage(this, core::MsgIcon::Warning, kEmailCaption, QStringLiteral("O e-mail não foi enviado.\r") + m_error);
    }
    return Enviou;
}

void TFrmEmail::BtnEnviarClick() {
    // Sending is refused when the To field splits into no addresses. Copy and blind-copy addresses
    // alone are not enough.
    if (net::SmtpClient::splitAddresses(Emailto->text()).isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kEmailCaption, QStringLiteral("Informe o e-mail do destinatário"));
        Emailto->setFocus();
        return;
    }
    // The dialog closes only on success. After a failure it stays open, so the user can correct
    // and retry.
    if (EnviaEmail()) accept();
}

}  // namespace zc::orders
