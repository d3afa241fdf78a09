#pragma once
// The base of every component that prints a fiscal document (the DANFE of an NF-e or NFC-e, the CF-e
// extract): printer, copies, preview, margins, logo, identification texts, the PDF folder and name, and
// how quantities, unit prices and tax rates become text. It prints nothing itself.

#include <QString>

namespace zc::fiscal::danfe {

enum TDetFormato { tdetInteger, tdetMascara };

// Decimal places and masks of quantities, unit prices and rates; the setters clamp.
class TCasasDecimais {
public:
    TDetFormato Formato = tdetInteger;
    QString MaskqCom = QStringLiteral(",0.00");
    QString MaskvUnCom = QStringLiteral(",0.00");
    QString MaskAliquota = QStringLiteral(",0.00");

    int qCom() const { return m_qCom; }
    void setqCom(int v) { m_qCom = qBound(0, v, 4); }
    int vUnCom() const { return m_vUnCom; }
    void setvUnCom(int v) { m_vUnCom = qBound(0, v, 10); }
    int Aliquota() const { return m_aliquota; }
    void setAliquota(int v) { m_aliquota = qBound(0, v, 4); }

private:
    int m_qCom = 2;
    int m_vUnCom = 2;
    int m_aliquota = 2;
};

// Where an expanded logo goes (form units); all zero keeps the layout's own place.
struct TExpandeLogoMarcaConfig {
    int Altura = 0;
    int Esquerda = 0;
    int Topo = 0;
    int Largura = 0;
    bool Dimensionar = false;
    bool Esticar = true;
};

// A value through a picture of the usual picture syntax, always with "," as the decimal and "." as
// the thousands separator: ",0.00" gives 1.234,50; "0" no decimals; "000,000,000" nine digits in
// groups of three. An empty picture means ",0.00". Rounds half away from zero.
QString FormatarComMascara(double valor, const QString& mascara = QString());
// The picture of n decimal places: "0" for none, otherwise ",0." and n zeros.
QString MascaraDeCasas(int casas);
// Money as every layout prints it (",0.00").
inline QString FormatarValor(double valor) { return FormatarComMascara(valor); }

class TRIRiDFeReport {
public:
    TRIRiDFeReport();
    virtual ~TRIRiDFeReport();
    TRIRiDFeReport(const TRIRiDFeReport&) = delete;
    TRIRiDFeReport& operator=(const TRIRiDFeReport&) = delete;

    QString Impressora;
    int NumCopias() const { return m_numCopias; }
    void setNumCopias(int v) { if (v >= 0) m_numCopias = v; }
    bool MostraPreview = true;
    bool MostraSetup = false;
    bool MostraStatus = true;
    bool UsaSeparadorPathPDF = false;
    QString Logo;  // a file name, or the picture's bytes themselves
    QString Sistema = QStringLiteral("Zelcora");
    QString Usuario;
    QString Site;
    QString Email;
    double MargemInferior = 8;
    double MargemSuperior = 8;
    double MargemEsquerda = 6;
    double MargemDireita = 5.1;
    bool ExpandeLogoMarca = false;
    TExpandeLogoMarcaConfig ExpandeLogoMarcaConfig;
    TCasasDecimais CasasDecimais;
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;
    bool FormularioContinuo = false;
    // Index of the note (and event) printed one at a time; how it counts is the derived component's.
    int FIndexImpressaoIndividual = 0;
    int FIndexImpressaoEventosIndividual = 0;

    // The PDF folder: the stored one, or the program's folder followed by "pdf/"; with
    // UsaSeparadorPathPDF passed through AplicarSeparadorPathPDF. Always ends with "/".
    QString PathPDF() const;
    // A value with an extension in its last component is a full file name: its name goes to
    // NomeDocumento and its folder stays. An empty folder keeps the stored one.
    void setPathPDF(const QString& valor);
    QString NomeDocumento() const { return m_nomeDocumento; }
    // A folder part becomes the PDF folder; a name without extension gets ".pdf"; empty keeps the old.
    void setNomeDocumento(const QString& valor);
    // Full names of the PDF files of the last PDF operation, joined by CR LF.
    QString ArquivoPDF() const { return FPArquivoPDF; }

    virtual QString AplicarSeparadorPathPDF(const QString& path) const { return path; }
    virtual QString FormatarQuantidade(double dValor, bool dForcarDecimais = true) const;
    virtual QString FormatarValorUnitario(double dValor) const;
    virtual QString FormatarAliquota(double dValor) const;

    // Every occurrence of the word wrapped in the tag and its closing form (<n><c> closes </n></c>).
    static QString WrapWithTag(const QString& texto, const QString& palavra, const QString& tag);

protected:
    QString FPArquivoPDF;
    QString storedPathPDF() const { return m_pathPDF; }

private:
    int m_numCopias = 1;
    QString m_pathPDF;
    QString m_nomeDocumento;
};

}  // namespace zc::fiscal::danfe
