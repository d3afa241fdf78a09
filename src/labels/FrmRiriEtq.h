#pragma once
// The program's fixed label layouts on the label component: the shipping label in three variants and
// the three-across product strips. Never shown; callers create it, call one layout and free it. The
// printer is the workstation's label printer (the machine settings' label printer name).

#include "labels/RIRiETQ.h"

#include <QString>

namespace zc::labels {

class TFrmRiriEtq {
public:
    // impEtiq: the label printer of the workstation (a CUPS queue or a device path).
    explicit TFrmRiriEtq(QString impEtiq);

    TRIRiETQ RIRiETQ;

    void Ativar(const QString& modImpressora);
    void Desativar();
    void Imprimir();

    void ImpEtiqArgoxP(const QString& vNome, const QString& vEnd, const QString& vBairro, const QString& vCEPCIDUF,
                       const QString& vCEP, const QString& vNomeEmpr, const QString& vEndEmpr, const QString& vCepEmpr,
                       const QString& vNF, const QString& vTransp, const QString& vPeso, const QString& vCodigo,
                       const QString& vAluno);
    void ImpEtiqArgox2(const QString& vNome, const QString& vEnd, const QString& vBairro, const QString& vCEPCIDUF,
                       const QString& vCEP, const QString& vNomeEmpr, const QString& vEndEmpr, const QString& vCepEmpr,
                       const QString& vNF, const QString& vTransp, const QString& vPeso);
    void ImpEtiqZebra(const QString& vNome, const QString& vEnd, const QString& vBairro, const QString& vCEPCIDUF,
                      const QString& vCEP, const QString& vNomeEmpr, const QString& vEndEmpr, const QString& vCepEmpr,
                      const QString& vNF, const QString& vTransp, const QString& vPeso, const QString& Netiq,
                      const QString& QtCx, const QString& vAluno, const QString& vSerie, int Modelo);
    void ImpCBArgoxP(int Col, const QString& Tit, const QString& CodBarras);
    void ImpBematech3(int Col, const QString& Tit, const QString& CodBarras);

    // The two lines of a title on the EPL2 product strip: the first ends at the last word break among
    // the first 20 characters.
    static QPair<QString, QString> DividirTitulo(const QString& titulo);

private:
    void Texto(int horizontal, int vertical, const QString& texto, int multH = 1);
    void Barras(int horizontal, int vertical, const QString& codigo, int altura, TRIRiETQBarraExibeCodigo exibe,
                const QString& dados);
    void EnvioSemRemetente(const QString& familia, const QString& vNome, const QString& vEnd, const QString& vBairro,
                           const QString& vCEPCIDUF, const QString& vCEP, const QString& vNF, const QString& vTransp,
                           const QString& vPeso);
    QString m_impEtiq;
};

}  // namespace zc::labels
