#pragma once
// The built-in templates of the template DANFE: they read nothing but the named tables, as a template
// file would, and give the pages of the DANFE, of an event and of a voiding.

#include "fiscal/danfe/DanfeDataset.h"
#include "fiscal/danfe/DanfeView.h"

namespace zc::fiscal::danfe {

class TRIRiDFeDANFeReport;

// "DANFeRetrato_Basic": the portrait DANFE.
DanfeView ModeloDanfeRetrato(TDanfeDatasets& ds, const TRIRiDFeDANFeReport& owner);
// "EVENTOS": one event; with possuiNFe the issuer and recipient of the note are printed too.
EventoView ModeloEventos(TDanfeDatasets& ds, bool possuiNFe, const TRIRiDFeDANFeReport& owner);
// "INUTILIZACAO": the voiding statement.
InutilizacaoView ModeloInutilizacao(TDanfeDatasets& ds, const TRIRiDFeDANFeReport& owner);

}  // namespace zc::fiscal::danfe
