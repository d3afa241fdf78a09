/*
 * Builds the cancellation-reason dialog on TFrmPerg's content area. It holds two bold labels,
 * LblPed and LblCF, a reason editor, and a red word-wrapped label, LblEstorno; the caller fills
 * the labels. OK is relabelled Cancelar and accepts only once MotivoValido passes. The inherited
 * Cancelar button, relabelled Sair, still rejects.
 */
#include "core/forms/FrmMotivoCanc.h"

#include "core/widgets/Messages.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::core {

TFrmMotivoCanc::TFrmMotivoCanc(AppContext& ctx, QWidget* parent) : TFrmPerg(ctx, parent)
{
    setObjectName(QStringLiteral("FrmMotivoCanc"));
    setWindowTitle(QStringLiteral("Cancelamento de Pedido/Nota Fiscal"));
    auto* lay = new QVBoxLayout(content());
    QFont negrito = font();
    negrito.setBold(true);
    LblPed = new QLabel(content());
    LblCF = new QLabel(content());
    for (QLabel* l : {LblPed, LblCF}) {
        l->setFont(negrito);
        lay->addWidget(l);
    }
    lay->addWidget(new QLabel(QStringLiteral("Motivo:"), content()));
    Memo1 = new QPlainTextEdit(content());
    Memo1->setToolTip(QStringLiteral("Digite o motivo do cancelamento"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lay->addWidget(Memo1);
    LblEstorno = new QLabel(content());
    LblEstorno->setWordWrap(true);
    LblEstorno->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lay->addWidget(LblEstorno);
    BtnOK->setText(QStringLiteral("Cancelar"));
    BtnOK->setToolTip(QStringLiteral("Efetua o cancelamento"));
    BtnCancelar->setText(QStringLiteral("Sair"));
    BtnCancelar->setToolTip(QStringLiteral("Sai da Rotina"));
    // The base leaves OK unconnected. Here a short reason shows a warning and keeps the dialog
    // open instead of accepting.
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        if (!MotivoValido(Memo1->toPlainText())) {
            showMessage(this, MsgIcon::Warning, QStringLiteral("Atenção!"),
                              QStringLiteral("Digite o motivo do cancelamento com no mínimo 15 caracteres"));
            return;
        }
        accept();
    });
    resize(460, 260);
}

bool TFrmMotivoCanc::MotivoValido(const QString& texto)
{
    // Only the first line counts. For example, "Cliente desistiu\nda compra" passes, because its
    // first line has 16 characters. A short first line fails however long the following lines are.
    return texto.section(QLatin1Char('\n'), 0, 0).trimmed().size() >= 15;
}

// Unlike the check, the returned reason keeps every line; it is trimmed only at its two ends.
QString TFrmMotivoCanc::motivo() const { return Memo1->toPlainText().trimmed(); }

}  // namespace zc::core
