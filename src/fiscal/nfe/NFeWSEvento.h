#pragma once
// Event registration with the tax authority (cancellation, correction letter and the other NF-e
// events): each event of the batch is signed alone, the batch is sent, each event receives its
// answer and every registered event is saved as a processed event (procEventoNFe). Also the
// component-level operations: EnviarEvento (fills what the loaded notes know), Cancelamento and
// EnviarCartaCorrecao.

#include "fiscal/nfe/EventoNFe.h"
#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/RetornosNFe.h"

namespace zc::fiscal::nfe {

class TNFeEnvEvento : public TNFeWebService {
public:
    TNFeEnvEvento(TRIRiNFe& owner, TEventoNFe& evento);
    QString NomeClasse() const override { return QStringLiteral("TNFeEnvEvento"); }
    void Clear() override;
    int CStatRetorno() const override { return cStat; }

    qint64 idLote = 0;
    int cStat = 0;
    QString xMotivo;
    zc::fiscal::xml::TfscTipoAmbiente TpAmb{};
    const TRetEventoNFe& EventoRetorno() const { return FEventoRetorno; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString BuildLogMessage() override;
    QString FileNamePrefix() override { return QString::number(idLote); }

private:
    // Folder of the processed events of the first event's type and author.
    QString PastaEvento() const;
    TEventoNFe& FEvento;
    TRetEventoNFe FEventoRetorno;
    QString FCNPJ;
    QString FIE;
};

// The batch the component sends and the letters waiting to go.
struct TCartaCorrecao {
    TEventoNFe CCe;
};

// Sends the component's event batch: at most 20 events, sequence 0 becomes 1, the environment comes
// from the settings and, when notes are loaded, an event takes the CNPJ, key and (for a
// cancellation) protocol of its note, consulting the authority for a protocol the note lacks.
// Raises the component's exception with the authority's text when the batch is not processed.
bool EnviarEvento(TRIRiNFe& nfe, TEventoNFe& evento, qint64 idLote);
// Cancels every loaded note: consults it for its protocol, then registers the cancellation.
bool Cancelamento(TRIRiNFe& nfe, TEventoNFe& evento, const QString& justificativa, qint64 lote = 1);
// Sends copies of the letters of `cartas` as correction letters through `evento`.
bool EnviarCartaCorrecao(TRIRiNFe& nfe, TEventoNFe& evento, const TCartaCorrecao& cartas, qint64 idLote);

}  // namespace zc::fiscal::nfe
