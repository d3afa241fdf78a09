#pragma once
// What a bank's web service answered for one title. Only the members that titles read back
// (the slip number the bank assigned and the PIX data) are here so far; the request and reply
// clients add the rest of the model.

#include <QString>

namespace zc::boletos {

struct TRIRiBoletoTituloRet {
    QString NossoNumero;
    QString EMV;   // PIX copy-and-paste payload
    QString URL;   // location of the dynamic PIX payload
    QString TxId;
};

struct TRIRiBoletoDadosRet {
    TRIRiBoletoTituloRet TituloRet;
};

struct TRIRiBoletoRetornoWS {
    TRIRiBoletoDadosRet DadosRet;
};

}  // namespace zc::boletos
