/*
 * Shows a confirmation dialog for grouping receivables: a read-only list, a total, a due date and
 * an optional notice. Callers fill it with setContents before showing it, and after acceptance
 * read the chosen date back through vencimento().
 */
#include "boletos/forms/FrmAgrupaBol.h"

#include "core/widgets/DateEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::boletos {

TFrmAgrupaBol::TFrmAgrupaBol(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmAgrupaBol"));
    setWindowTitle(QStringLiteral("Agrupa Boletos"));
    LblTitulo = new QLabel(QStringLiteral("Notas/Pedidos a serem agrupados:"), content());
    MemoLista = new QPlainTextEdit(content());
    MemoLista->setObjectName(QStringLiteral("MemoLista"));
    MemoLista->setReadOnly(true);
    LblTotal = new QLabel(content());
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    DtVencto = new core::DateEdit(content());
    DtVencto->setObjectName(QStringLiteral("DtVencto"));
    DtVencto->setAllowEmpty(false);
    LblAviso = new QLabel(content());
    LblAviso->setObjectName(QStringLiteral("LblAviso"));
    LblAviso->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Total:"), LblTotal);
    form->addRow(QStringLiteral("Vencimento:"), DtVencto);
    auto* lay = new QVBoxLayout(content());
    lay->addWidget(LblTitulo);
    lay->addWidget(MemoLista, 1);
    lay->addLayout(form);
    lay->addWidget(LblAviso);
    BtnOK->setText(QStringLiteral("&Confirmar"));
    // The button accepts only when the date edit holds a valid date; otherwise the click does
    // nothing and the dialog stays open.
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        if (DtVencto->date().isValid()) accept();
    });
}

void TFrmAgrupaBol::setContents(const QString& lista, const QString& total, const QDate& vencimento, bool editableDate,
                                const QString& notice) {
    MemoLista->setPlainText(lista);
    LblTotal->setText(total);
    DtVencto->setDate(vencimento);
    // When editableDate is false the passed date is shown but locked, so vencimento() returns it
    // unchanged.
    DtVencto->setEnabled(editableDate);
    LblAviso->setText(notice);
    // The notice label is hidden when there is no text, so an empty notice takes no room in the
    // layout.
    LblAviso->setVisible(!notice.isEmpty());
}

QDate TFrmAgrupaBol::vencimento() const { return DtVencto->date(); }

}  // namespace zc::boletos
