// Text forms of the slip enumerations as the bank web services send them: any text maps to a value
// of the table, and a value found maps back to a text that reads as the same value.
#include "FuzzSupport.h"

#include "boletos/component/Windows1252.h"
#include "boletos/component/layouts/TextConversions.h"

using namespace zc::boletos;

namespace {

template <class Enum, class ToValue, class ToText>
void RoundTrip(const QString& texto, ToValue toValue, ToText toText)
{
    bool ok = false;
    const Enum v = toValue(texto, &ok);
    if (!ok) return;
    bool again = false;
    if (toValue(toText(v), &again) != v || !again) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString texto = QString::fromUtf8(zcfuzz::Bytes(data, size));
    RoundTrip<TOperacao>(texto, TextoToOperacao, OperacaoToTexto);
    RoundTrip<TRIRiCodigoJuros>(texto, TextoToCodigoJuros, CodigoJurosToTexto);
    RoundTrip<TTipo_Pagamento>(texto, TextoToTipoPagamento, TipoPagamentoToTexto);
    RoundTrip<TRIRiAceiteTitulo>(texto, TextoToAceite, AceiteToTexto);
    bool ok = false;
    (void)TextoToCodigoNegativacao(texto, &ok);
    return 0;
}
