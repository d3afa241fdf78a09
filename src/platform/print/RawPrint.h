#pragma once
// Raw printing for matrix (ESC/P) and laser (PCL) printers: one raw document with a row and column
// cursor moved by line feeds, carriage returns and spaces, on a page of 66 lines. Nothing raises:
// Open and Write report failure by their results and callers skip printing when Open fails.
//
//   TRawPrint p;                     // or TRawPrint p(factory) to choose the sink
//   p.PrinterName = session.vImpPed;
//   if (p.Open()) { p.SetMatrixPrinter(true); p.InitPrinter(); p.Print(2, 10, "ABC"); p.Close(); }

#include "platform/print/RawSink.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace zc::print {

class TRawPrint {
public:
    explicit TRawPrint(SinkFactory factory = defaultSink);
    ~TRawPrint();
    TRawPrint(const TRawPrint&) = delete;
    TRawPrint& operator=(const TRawPrint&) = delete;

    bool GetMatrixPrinter() const { return xIsMatrix; }
    void SetMatrixPrinter(bool value);
    bool GetLaserPrinter() const { return !xIsMatrix; }
    void SetLaserPrinter(bool value);

    bool Open();
    bool Close();
    bool isOpen() const { return xIsOpen; }

    void SetPos(int row, int column) { Row = row; Column = column; }
    bool InitPrinter();
    void Go(int row, int column);
    void GoTop();
    void Print(int row, int column, const QString& text);
    void NewPage() { Row = 0; Column = 0; }
    // Text in the printer's code page, one byte per character.
    bool Write(const QString& text);
    // Bytes as they are (control sequences).
    bool Write(const QByteArray& bytes);

    quint32 bytesWritten() const { return xBytesWritten; }
    QString lastError() const;

    int Row = 0;
    int Column = 0;
    int RowsPage = 66;
    QString Document = QStringLiteral("Parvino");
    QString PrinterName;
    bool Condensed = false;
    QByteArray SeqCondensed;
    QByteArray SeqNormal;
    QByteArray CodePage = "CP1252";  // the code page of the printer's character set

private:
    SinkFactory m_factory;
    std::unique_ptr<RawSink> m_sink;
    bool xIsOpen = false;
    bool xIsMatrix = true;
    quint32 xBytesWritten = 0;
};

}  // namespace zc::print
