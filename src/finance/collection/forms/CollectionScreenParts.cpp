/*
 * Helpers the collection screens share: a button placed at the front of a panel's box layout, a
 * status word from the credit-bureau flag and the collection type, and writing a sheet under its
 * .xlsx name with a message for success or failure.
 */
#include "finance/collection/forms/CollectionScreenParts.h"

#include "core/widgets/Messages.h"
#include "finance/collection/CollectionSheet.h"

#include <QBoxLayout>
#include <QPushButton>

namespace zc::finance {

QPushButton* AddPanelButton(QWidget* panel, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, panel);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    // The panel's layout must be a QBoxLayout. Inserting at 0 reverses the order of the calls:
    // adding A, then B, then C shows C, B, A.
    static_cast<QBoxLayout*>(panel->layout())->insertWidget(0, b);
    return b;
}

// The credit-bureau flag outranks the collection type; any type other than 1 or 2 gives an empty
// string.
QString CollectionStatus(bool spc, int tpCobranca) {
    if (spc) return QStringLiteral("SPC");
    if (tpCobranca == 1) return QStringLiteral("Analisar");
    if (tpCobranca == 2) return QStringLiteral("Cobrar");
    return QString();
}

void SaveSheetAndTell(QWidget* parent, const parties::SheetContent& sheet, const QString& typedName) {
    QString why;
    if (!parties::WriteSheet(sheet, XlsxFileName(typedName), &why)) {
        core::showMessage(parent, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo.\n") + why);
        return;
    }
    core::showMessage(parent, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Planilha gerada com sucesso."));
}

}  // namespace zc::finance
