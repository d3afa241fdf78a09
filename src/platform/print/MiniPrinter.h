#pragma once
// The receipt printer of the workstation: a port (CUPS raw queue or device file), a model and the
// tag language of ReceiptTags. Each ImprimirTexto call is one print job, sent when the call returns.
//
//   TMiniImpressora mini;
//   mini.Porta = session.vImpPed;
//   mini.Modelo = ReceiptModelForBrand(session.vMiniImpPed);
//   if (mini.Ativar()) mini.ImprimirTexto("</zera><n>Pedido</n>\n...");

#include "platform/print/RawSink.h"
#include "platform/print/ReceiptTags.h"

#include <QString>
#include <functional>

namespace zc::print {

class TMiniImpressora {
public:
    explicit TMiniImpressora(SinkFactory factory = defaultSink);

    // Checks that the port exists (portAvailable); false, with lastError(), when there is no port.
    // Nothing is sent, so no empty job reaches the printer.
    bool Ativar();
    void Desativar() { m_ativo = false; }
    bool Ativo() const { return m_ativo; }

    // Translates the tagged text and sends it as one job; false when not active or the job failed.
    bool ImprimirTexto(const QString& text);

    QString lastError() const { return m_error; }

    QString Porta;
    ReceiptModel Modelo = ReceiptModel::EscPos;
    int Colunas = 48;
    int LinhasEntreCupons = 5;
    QByteArray CodePage = "CP1252";
    // Whether a port can be printed to: a device file that exists and is writable, or a CUPS queue
    // of that name. Tests replace it together with the sink factory.
    std::function<bool(const QString&)> portAvailable = DefaultPortAvailable;

    static bool DefaultPortAvailable(const QString& port);

protected:
    bool send(const QByteArray& bytes);
    // The tag translation of this printer's model, width, feed and code page.
    ReceiptTagOptions opcoesDeTags() const;
    SinkFactory m_factory;
    bool m_ativo = false;
    QString m_error;
};

}  // namespace zc::print
