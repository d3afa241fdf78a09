/*
 * Reads and writes the branch's fiscal lock date in empresa.travafiscal. The constructor loads the
 * stored value into a date field that may be left empty, and OK writes the field back, storing
 * NULL when it is empty, and then closes the dialog.
 */
#include "invoicing/forms/FrmTravaFiscal.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "platform/db/Query.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::invoicing {

TFrmTravaFiscal::TFrmTravaFiscal(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent)
{
    setObjectName(QStringLiteral("FrmTravaFiscal"));
    setWindowTitle(QStringLiteral("Trava Fiscal"));
    auto* lay = new QVBoxLayout(content());
    auto* aviso = new QLabel(QStringLiteral("Esta data deverá ser definida após ter gerado e enviado todos os arquivos fiscais,\n"
                                            "como Sintegra, Nota Fiscal Paulista, Exportação para Contabilidade etc.\n"
                                            "Ao definir esta data, todos os movimentos anteriores ou iguais a ela não poderão\n"
                                            "mais ser alterados ou cancelados. "),
                             content());
    QFont negrito = aviso->font();
    negrito.setBold(true);
    aviso->setFont(negrito);
    lay->addWidget(aviso);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Data Limite"), content()));
    DBTravaFiscal = new core::DateEdit(content());
    DBTravaFiscal->setObjectName(QStringLiteral("DBTravaFiscal"));
    // An empty field is allowed so the lock can be removed.
    DBTravaFiscal->setAllowEmpty(true);
    DBTravaFiscal->setToolTip(QStringLiteral("Digite a data da trava fiscal"));
    linha->addWidget(DBTravaFiscal);
    linha->addStretch();
    lay->addLayout(linha);
    const QDate atual = db::Query::toDate(ctx.db().scalar(QStringLiteral("SELECT travafiscal FROM empresa WHERE filial = :f"),
                                                          {{QStringLiteral(":f"), ctx.session().vFilial}}));
    // A NULL or invalid stored date shows an empty field.
    if (atual.isValid()) DBTravaFiscal->setDate(atual);
    else DBTravaFiscal->clear();
    connect(BtnOK, &QPushButton::clicked, this, &TFrmTravaFiscal::BtnOKClick);
    resize(560, 180);
}

void TFrmTravaFiscal::BtnOKClick()
{
    // Invalid text keeps the dialog open with the field focused and writes nothing.
    if (!DBTravaFiscal->isValid()) {
        DBTravaFiscal->setFocus();
        return;
    }
    // Read from the text: OK may be pressed before the field has given up the focus.
    const QDate d = DBTravaFiscal->isEmpty() ? QDate() : core::DateEdit::parse(DBTravaFiscal->text(), m_ctx.clock().pegaData());
    // An empty field stores NULL; only the row of the session's branch is updated.
    m_ctx.db().execute(QStringLiteral("UPDATE empresa SET travafiscal = :d WHERE filial = :f"),
                       {{QStringLiteral(":d"), d.isValid() ? QVariant(d) : QVariant()}, {QStringLiteral(":f"), m_ctx.session().vFilial}});
    accept();
}

}  // namespace zc::invoicing
