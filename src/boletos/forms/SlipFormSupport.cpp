/*
 * Helpers the slip screens share: running an action with its exceptions shown as messages,
 * building a grid column, and making Enter in a search field run the search.
 */
#include "boletos/forms/SlipFormSupport.h"

#include "boletos/component/BoletoException.h"
#include "core/UserMessageError.h"
#include "core/widgets/Messages.h"

#include <QKeyEvent>

namespace zc::boletos {

bool RunSlipAction(QWidget* parent, const std::function<void()>& action) {
    const QString caption = QStringLiteral("Atenção!");
    try {
        action();
        return true;
    } catch (const core::UserMessageError& e) {
        core::showMessage(parent, core::MsgIcon::Warning, caption, e.message());
    } catch (const ERIRiBoletoException& e) {
        core::showMessage(parent, core::MsgIcon::Warning, caption, e.mensagem());
    } catch (const std::exception& e) {
        core::showMessage(parent, core::MsgIcon::Critical, caption, QString::fromUtf8(e.what()));
    }
    return false;
}

// The caption is read as UTF-8 so accented captions keep their letters, and the format defaults to
// plain text.
report::ReportColumn SlipGridColumn(const char* field, const char* caption, double width, report::Format format) {
    report::ReportColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    c.format = format;
    return c;
}

// Meant to be called from an event filter. It returns false for any event that is not a key press
// in one of the listed fields, so the filter lets that event through. Enter or Return in a listed
// field runs search and returns true, which consumes the key.
bool EnterRunsSearch(QObject* obj, QEvent* e, std::initializer_list<const QObject*> fields,
                     const std::function<void()>& search) {
    if (e->type() != QEvent::KeyPress || std::find(fields.begin(), fields.end(), obj) == fields.end()) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    search();
    return true;
}

}  // namespace zc::boletos
