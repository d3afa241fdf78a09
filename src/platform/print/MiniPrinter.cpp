/*
 * Drives the receipt printer. Ativar checks the port and sets m_ativo, which gates printing.
 * ImprimirTexto translates the tagged text with the printer's options, and send delivers the bytes
 * as one raw job through TRawPrint built on the sink factory. m_error holds the message of the
 * last failure.
 */
#include "platform/print/MiniPrinter.h"

#include "platform/print/RawPrint.h"

#include <QFileInfo>

namespace zc::print {

TMiniImpressora::TMiniImpressora(SinkFactory factory) : m_factory(std::move(factory)) {}

bool TMiniImpressora::DefaultPortAvailable(const QString& port) {
    if (port.trimmed().isEmpty()) return false;
    // A path counts only if the file already exists and is writable; any other name must resolve
    // to a CUPS destination.
    if (port.startsWith(u'/')) {
        const QFileInfo fi(port);
        return fi.exists() && fi.isWritable();
    }
    return !CupsRawSink::resolveQueue(port).isEmpty();
}

bool TMiniImpressora::Ativar() {
    m_ativo = false;
    m_error.clear();
    if (Porta.trimmed().isEmpty()) {
        m_error = QStringLiteral("Nenhuma impressora de pedidos configurada");
        return false;
    }
    // An empty portAvailable function is treated as an unavailable port rather than being called.
    if (!portAvailable || !portAvailable(Porta)) {
        m_error = QStringLiteral("Impressora não encontrada: %1").arg(Porta);
        return false;
    }
    m_ativo = true;
    return true;
}

bool TMiniImpressora::ImprimirTexto(const QString& text) {
    if (!m_ativo) return false;
    return send(TranslateReceiptTags(text, opcoesDeTags()));
}

ReceiptTagOptions TMiniImpressora::opcoesDeTags() const {
    ReceiptTagOptions o;
    o.model = Modelo;
    o.columns = Colunas;
    o.linesBeforeCut = LinhasEntreCupons;
    o.codePage = CodePage;
    return o;
}

bool TMiniImpressora::send(const QByteArray& bytes) {
    TRawPrint p(m_factory);
    p.PrinterName = Porta;
    p.Document = QStringLiteral("Cupom");
    if (!p.Open()) {
        m_error = p.lastError();
        return false;
    }
    const bool wrote = p.Write(bytes);
    // A write error takes precedence: the close error is recorded only when the write itself
    // succeeded.
    if (!wrote) m_error = p.lastError();
    const bool closed = p.Close();
    if (wrote && !closed) m_error = p.lastError();
    return wrote && closed;
}

}  // namespace zc::print
