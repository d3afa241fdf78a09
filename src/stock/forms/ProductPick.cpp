/*
 * Connects the shared product search to the stock screens. BoxInteraction answers the search's
 * questions with yes/no boxes, shows every message as a warning box and offers no progress
 * display. SearchProductRows trims the code, author and title before searching and returns nothing
 * when the search did not open, and SearchAndPickProduct hands any rows it finds to the
 * catalogue's picker. UpperCaseEdit makes a field that turns what is typed into upper case.
 */
#include "stock/forms/ProductPick.h"

#include "catalog/forms/CounterHooks.h"
#include "core/Interaction.h"
#include "core/widgets/Messages.h"

#include <QLineEdit>

namespace zc::stock {

namespace {

class BoxInteraction : public core::Interaction {
public:
    explicit BoxInteraction(QWidget* parent) : m_parent(parent) {}
    bool ask(const QString& caption, const QString& text) override { return core::askYesNo(m_parent, caption, text); }
    // The icon the search asks for is ignored; every message uses the warning icon.
    void inform(const QString& caption, const QString& text, Icon) override {
        core::showMessage(m_parent, core::MsgIcon::Warning, caption, text);
    }
    // Returns no progress object.
    std::unique_ptr<core::Progress> progress(const QString&, int) override { return nullptr; }

private:
    QWidget* m_parent;
};

}  // namespace

QLineEdit* UpperCaseEdit(QWidget* parent, const char* objectName) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(objectName));
    // textEdited fires only on user edits, not on setText, so the handler does not call itself.
    // The cursor position is saved because setText moves the cursor to the end.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
    return e;
}

QList<core::ProductSearchRow> SearchProductRows(core::AppContext& ctx, QWidget* parent, const QString& code, const QString& author,
                                                const QString& title, const QString& mode) {
    BoxInteraction ui(parent);
    core::ProductSearchRequest req;
    req.code = code.trimmed();
    req.author = author.trimmed();
    req.title = title.trimmed();
    // The mode is passed as given, without trimming.
    req.publisherOrMode = mode;
    const core::ProductSearchResult r = core::SearchProducts(ctx, ui, req);
    if (!r.opened) return {};
    return r.rows;
}

std::optional<core::ProductSearchRow> SearchAndPickProduct(core::AppContext& ctx, QWidget* parent, const QString& code,
                                                           const QString& author, const QString& title, const QString& mode) {
    const QList<core::ProductSearchRow> rows = SearchProductRows(ctx, parent, code, author, title, mode);
    // With no rows, the picker is not opened.
    if (rows.isEmpty()) return std::nullopt;
    return catalog::PickProduct(ctx, parent, rows, false);
}

}  // namespace zc::stock
