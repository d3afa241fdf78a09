#pragma once
// What the slip component asks of its print layout. The printed slip implements it; the component
// keeps only a link (the layout is owned by whoever created it and may go away first).

#include "boletos/component/layouts/BoletoEnums.h"

#include <QObject>
#include <QString>

class QIODevice;

namespace zc::boletos {

class TRIRiBoleto;

class TRIRiBoletoFCClass : public QObject {
public:
    using QObject::QObject;
    ~TRIRiBoletoFCClass() override;

    TRIRiBolLayOut LayOut() const { return m_layOut; }
    void setLayOut(TRIRiBolLayOut v) { m_layOut = v; }
    // Index of the one title to print, or -1 for all.
    int IndiceImprimirIndividual() const { return m_indice; }
    void setIndiceImprimirIndividual(int v) { m_indice = v; }
    const QString& NomeArquivo() const { return m_nomeArquivo; }
    void setNomeArquivo(const QString& v) { m_nomeArquivo = v; }

    TRIRiBoleto* RIRiBoleto() const { return m_boleto; }
    // Pairs this layout with a component (and unpairs it from the previous one).
    void setRIRiBoleto(TRIRiBoleto* boleto);

    virtual void Imprimir() = 0;
    virtual void Imprimir(QIODevice* AStream) = 0;
    virtual QString GerarPDF() = 0;
    virtual QString GerarPDF(int AIndex) = 0;
    virtual void GerarPDF(QIODevice* AStream) = 0;
    virtual void GerarPDF(int AIndex, QIODevice* AStream) = 0;
    virtual void GerarHTML() = 0;
    virtual void GerarJPG() = 0;
    // Name of the PDF file of the title at AIndex when each title is written alone.
    virtual QString GetNomeArquivoPdfIndividual(const QString& ANomeArquivo, int AIndex) const = 0;

private:
    friend class TRIRiBoleto;
    TRIRiBoleto* m_boleto = nullptr;
    TRIRiBolLayOut m_layOut = lPadrao;
    int m_indice = -1;
    QString m_nomeArquivo;
};

}  // namespace zc::boletos
