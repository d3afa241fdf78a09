/*
 * Runs a slip screen's action and turns a thrown refusal into a message box instead of letting it
 * end the screen.
 */
#include "boletos/forms/SlipFormErrors.h"

#include "boletos/component/BoletoException.h"
#include "core/UserMessageError.h"
#include "core/widgets/Messages.h"

namespace zc::boletos {

// User-message and slip-component refusals come first, as warnings with their own text; any other
// std::exception shows what() as a critical message. Exceptions of other types are not caught.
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

}  // namespace zc::boletos
