#pragma once
// Shared by the DANFE tests: the fixture notes and the tools that read a printed PDF back.

#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/NFe.h"
#include "platform/report/ReportDocument.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace zc::fiscal::danfe::teste {

inline const char* kChave = "35240511222333000181550010000012341202405176";

inline QByteArray LerFixture(const char* nome) {
    QFile f(QStringLiteral(ZC_DANFE_DATA_DIR "/") + QString::fromLatin1(nome));
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "fixture " << nome << " missing";
    return f.readAll();
}

// The authorised fixture note (one item, two instalments) as the document model.
inline xml::TNFe NotaFixture() {
    xml::TNFe n;
    n.SetXMLString(QString::fromUtf8(LerFixture("nfe-autorizada.xml")));
    return n;
}

// The fixture note with n items (copies of its item, numbered and described apart).
inline xml::TNFe NotaComItens(int n) {
    xml::TNFe nota = NotaFixture();
    const xml::TDetCollectionItem modelo = nota.Det[0];
    nota.Det.Clear();
    for (int i = 1; i <= n; ++i) {
        xml::TDetCollectionItem& d = nota.Det.New();
        d = modelo;
        d.Prod.nItem = i;
        d.Prod.cProd = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        d.Prod.xProd = QStringLiteral("LIVRO NUMERO %1 DA COLECAO DE TESTE").arg(i);
    }
    return nota;
}

inline QString Executar(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << programa.toStdString() << " did not run: " << p.errorString().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF's text with runs of blanks and line breaks made single blanks.
inline QString TextoDoPdf(const QString& pdf) {
    return Executar(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

// Pages of the PDF rendered at 300 dpi into the folder (kept there as test artefacts), and every
// symbol zbarimg decodes on them as "TYPE:data".
inline QStringList CodigosDoPdf(const QString& pdf, const QString& pasta, const QString& prefixo = QStringLiteral("pagina")) {
    for (const QString& velho : QDir(pasta).entryList({prefixo + QStringLiteral("-*.png")}, QDir::Files)) QFile::remove(pasta + u'/' + velho);
    Executar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, pasta + u'/' + prefixo});
    QStringList codigos;
    const QStringList paginas = QDir(pasta).entryList({prefixo + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
    if (paginas.isEmpty()) ADD_FAILURE() << "pdftoppm rendered no page of " << pdf.toStdString();
    for (const QString& pagina : paginas) {
        const QString saida = Executar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), pasta + u'/' + pagina});
        for (const QString& l : saida.split(u'\n', Qt::SkipEmptyParts)) codigos << l.trimmed();
    }
    return codigos;
}

// Every text of a laid-out document, page after page, one per line.
inline QString TextoDasPaginas(const zc::report::ReportDocument& doc) {
    QStringList l;
    for (int p = 0; p < doc.pageCount(); ++p) l << doc.pageTexts(p);
    return l.join(u'\n');
}

inline int PaginasDoPdf(const QString& pdf) {
    const QString info = Executar(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Where page images of the tests are kept for a person to look at.
inline QString PastaArtefatos() {
    const QString p = QDir::currentPath() + QStringLiteral("/danfe-artefatos");
    QDir().mkpath(p);
    return p;
}

}  // namespace zc::fiscal::danfe::teste

// Readable QString values in failure messages.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << '"' << s.toStdString() << '"'; }
