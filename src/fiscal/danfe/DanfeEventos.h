#pragma once
// What the event and voiding prints read: an NF-e event as registered (request and reply) and a voiding
// of numbers as the authority answered it. The caller copies them from the NF-e component's event batch
// and voiding request before printing; field names are those of the layout.

#include "fiscal/xml/CodeConversion.h"
#include "fiscal/xml/EventTypes.h"
#include "fiscal/xml/FiscalCodes.h"
#include "platform/types/Money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace zc::fiscal::danfe {

struct TDetEventoImpresso {
    QString xCondUso;
    QString xCorrecao;
    QString xJust;
    QString xJustMotivo;
    QString chNFeRef;
    QString destCNPJCPF;
    zc::Money vNF;
    zc::Money vICMS;
    zc::Money vST;
    QString idPedidoCancelado;
    QDateTime dhEntrega;
    QString nDoc;
    QString xNome;
    QStringList autXML;  // CNPJ or CPF of each authorised party
};

struct TInfEventoImpresso {
    QString ID;     // "ID" + event code + access key + two-digit sequence
    QString chNFe;  // access key of the note
    int cOrgao = 0; // 0: the state code in the first two digits of the key
    xml::TfscTipoAmbiente tpAmb = xml::taProducao;
    QDateTime dhEvento;
    xml::TfscTpEvento tpEvento = xml::teCCe;
    int nSeqEvento = 1;
    QString versaoEvento = QStringLiteral("1.00");
    TDetEventoImpresso detEvento;

    // The stored authority or the state code of the key (0 when not numeric).
    int cOrgaoEfetivo() const;
    // The six-digit code of the type ("110110"); empty when it has none.
    QString TipoEvento() const;
    // Short description without accents ("Carta de Correcao", "Cancelamento", ...).
    QString DescEvento() const;
    // The printed title of the type ("CARTA DE CORREÇÃO ELETRÔNICA").
    static QString DescricaoTipoEvento(xml::TfscTpEvento tipo);
};

struct TRetInfEventoImpresso {
    xml::TfscTipoAmbiente tpAmb = xml::taProducao;
    int cStat = 0;
    QString xMotivo;
    QString nProt;
    QDateTime dhRegEvento;
};

struct TEventoImpresso {
    TInfEventoImpresso InfEvento;
    TRetInfEventoImpresso RetInfEvento;
};

// The authority's reply to a voiding; everything printed comes from here.
struct TRetInutNFeImpressa {
    QString Id;
    QString CNPJ;
    QString nProt;
    QString versao;
    QString verAplic;
    QString xMotivo;
    QString xJust;
    int Modelo = 0;
    int Serie = 0;
    int ano = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    int cStat = 0;
    int cUF = 0;
    xml::TfscTipoAmbiente tpAmb = xml::taProducao;
    QDateTime dhRecbto;
};

struct TInutNFeImpressa {
    QString ID;  // "ID" followed by digits; they name the PDF file
    TRetInutNFeImpressa RetInutNFe;
};

}  // namespace zc::fiscal::danfe
