#pragma once
// Text forms of some slip enumerations, as the bank web services write and read them.
// Text to value ignores case; an unknown text reports not found (ok = false) and gives the table's
// first value. Value to text gives an empty text for a value outside the table.

#include "boletos/component/layouts/BoletoEnums.h"

#include <QString>

namespace zc::boletos {

TOperacao TextoToOperacao(const QString& texto, bool* ok = nullptr);
QString OperacaoToTexto(TOperacao valor);

TRIRiCodigoJuros TextoToCodigoJuros(const QString& texto, bool* ok = nullptr);
QString CodigoJurosToTexto(TRIRiCodigoJuros valor);

TRIRiCodigoNegativacao TextoToCodigoNegativacao(const QString& texto, bool* ok = nullptr);

TTipo_Pagamento TextoToTipoPagamento(const QString& texto, bool* ok = nullptr);
QString TipoPagamentoToTexto(TTipo_Pagamento valor);

TRIRiAceiteTitulo TextoToAceite(const QString& texto, bool* ok = nullptr);
QString AceiteToTexto(TRIRiAceiteTitulo valor);

QString MetodoHTTPToTexto(TMetodoHTTP valor);

}  // namespace zc::boletos
