/*
 * Implements the three raw sinks behind SinkFactory. CupsRawSink resolves a queue name against the
 * CUPS destinations, opens a job with one raw document, streams writes into it and finishes the
 * document on close. DeviceFileSink appends to a file path, and CaptureSink records what is
 * written and counts opens and closes. Each sink follows the order open, write, close: a write
 * before open, or a second open, fails. defaultSink picks the file sink for names starting with
 * "/" and the CUPS sink for all others.
 */
#include "platform/print/RawSink.h"

#include <QFile>
#include <QLoggingCategory>

#include <cups/cups.h>

Q_LOGGING_CATEGORY(lcRawPrint, "zc.rawprint")

namespace zc::print {

CupsRawSink::CupsRawSink(QString queue) : m_queue(std::move(queue)) {}

// Closing in the destructor finishes a document that is still open, so a sink dropped mid-job
// still submits what was written.
CupsRawSink::~CupsRawSink() {
    if (m_open) close();
}

QString CupsRawSink::resolveQueue(const QString& printerName) {
    if (printerName.isEmpty()) return {};
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QString exact, loose;
    QString wanted = printerName;
    // For the loose match, spaces become underscores and case is ignored, so "Zebra LP 2844"
    // matches a queue named "zebra_lp_2844".
    wanted.replace(QLatin1Char(' '), QLatin1Char('_'));
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(dests[i].name);
        // Destinations with an instance name are skipped, so only base queue names can match.
        if (dests[i].instance) continue;
        // An exact match anywhere in the list wins over the first case-insensitive one.
        if (name == printerName) exact = name;
        else if (loose.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0) loose = name;
    }
    cupsFreeDests(n, dests);
    return exact.isEmpty() ? loose : exact;
}

bool CupsRawSink::open(const QString& documentName) {
    if (m_open) return false;
    const QString queue = resolveQueue(m_queue);
    if (queue.isEmpty()) {
        m_error = QStringLiteral("impressora não encontrada: %1").arg(m_queue);
        return false;
    }
    // The resolved name replaces the configured one, so close finishes the document on the same
    // queue the job was created on.
    m_queue = queue;
    const QByteArray q = queue.toUtf8(), doc = documentName.toUtf8();
    m_job = cupsCreateJob(CUPS_HTTP_DEFAULT, q.constData(), doc.constData(), 0, nullptr);
    if (m_job <= 0) {
        m_error = QString::fromUtf8(cupsLastErrorString());
        return false;
    }
    // The final 1 marks this as the job's last document; any status other than CONTINUE cancels
    // the job just created and clears its id.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, q.constData(), m_job, doc.constData(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        m_error = QString::fromUtf8(cupsLastErrorString());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, q.constData(), m_job, 0);
        m_job = 0;
        return false;
    }
    m_open = true;
    return true;
}

qint64 CupsRawSink::write(const QByteArray& bytes) {
    if (!m_open) return -1;
    // An empty write succeeds without contacting CUPS.
    if (bytes.isEmpty()) return 0;
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE) {
        m_error = QString::fromUtf8(cupsLastErrorString());
        return -1;
    }
    return bytes.size();
}

bool CupsRawSink::close() {
    if (!m_open) return false;
    // The sink is marked closed before finishing, so a failed finish is not attempted again by the
    // destructor.
    m_open = false;
    const QByteArray q = m_queue.toUtf8();
    const ipp_status_t st = cupsFinishDocument(CUPS_HTTP_DEFAULT, q.constData());
    // IPP success statuses run up to IPP_STATUS_OK_CONFLICTING; any higher status counts as a
    // failed job.
    if (st > IPP_STATUS_OK_CONFLICTING) {
        m_error = QString::fromUtf8(cupsLastErrorString());
        qCWarning(lcRawPrint).noquote() << "print job on" << m_queue << "failed:" << m_error;
        return false;
    }
    return true;
}

DeviceFileSink::DeviceFileSink(QString path) : m_path(std::move(path)) {}
DeviceFileSink::~DeviceFileSink() = default;

bool DeviceFileSink::open(const QString&) {
    if (m_file) return false;
    auto f = std::make_unique<QFile>(m_path);
    // Append so that a plain file used as a port collects jobs like a printer would print them.
    if (!f->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        m_error = f->errorString();
        return false;
    }
    m_file = std::move(f);
    return true;
}

qint64 DeviceFileSink::write(const QByteArray& bytes) {
    if (!m_file) return -1;
    const qint64 n = m_file->write(bytes);
    if (n < 0) m_error = m_file->errorString();
    return n;
}

bool DeviceFileSink::close() {
    if (!m_file) return false;
    // The flush result becomes the close result, and the file is released either way, so the sink
    // can be opened again.
    const bool ok = m_file->flush();
    m_file->close();
    m_file.reset();
    return ok;
}

bool CaptureSink::open(const QString& name) {
    // refuseOpen and refuseWrite let a caller force open or write failures; the open and close
    // counters show how often each ran.
    if (refuseOpen || isOpen) return false;
    documentName = name;
    isOpen = true;
    ++opens;
    return true;
}

qint64 CaptureSink::write(const QByteArray& b) {
    if (!isOpen || refuseWrite) return -1;
    bytes += b;
    return b.size();
}

bool CaptureSink::close() {
    if (!isOpen) return false;
    isOpen = false;
    ++closes;
    return true;
}

std::unique_ptr<RawSink> defaultSink(const QString& printerName) {
    // Only a leading '/' selects a device file here; names such as "LPT1" go to CUPS, unlike in
    // labelPortSink.
    if (printerName.startsWith(QLatin1Char('/'))) return std::make_unique<DeviceFileSink>(printerName);
    return std::make_unique<CupsRawSink>(printerName);
}

}  // namespace zc::print
