#pragma once
// Base of the slip print layouts: print settings, bank logo lookup, output file names, and the
// orchestration that turns a PDF, HTML or picture request into one run of the layout's Imprimir.
// The component and its print layout point to each other (setRIRiBoleto pairs them).
//
// Logic only (QtCore): the printed slip that draws with the report layer lives in print/.

#include "boletos/component/layouts/BoletoEnums.h"

#include <QObject>
#include <QString>
#include <functional>

class QIODevice;
class QImage;

namespace zc::boletos {

class TRIRiBoleto;

class TRIRiBoletoFCClass : public QObject {
public:
    using QObject::QObject;
    ~TRIRiBoletoFCClass() override;

    TRIRiBolLayOut LayOut() const { return m_layOut; }
    void setLayOut(TRIRiBolLayOut v) { m_layOut = v; }
    TRIRiBoletoFCFiltro Filtro() const { return m_filtro; }
    void setFiltro(TRIRiBoletoFCFiltro v) { m_filtro = v; }
    bool MostrarPreview() const { return m_mostrarPreview; }
    void setMostrarPreview(bool v) { m_mostrarPreview = v; }
    bool MostrarProgresso() const { return m_mostrarProgresso; }
    void setMostrarProgresso(bool v) { m_mostrarProgresso = v; }
    bool MostrarSetup() const { return m_mostrarSetup; }
    void setMostrarSetup(bool v) { m_mostrarSetup = v; }
    int NumCopias() const { return m_numCopias; }
    void setNumCopias(int v) { m_numCopias = v < 0 ? 0 : v; }
    // Empty: the default printer.
    const QString& PrinterName() const { return m_printerName; }
    void setPrinterName(const QString& v) { m_printerName = v; }
    const QString& SoftwareHouse() const { return m_softwareHouse; }
    void setSoftwareHouse(const QString& v) { m_softwareHouse = v; }
    const QString& PdfSenha() const { return m_pdfSenha; }
    void setPdfSenha(const QString& v) { m_pdfSenha = v; }
    const QString& TituloPreview() const { return m_tituloPreview; }
    void setTituloPreview(const QString& v) { m_tituloPreview = v; }
    bool AlterarEscalaPadrao() const { return m_alterarEscala; }
    void setAlterarEscalaPadrao(bool v) { m_alterarEscala = v; }
    int NovaEscala() const { return m_novaEscala; }
    void setNovaEscala(int v) { m_novaEscala = v; }
    bool CalcularNomeArquivoPDFIndividual() const { return m_pdfIndividual; }
    void setCalcularNomeArquivoPDFIndividual(bool v) { m_pdfIndividual = v; }
    double MargemEsquerda() const { return m_margens[0]; }
    void setMargemEsquerda(double v) { m_margens[0] = v; }
    double MargemDireita() const { return m_margens[1]; }
    void setMargemDireita(double v) { m_margens[1] = v; }
    double MargemSuperior() const { return m_margens[2]; }
    void setMargemSuperior(double v) { m_margens[2] = v; }
    double MargemInferior() const { return m_margens[3]; }
    void setMargemInferior(double v) { m_margens[3] = v; }

    // Index of the one title to print, or -1 for all.
    int IndiceImprimirIndividual() const { return m_indice; }
    void setIndiceImprimirIndividual(int v) { m_indice = v; }

    // Folder of the bank logos, without a trailing separator; empty reads as "Logos" beside the
    // program.
    QString DirLogo();
    void setDirLogo(const QString& v);
    // The logo file of the linked component's bank: "<DirLogo>/<3-digit bank>.png", or ".bmp"
    // when there is no ".png".
    QString ArquivoLogo();
    // Supplies the logo instead of the logo folder (picture, bank number).
    std::function<void(QImage&, int)> OnObterLogo;

    // The output file as a full name: the folder of the value (the program's folder when it has
    // none) and its file name ("boleto" when it has none).
    QString NomeArquivo();
    void setNomeArquivo(const QString& v);

    TRIRiBoleto* RIRiBoleto() const { return m_boleto; }
    // Pairs this layout with a component (and unpairs it from the previous one).
    void setRIRiBoleto(TRIRiBoleto* boleto);

    // Prints, previews or writes the titles as Filtro says. The base only checks that there is a
    // component and something to print.
    virtual void Imprimir();
    virtual void Imprimir(QIODevice* AStream);
    // Writes the PDF and returns the file written (a single-title run gets a name of its own).
    virtual QString GerarPDF();
    virtual QString GerarPDF(int AIndex);
    virtual void GerarPDF(QIODevice* AStream);
    virtual void GerarPDF(int AIndex, QIODevice* AStream);
    virtual void GerarHTML();
    virtual void GerarJPG();
    // Name of the PDF file of the title at AIndex when each title is written alone: the file name
    // without extension, "_" and the digits of the title's document number, ".pdf".
    virtual QString GetNomeArquivoPdfIndividual(const QString& ANomeArquivo, int AIndex) const;

protected:
    // The checks every Imprimir runs first.
    void verificarImpressao();
    // The folder of the program, with a trailing separator.
    static QString pastaDoPrograma();

private:
    friend class TRIRiBoleto;
    struct SaidaParaArquivo;
    // Runs Imprimir with another output and puts the settings back even when it fails.
    void imprimirComFiltro(TRIRiBoletoFCFiltro filtro, const QString& extensao);

    TRIRiBoleto* m_boleto = nullptr;
    TRIRiBolLayOut m_layOut = lPadrao;
    TRIRiBoletoFCFiltro m_filtro = fiNenhum;
    bool m_mostrarPreview = true;
    bool m_mostrarProgresso = true;
    bool m_mostrarSetup = true;
    int m_numCopias = 1;
    QString m_printerName;
    QString m_softwareHouse;
    QString m_pdfSenha;
    QString m_tituloPreview;
    bool m_alterarEscala = false;
    int m_novaEscala = 96;
    bool m_pdfIndividual = true;
    double m_margens[4] = {0, 0, 0, 0};
    int m_indice = -1;
    QString m_dirLogo;
    QString m_nomeArquivo;
    QString m_pathNomeArquivo;
};

}  // namespace zc::boletos
