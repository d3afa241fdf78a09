#pragma once
// The Argox printer library's label calls, written as PPLA through the label component. Positions,
// heights and bar sizes are the library's dots (203 dpi); the TrueType fonts of the library are printed
// with the printer's own font, sized by the character height.

#include "labels/RIRiETQ.h"

#include <QString>

namespace zc::labels {

class TArgoxLibrary {
public:
    // porta: the label printer's port; pastaTrabalho: where the graphic files are read from.
    TArgoxLibrary(QString porta, QString pastaTrabalho);

    void CreatePrn(int selecao, const QString& arquivo);
    void Set_Darkness(int escuro);
    void Get_Graphic(int x, int y, int memoria, int tipo, const QString& arquivo);
    void Prn_Text_TrueType(int x, int y, int altura, const QString& fonte, int orientacao, int peso, int italico,
                           int sublinhado, int riscado, const QString& identificador, const QString& texto, int memoria);
    void Prn_Barcode(int x, int y, int orientacao, int tipo, int fina, int larga, int altura, int legivel, int copias,
                     const QString& dados);
    void Print_Out(int etiquetas, int copias, int pausa, int avanco);
    void ClosePrn();

    TRIRiETQ& Componente() { return m_etq; }

private:
    int decimos(int dots) const;
    TRIRiETQ m_etq;
    QString m_pasta;
};

// Shipping label with the sender's logo, sender and recipient.
void ImprimirEtiquetaEnvioArgox(TArgoxLibrary& lib, const QString& vNome, const QString& vEnd, const QString& vBairro,
                                const QString& vCEPCIDUF, const QString& vCEP, const QString& vNomeEmpr,
                                const QString& vEndEmpr, const QString& vCepEmpr, const QString& vNF,
                                const QString& vTransp, const QString& vPeso);
// One product label in column Col of a three-across strip; the third column prints the strip.
void ImprimirEtiquetaProdutoArgox(TArgoxLibrary& lib, int Col, int Largura, const QString& Tit,
                                  const QString& CodBarras);
void FinalizarImpressaoArgox(TArgoxLibrary& lib);

}  // namespace zc::labels
