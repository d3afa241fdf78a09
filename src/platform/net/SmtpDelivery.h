#pragma once
// The conversation with the SMTP server (connection, TLS, login, envelope, message) is the program
// module libzc_smtp.so, opened by SmtpClient::send on the first message (platform/lazy/ProgramModule.h):
// Qt's network library and its TLS, proxy and Kerberos chain stay out of every start.

#include "platform/net/SmtpClient.h"

namespace zc::net {

// One delivery over one connection: the envelope (the sender and every recipient, in order) and the
// message as it goes after DATA, dot-stuffed and ended by its dot line. `error` is left empty when
// the server took the message, or receives the reason for the user.
using SmtpDeliverFn = void (*)(const SmtpSettings& settings, const QByteArray& from, const QStringList& recipients,
                               const QByteArray& wire, QString& error);

inline constexpr const char* kSmtpModule = "libzc_smtp.so";
inline constexpr const char* kSmtpDeliverEntry = "zc_smtp_deliver";

}  // namespace zc::net
