/*
 * Fills the e-mail form for an issued fiscal document or for one of its events, a correction
 * letter or a cancellation, and then shows or sends it. SendFiscalDocumentEmail copies the labels,
 * recipients and subject of the invoicing service's request into the form. For an event it takes
 * the request's attachments and lets AnexoCarta or AnexoCanc write the body; otherwise AnexoNFE
 * writes both the body and the attachments. Each body signs with the company row of the session's
 * branch (vFilial), which is read again on every call.
 */
#include "orders/forms/FiscalDocumentEmail.h"

#include "core/AppContext.h"
#include "orders/forms/FrmEmail.h"
#include "platform/db/Query.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace zc::orders {

namespace {

// The national NF-e portal named in the authenticity notice.
const QString kPortalNFe = QStringLiteral("http://www.nfe.fazenda.gov.br/portal");

}  // namespace

// Builds the body as a list of lines joined by newlines, where an empty string is a blank line. FJ
// chooses the audience: "F" gets the plural greeting and the contact line, and any other value
// gets the customer greeting. Only "J" with an NF-e gets the DANFE and XML-storage paragraphs.
// With no company row for the branch, the name, e-mail, phone and site are empty and the text is
// still built.
void TFrmEmail::AnexoNFE(core::AppContext& ctx, const QString& DocFiscal, const QString& NF, const QString& SERIE,
                         const QString& XML, const QString& PDF, const QString& Acerto, const QString& FJ) {
    db::Query e(ctx.db(), QStringLiteral("SELECT nome, email, telcom, site FROM empresa WHERE filial = :f"));
    e.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    const bool found = e.next();
    const QString nome = found ? e.str(QStringLiteral("nome")).trimmed() : QString();
    const QString email = found ? e.str(QStringLiteral("email")).trimmed() : QString();
    const QString telcom = found ? e.str(QStringLiteral("telcom")).trimmed() : QString();
    const QString site = found ? e.str(QStringLiteral("site")).trimmed() : QString();
    // The file is named by its access key, whatever folder it lies in.
    const QString chave = QFileInfo(XML).fileName().left(44);
    // Only the exact name "NF-e" counts; any other document name skips the portal notice and the
    // storage paragraphs.
    const bool nfe = DocFiscal == QLatin1String("NF-e");
    QStringList t;
    t << (FJ == QLatin1String("F") ? QStringLiteral("Prezados Senhores,") : QStringLiteral("Prezado Cliente,")) << QString();
    t << QStringLiteral("Seguem anexos os arquivos da ") + DocFiscal + QLatin1Char(' ') + NF + QStringLiteral("/Série ") + SERIE +
             QStringLiteral(" e Chave de Acesso ") + chave + QStringLiteral(" da ") + nome;
    if (FJ == QLatin1String("J") && nfe) {
        // The paper DANFE paragraph appears only when Acerto is "N"; the storage paragraphs follow
        // in either case.
        if (Acerto == QLatin1String("N"))
            t << QString()
              << QStringLiteral("Além disso, junto com a mercadoria seguirá o DANFE (Documento Auxiliar da Nota Fiscal "
                                "Eletrônica), impresso em papel, que acompanha o transporte das mesmas.");
        t << QString()
          << QStringLiteral("Note que o arquivo XML deste documento fiscal deve ser armazenado eletronicamente por sua "
                            "empresa pelo prazo de 05 (cinco) anos, conforme previsto na legislação tributária (Art. 173 do "
                            "Código Tributário Nacional e Parágrafo 4o da Lei 5.172, de 25/10/1966).")
          << QString()
          << QStringLiteral("O DANFE em papel pode ser arquivado para apresentação ao fisco, quando solicitado. Todavia, "
                            "se sua empresa tambem for emitente de NF-e, o arquivamento eletrônico do XML de seus "
                            "fornecedores e obrigatório, sendo passível de fiscalização.")
          << QString();
    } else {
        // Other audiences just get a blank line, so the portal notice stays a separate paragraph.
        t << QString();
    }
    if (nfe)
        t << QStringLiteral("Para se certificar que este documento é válido, queira, por favor, consultar sua "
                            "autenticidade no site nacional do projeto NF-e (") +
                 kPortalNFe + QStringLiteral("), utilizando a chave de  acesso contida no DANFE.");
    if (FJ == QLatin1String("F")) t << QString() << QStringLiteral("Dúvidas ou esclarecimentos: ") + email + QStringLiteral(" ou ") + telcom;
    t << QString() << QStringLiteral("Favor não responder a essa mensagem!") << QString() << QStringLiteral("Atenciosamente,")
      << QString() << nome << QStringLiteral("Fone: ") + telcom;
    // The site line is added only when the company has one, so an empty site leaves no empty
    // trailing line.
    if (!site.isEmpty()) t << site;
    MemoEmail->setPlainText(t.join(QLatin1Char('\n')));
    // The PDF goes first and the XML second, replacing whatever Anexos held.
    Anexos = {PDF, XML};
}

namespace {

const QString kXmlStorageNote = QStringLiteral(
    "Note que os arquivos XML devem ser armazenados eletronicamente por sua empresa pelo prazo de 05 (cinco) anos, "
    "conforme previsto na legislação tributária (Art. 173 do Código Tributário Nacional e Parágrafo 4o da Lei 5.172, de "
    "25/10/1966).");

// Returns the trimmed name and phone of the branch's company, or a pair of empty strings when no
// row matches.
std::pair<QString, QString> companyNameAndPhone(core::AppContext& ctx) {
    db::Query e(ctx.db(), QStringLiteral("SELECT nome, telcom FROM empresa WHERE filial = :f"));
    e.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    std::pair<QString, QString> out;
    if (e.next()) out = {e.str(QStringLiteral("nome")).trimmed(), e.str(QStringLiteral("telcom")).trimmed()};
    e.finish();
    return out;
}

}  // namespace

// Writes only the body: the attachments must already be in Anexos, which SendFiscalDocumentEmail
// sets before calling it. The key is used as given, unlike AnexoCanc, which cuts it to 44
// characters.
void TFrmEmail::AnexoCarta(core::AppContext& ctx, const QString& NF, const QString& Serie, const QString& Correcao, const QString& chave) {
    const auto [nome, telcom] = companyNameAndPhone(ctx);
    const QStringList t = {
        QStringLiteral("Prezados Senhores,"), QString(),
        QStringLiteral("Seguem anexos os arquivos da Carta de Correção Eletrônica referente a Nota Fiscal ") + NF + QStringLiteral("/Série ") +
            Serie + QStringLiteral(" e Chave de Acesso ") + chave + QStringLiteral(" da ") + nome,
        QString(), QStringLiteral("Correção efetuada:"), Correcao, QString(), kXmlStorageNote, QString(),
        QStringLiteral("Para se certificar que esta Carta de Correção é válida, queira, por favor, consultar sua autenticidade no site "
                       "nacional do projeto NF-e (") + kPortalNFe + QStringLiteral("), utilizando a chave de  acesso."),
        QString(), QStringLiteral("Favor não responder a essa mensagem!"), QString(), QStringLiteral("Atenciosamente,"), QString(), nome,
        QStringLiteral("Fone: ") + telcom};
    MemoEmail->setPlainText(t.join(QLatin1Char('\n')));
}

void TFrmEmail::AnexoCanc(core::AppContext& ctx, const QString& NF, const QString& Serie, const QString& chave) {
    const auto [nome, telcom] = companyNameAndPhone(ctx);
    QStringList t;
    // Each paragraph is followed by a blank line; the name and phone lines that close the
    // signature are not.
    for (const QString& l : {QStringLiteral("Prezados Senhores,"),
                             QStringLiteral("Seguem anexos os arquivos do Cancelamento referente a Nota Fiscal ") + NF + QStringLiteral("/Série ") +
                                 Serie + QStringLiteral(" e Chave de Acesso ") + chave.left(44) + QStringLiteral(" da ") + nome,
                             kXmlStorageNote,
                             QStringLiteral("Para se certificar que este Cancelamento é válido, queira, por favor, consultar sua autenticidade "
                                            "no site nacional do projeto NF-e (") + kPortalNFe + QStringLiteral("), utilizando a chave de  acesso."),
                             QStringLiteral("Favor não responder a essa mensagem!"), QStringLiteral("Atenciosamente,")})
        t << l << QString();
    t << nome << QStringLiteral("Fone: ") + telcom;
    MemoEmail->setPlainText(t.join(QLatin1Char('\n')));
}

bool SendFiscalDocumentEmail(core::AppContext& ctx, net::MailAccount account,
                             const invoicing::TFrmNFE::EmailDocumentoFiscal& e, QWidget* parent) {
    TFrmEmail dlg(std::move(account), parent);
    dlg.LblOp->setText(e.LblOp);
    dlg.LblDescricao->setText(e.LblDescricao);
    dlg.Emailto->setText(e.Emailto);
    if (!e.CopiaTo.trimmed().isEmpty()) dlg.CopiaTo->setText(e.CopiaTo);
    dlg.EdAssunto->setText(e.EdAssunto);
    // An empty DocFiscal marks an event. An Evento other than "Carta" or "Canc" keeps the
    // attachments but leaves the body empty.
    if (e.DocFiscal.isEmpty()) {
        dlg.Anexos = e.Anexos;  // an event: its files and its text
        if (e.Evento == QLatin1String("Carta")) dlg.AnexoCarta(ctx, e.NF, e.Serie, e.Correcao, e.Chave);
        else if (e.Evento == QLatin1String("Canc")) dlg.AnexoCanc(ctx, e.NF, e.Serie, e.Chave);
    } else
        dlg.AnexoNFE(ctx, e.DocFiscal, e.NF, e.Serie, e.XML, e.PDF, e.Acerto, e.FJ);
    dlg.MostraMsg = e.MostraMsg;
    // With MostraMsg set, the form is shown modally and the result is whether the user sent from
    // it (Enviou); otherwise EnviaEmail sends at once and its own result is returned.
    if (e.MostraMsg) {
        dlg.exec();
        return dlg.Enviou;
    }
    return dlg.EnviaEmail();
}

}  // namespace zc::orders
