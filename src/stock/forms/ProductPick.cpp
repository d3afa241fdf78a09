#include "stock/forms/ProductPick.h"

#include "core/Interaction.h"
#include "core/widgets/Messages.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace zc::stock {

namespace {

class BoxInteraction : public core::Interaction {
public:
    explicit BoxInteraction(QWidget* parent) : m_parent(parent) {}
    bool ask(const QString& caption, const QString& text) override { return core::askYesNo(m_parent, caption, text); }
    void inform(const QString& caption, const QString& text, Icon) override {
        core::showMessage(m_parent, core::MsgIcon::Warning, caption, text);
    }
    std::unique_ptr<core::Progress> progress(const QString&, int) override { return nullptr; }

private:
    QWidget* m_parent;
};

}  // namespace

QLineEdit* UpperCaseEdit(QWidget* parent, const char* objectName) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(objectName));
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
    return e;
}

std::optional<core::ProductSearchRow> SearchAndPickProduct(core::AppContext& ctx, QWidget* parent, const QString& code,
                                                           const QString& author, const QString& title) {
    BoxInteraction ui(parent);
    core::ProductSearchRequest req;
    req.code = code.trimmed();
    req.author = author.trimmed();
    req.title = title.trimmed();
    req.publisherOrMode = QStringLiteral("H");
    const core::ProductSearchResult r = core::SearchProducts(ctx, ui, req);
    if (!r.opened || r.rows.isEmpty()) return std::nullopt;
    if (r.rows.size() == 1) return r.rows.front();
    QDialog d(parent);
    d.setObjectName(QStringLiteral("PesqTit"));
    d.setWindowTitle(QStringLiteral("Pesquisa de Produtos"));
    auto* lay = new QVBoxLayout(&d);
    auto* list = new QListWidget(&d);
    list->setObjectName(QStringLiteral("Lista"));
    for (const core::ProductSearchRow& p : r.rows) list->addItem(p.nbook + QStringLiteral("  ") + p.author + QStringLiteral(" - ") + p.title);
    list->setCurrentRow(0);
    lay->addWidget(list);
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    lay->addWidget(bb);
    QObject::connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    if (d.exec() != QDialog::Accepted || list->currentRow() < 0) return std::nullopt;
    return r.rows[list->currentRow()];
}

}  // namespace zc::stock
