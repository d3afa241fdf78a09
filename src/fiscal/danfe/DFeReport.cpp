/*
 * Holds the settings every printed fiscal document shares and turns numbers into text with ',' as
 * the decimal and '.' as the thousands separator. FormatarComMascara reads a picture into decimal
 * places, a minimum count of integer digits and grouping. The Formatar methods take that picture
 * from the user's masks when Formato is tdetMascara, otherwise from the clamped place counts. The
 * PDF folder and document name share state: setPathPDF may pass a file name to setNomeDocumento,
 * setNomeDocumento may overwrite the stored folder, and PathPDF derives the final folder on each
 * call.
 */
#include "fiscal/danfe/DFeReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtMath>
#include <cmath>

namespace zc::fiscal::danfe {

namespace {

QString comBarraFinal(QString pasta) {
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/');
    return pasta;
}

QString pastaDoPrograma() {
    // Without an application object there is no program folder, so the current directory is used
    // instead.
    QString p = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return comBarraFinal(p);
}

}  // namespace

QString FormatarComMascara(double valor, const QString& mascara) {
    const QString m = mascara.isEmpty() ? QStringLiteral(",0.00") : mascara;
    // Everything before the first '.' is the integer part of the picture and the rest the
    // decimals; each '0' or '#' after it counts as one decimal place, and each '0' before it as
    // one integer digit that is always printed.
    const qsizetype ponto = m.indexOf(QLatin1Char('.'));
    const QString inteira = ponto < 0 ? m : m.left(ponto);
    const QString fracao = ponto < 0 ? QString() : m.mid(ponto + 1);
    const bool agrupar = inteira.contains(QLatin1Char(','));
    int casas = 0;
    for (const QChar c : fracao)
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) ++casas;
    int minimoInteiro = 0;
    for (const QChar c : inteira)
        if (c == QLatin1Char('0')) ++minimoInteiro;

    const bool negativo = valor < 0;
    // Rounded half away from zero at the decimals asked, through an integer of that scale.
    const double escala = std::pow(10.0, casas);
    // The 1e-9 absorbs binary error: 2.675 at two places is 267.49999… after scaling, yet still
    // rounds to 268. Example ",0.00" with 1234.5: 123450.5 floors to 123450.
    const double absoluto = std::floor(std::fabs(valor) * escala + 0.5 + 1e-9);
    QString digitos = QString::number(absoluto, 'f', 0);
    // Padded so at least one integer digit remains: 0.05 at two places gives "5", padded to "005",
    // split as "0" and "05".
    if (digitos.size() <= casas) digitos = digitos.rightJustified(casas + 1, QLatin1Char('0'));
    QString parteInteira = digitos.left(digitos.size() - casas);
    const QString parteFracao = digitos.right(casas);
    // Zeros in the integer picture set a minimum width: "000,000,000" prints 42 as 000.000.042.
    if (parteInteira.size() < minimoInteiro) parteInteira = parteInteira.rightJustified(minimoInteiro, QLatin1Char('0'));
    if (agrupar) {
        QString g;
        for (qsizetype i = 0; i < parteInteira.size(); ++i) {
            // A '.' goes before each digit that has a multiple of three digits after it, so "1234"
            // becomes "1.234".
            if (i > 0 && (parteInteira.size() - i) % 3 == 0) g += QLatin1Char('.');
            g += parteInteira[i];
        }
        parteInteira = g;
    }
    QString s = parteInteira;
    if (casas > 0) s += QLatin1Char(',') + parteFracao;
    // No sign when the value rounds to zero, so -0.004 prints as "0,00".
    if (negativo && absoluto > 0) s.prepend(QLatin1Char('-'));
    return s;
}

QString MascaraDeCasas(int casas) {
    if (casas <= 0) return QStringLiteral("0");
    return QStringLiteral(",0.") + QString(casas, QLatin1Char('0'));
}

TRIRiDFeReport::TRIRiDFeReport() = default;
TRIRiDFeReport::~TRIRiDFeReport() = default;

QString TRIRiDFeReport::PathPDF() const {
    QString p = m_pathPDF.trimmed();
    if (p.isEmpty()) p = pastaDoPrograma() + QStringLiteral("pdf/");
    // The hook is applied on each read rather than stored, and its result gets a trailing '/'
    // again.
    if (UsaSeparadorPathPDF) p = comBarraFinal(AplicarSeparadorPathPDF(p));
    return p;
}

void TRIRiDFeReport::setPathPDF(const QString& valor) {
    // Compared with the stored folder, so setting the same string again changes nothing, the
    // document name included.
    if (valor == m_pathPDF) return;
    QString v = valor.trimmed();
    const QFileInfo fi(v);
    // Example: "/tmp/out/nota.pdf" sets NomeDocumento to "nota.pdf" and keeps "/tmp/out/" as the
    // folder; a value ending in '/' is always treated as a folder.
    if (!fi.suffix().isEmpty() && !v.endsWith(QLatin1Char('/'))) {
        setNomeDocumento(fi.fileName());
        v = v.left(v.size() - fi.fileName().size());
    }
    if (!v.isEmpty()) m_pathPDF = comBarraFinal(v);
}

void TRIRiDFeReport::setNomeDocumento(const QString& valor) {
    if (valor == m_nomeDocumento) return;
    QString v = valor.trimmed();
    const qsizetype barra = v.lastIndexOf(QLatin1Char('/'));
    if (barra >= 0) {
        // The folder is stored as is, slash included: "/x/y/nome" stores "/x/y/" and the name
        // "nome.pdf".
        m_pathPDF = v.left(barra + 1);
        v = v.mid(barra + 1);
    }
    // A value with only a folder, or only blanks, keeps the previous name, though a folder part
    // has already replaced the stored folder.
    if (v.isEmpty()) return;
    if (QFileInfo(v).suffix().isEmpty()) v += QStringLiteral(".pdf");
    m_nomeDocumento = v;
}

QString TRIRiDFeReport::FormatarQuantidade(double dValor, bool dForcarDecimais) const {
    const double fracao = dValor - std::trunc(dValor);
    // Without forcing, a value whose fractional part is not above zero prints in up to 15
    // significant digits with ',' for the decimal point, so 3.0 gives "3"; negatives fall here
    // too, since their fraction is below zero.
    if (!(fracao > 0) && !dForcarDecimais) return QString::number(dValor, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    if (CasasDecimais.Formato == tdetMascara) return FormatarComMascara(dValor, CasasDecimais.MaskqCom);
    return FormatarComMascara(dValor, MascaraDeCasas(CasasDecimais.qCom()));
}

QString TRIRiDFeReport::FormatarValorUnitario(double dValor) const {
    if (CasasDecimais.Formato == tdetMascara) return FormatarComMascara(dValor, CasasDecimais.MaskvUnCom);
    return FormatarComMascara(dValor, MascaraDeCasas(CasasDecimais.vUnCom()));
}

QString TRIRiDFeReport::FormatarAliquota(double dValor) const {
    if (CasasDecimais.Formato == tdetMascara) return FormatarComMascara(dValor, CasasDecimais.MaskAliquota);
    return FormatarComMascara(dValor, MascaraDeCasas(CasasDecimais.Aliquota()));
}

QString TRIRiDFeReport::WrapWithTag(const QString& texto, const QString& palavra, const QString& tag) {
    // An empty word is never wrapped; the text comes back as it was.
    if (palavra.isEmpty()) return texto;
    QString fecha = tag;
    // Each '<' gains a slash, so "<b>" closes as "</b>"; every occurrence of the word is replaced
    // in one pass.
    fecha.replace(QLatin1Char('<'), QStringLiteral("</"));
    QString s = texto;
    return s.replace(palavra, tag + palavra + fecha);
}

}  // namespace zc::fiscal::danfe
