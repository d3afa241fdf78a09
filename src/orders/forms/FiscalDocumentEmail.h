#pragma once
// The e-mail of an issued fiscal document through the e-mail form: its labels, recipient, copy and
// subject as the invoicing service gives them, the body and attachments of AnexoNFE, and the form
// shown (the service's MostraMsg) or the message sent at once.

#include "invoicing/FrmNFE.h"
#include "platform/net/SmtpClient.h"

class QWidget;

namespace zc::core { class AppContext; }

namespace zc::orders {

// True when the message went out.
bool SendFiscalDocumentEmail(core::AppContext& ctx, net::MailAccount account,
                             const invoicing::TFrmNFE::EmailDocumentoFiscal& e, QWidget* parent = nullptr);

}  // namespace zc::orders
