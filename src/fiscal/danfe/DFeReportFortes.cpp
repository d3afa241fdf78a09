/*
 * Static helpers the report forms call to turn a component's logo setting into a picture and a
 * box, and to fit texts to printed widths. Every width is measured by LarguraTexto:
 * DiminuirFonteSeNecessario steps a font size down with it, and EspacejarTextoGrafico grows the
 * character length given to AlargarTexto until the measured width would no longer stay below the
 * box.
 */
#include "fiscal/danfe/DFeReportFortes.h"

#include "fiscal/danfe/DanfeDesenho.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>

namespace zc::fiscal::danfe {

bool TDFeReportFortes::CarregarLogo(QImage& imagem, const QString& logo) {
    // Cleared first so no earlier picture survives a blank setting.
    imagem = QImage();
    if (logo.trimmed().isEmpty()) return false;
    if (QFileInfo::exists(logo)) return imagem.load(logo);
    // toLatin1 keeps one byte per character, matching a text that holds the picture's bytes one
    // per character.
    if (!imagem.loadFromData(logo.toLatin1())) imagem = QImage();
    return !imagem.isNull();
}

QImage TDFeReportFortes::CarregarLogo(const QString& logo) {
    QImage img;
    CarregarLogo(img, logo);
    return img;
}

QRectF TDFeReportFortes::AjustarLogo(const QRectF& area, const TExpandeLogoMarcaConfig& c) {
    // Any positive value switches to the configured box as a whole, so values left unset among the
    // four become 0.
    if (c.Altura > 0 || c.Esquerda > 0 || c.Topo > 0 || c.Largura > 0) return QRectF(c.Esquerda, c.Topo, c.Largura, c.Altura);
    return area;
}

double TDFeReportFortes::LarguraTexto(const QString& texto, const report::FontSpec& fonte) {
    return MetricasDaFonte(fonte).horizontalAdvance(QString(texto).replace(u'\n', u' '));
}

double TDFeReportFortes::DiminuirFonteSeNecessario(const QString& texto, double largura, report::FontSpec fonte, int menor) {
    menor = std::max(1, menor);
    while (fonte.size > menor && LarguraTexto(texto, fonte) > largura) fonte.size -= 1;
    return fonte.size;
}

QString TDFeReportFortes::AlargarTexto(const QString& texto, int tamanho) {
    const QString t = texto.trimmed();
    const QStringList partes = t.split(u'|');
    if (partes.size() == 1) return t.size() >= tamanho ? t.left(tamanho) : t.leftJustified(tamanho, u' ');
    int letras = 0;
    for (const QString& p : partes) letras += int(p.size());
    const int marcas = int(partes.size()) - 1;
    const int brancos = std::max(0, tamanho - letras);
    // Example: "A|B|C" at 8 has 3 letters, 2 marks and 5 blanks; base 2, extra 1, giving "A  B
    // C".
    const int base = brancos / marcas, extra = brancos % marcas;
    QString s = partes[0];
    for (int i = 1; i <= marcas; ++i) {
        // The last marks take one blank more when the blanks do not divide evenly.
        const int n = base + (i > marcas - extra ? 1 : 0);
        s += QString(n, u' ') + partes[i];
    }
    return s;
}

QString TDFeReportFortes::EspacejarTextoGrafico(const QString& texto, double largura, const report::FontSpec& fonte) {
    int alvo = int(texto.size()) + 1;
    while (LarguraTexto(AlargarTexto(texto, alvo), fonte) < largura && alvo < 10000) ++alvo;
    return AlargarTexto(texto, alvo - 1);
}

}  // namespace zc::fiscal::danfe
