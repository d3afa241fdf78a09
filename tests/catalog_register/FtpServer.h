#pragma once
// A real FTP server on 127.0.0.1 for the tests: pyftpdlib serving a folder to anonymous users, and
// a peer that accepts a connection and drops it at once.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

class LocalFtpServer {
public:
    // kind "ftp": pyftpdlib over the folder (anonymous, or the user and password given; writable when
    // asked); "drop": closes every connection without a word.
    explicit LocalFtpServer(const QString& folder, const char* kind = "ftp", const QString& user = {}, const QString& password = {},
                            bool writable = false) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        const QString python = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
        if (QString::fromLatin1(kind) == QLatin1String("drop")) {
            m_proc.start(python, {"-c", QStringLiteral("import socket\ns=socket.socket()\ns.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
                                                       "s.bind(('127.0.0.1',%1))\ns.listen(5)\nwhile True:\n c,_=s.accept()\n c.close()\n")
                                          .arg(m_port)});
        } else {
            QStringList args{"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", QString::number(m_port), "-d", folder};
            if (!user.isEmpty()) args << "-u" << user << "-P" << password;
            if (writable) args << "-w";
            m_proc.start(python, args);
        }
        for (int i = 0; i < 100 && !m_ready; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, m_port);
            m_ready = s.waitForConnected(100);
            if (!m_ready) QThread::msleep(50);
        }
    }
    ~LocalFtpServer() {
        m_proc.kill();
        m_proc.waitForFinished(3000);
    }
    bool ready() const { return m_ready; }
    int port() const { return m_port; }

private:
    QProcess m_proc;
    int m_port = 0;
    bool m_ready = false;
};
