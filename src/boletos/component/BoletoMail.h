#pragma once
// The mail sender the slip component hands its e-mails to. The application's mail service
// implements it; the component keeps only a link.

#include <QObject>
#include <QString>
#include <QStringList>

namespace zc::boletos {

class TRIRiMail : public QObject {
public:
    using QObject::QObject;
    ~TRIRiMail() override;

    // Forgets recipients, copies, subject, bodies and attachments of the previous message.
    virtual void Clear() = 0;
    virtual bool IsHTML() const = 0;
    virtual void AddAddress(const QString& endereco, const QString& nome) = 0;
    virtual void AddCC(const QString& endereco) = 0;
    virtual void SetSubject(const QString& assunto) = 0;
    virtual void SetBody(const QStringList& linhas) = 0;
    virtual void SetAltBody(const QString& texto) = 0;
    virtual void ClearAttachments() = 0;
    virtual void AddAttachment(const QString& arquivo, const QString& descricao, bool embutido) = 0;
    virtual void Send() = 0;
};

}  // namespace zc::boletos
