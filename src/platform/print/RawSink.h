#pragma once
// Where a raw print job goes: one document of bytes, sent as they are. The printer behind it may
// be a CUPS raw queue, a device file (/dev/usb/lp0) or, in tests, a capture buffer.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QFile;

namespace zc::print {

class RawSink {
public:
    virtual ~RawSink() = default;
    // Starts one document; false when the printer is missing or refuses it.
    virtual bool open(const QString& documentName) = 0;
    // Sends bytes; returns how many were accepted (-1 on failure).
    virtual qint64 write(const QByteArray& bytes) = 0;
    // Ends the document and releases the printer; false when the job could not be completed.
    virtual bool close() = 0;
    // What went wrong last, for the log.
    virtual QString lastError() const { return {}; }
};

// A CUPS queue, which must be a raw queue (or a printer that takes its own language).
class CupsRawSink : public RawSink {
public:
    explicit CupsRawSink(QString queue);
    ~CupsRawSink() override;
    bool open(const QString& documentName) override;
    qint64 write(const QByteArray& bytes) override;
    bool close() override;
    QString lastError() const override { return m_error; }

    // The CUPS queue for a printer name as the machine settings hold it: the exact queue name, or
    // else the queue whose name equals it with blanks as underscores, ignoring case (CUPS names take
    // no blanks). Empty when there is no such queue.
    static QString resolveQueue(const QString& printerName);

private:
    QString m_queue, m_error;
    int m_job = 0;
    bool m_open = false;
};

// A character device or file written directly (a parallel or USB printer port).
class DeviceFileSink : public RawSink {
public:
    explicit DeviceFileSink(QString path);
    ~DeviceFileSink() override;
    bool open(const QString& documentName) override;
    qint64 write(const QByteArray& bytes) override;
    bool close() override;
    QString lastError() const override { return m_error; }

private:
    QString m_path, m_error;
    std::unique_ptr<QFile> m_file;
};

// Keeps every byte in memory; can be told to refuse the document or the writes.
class CaptureSink : public RawSink {
public:
    bool open(const QString& documentName) override;
    qint64 write(const QByteArray& bytes) override;
    bool close() override;

    QByteArray bytes;           // everything written while open
    QString documentName;
    int opens = 0, closes = 0;
    bool refuseOpen = false;
    bool refuseWrite = false;
    bool isOpen = false;
};

using SinkFactory = std::function<std::unique_ptr<RawSink>(const QString& printerName)>;

// The default choice: a name starting with "/" is a device file; anything else a CUPS queue.
std::unique_ptr<RawSink> defaultSink(const QString& printerName);

}  // namespace zc::print
