/*
 * Each conversion scans a small static table of text and value pairs. Text to value compares
 * without regard to case, and value to text keeps the last text listed for the value. Both
 * directions walk the whole table, so a text or value listed twice answers with its later entry.
 * TRIRiCodigoNegativacao converts only from text and TMetodoHTTP only to text.
 */
#include "boletos/component/layouts/TextConversions.h"

namespace zc::boletos {

namespace {

// One table entry: a Latin-1 literal and the enumeration value it stands for.
template <typename E>
struct Par {
    const char* texto;
    E valor;
};

// Later matches win, as in the shared table lookup of the fiscal layer.
template <typename E, size_t N>
E textoParaValor(const Par<E> (&tabela)[N], const QString& texto, bool* ok) {
    bool achou = false;
    // Starting from the first entry gives an unknown text the table's first value: "XYZ" in kJuros
    // gives cjValorDia with ok set to false.
    E valor = tabela[0].valor;
    for (const Par<E>& p : tabela) {
        // The comparison ignores case, so "taxa_mensal" finds the "TAXA_MENSAL" entry and gives
        // cjTaxaMensal.
        if (texto.compare(QLatin1String(p.texto), Qt::CaseInsensitive) == 0) {
            valor = p.valor;
            achou = true;
        }
    }
    // The caller may pass a null ok when only the value matters.
    if (ok) *ok = achou;
    return valor;
}

template <typename E, size_t N>
QString valorParaTexto(const Par<E> (&tabela)[N], E valor) {
    // The text stays empty when no entry carries the value.
    QString texto;
    for (const Par<E>& p : tabela)
        if (p.valor == valor) texto = QString::fromLatin1(p.texto);
    return texto;
}

// "GERA_TICKET" stands fifth although tpTicket is the last value of the enumeration.
const Par<TOperacao> kOperacoes[] = {
    {"INCLUI_BOLETO", tpInclui},       {"ALTERA_BOLETO", tpAltera},
    {"BAIXA_BOLETO", tpBaixa},         {"CONSULTA_BOLETO", tpConsulta},
    {"GERA_TICKET", tpTicket},         {"CONSULTA_BOLETO_DETALHE", tpConsultaDetalhe},
    {"PIX_CRIAR", tpPIXCriar},         {"PIX_CANCELAR", tpPIXCancelar},
    {"PIX_CONSULTAR", tpPIXConsultar}, {"CANCELAR_BOLETO", tpCancelar},
};

const Par<TRIRiCodigoJuros> kJuros[] = {
    {"VALOR_POR_DIA", cjValorDia}, {"TAXA_MENSAL", cjTaxaMensal},   {"ISENTO", cjIsento},
    {"VALOR_MENSAL", cjValorMensal}, {"TAXA_DIARIA", cjTaxaDiaria},
};

// The texts do not follow the enumerator names: "PROTESTAR" gives cnProtestarCorrido and
// "DEVOLVER" gives cnNaoProtestar.
const Par<TRIRiCodigoNegativacao> kNegativacao[] = {
    {"NENHUM", cnNenhum},           {"PROTESTAR", cnProtestarCorrido}, {"PROTESTAR_UTEIS", cnProtestarUteis},
    {"DEVOLVER", cnNaoProtestar},   {"NEGATIVAR", cnNegativar},        {"NAO_NEGATIVAR", cnNaoNegativar},
    {"CANCELAMENTO", cnCancelamento}, {"NEGATIVAR_UTEIS", cnNegativarUteis},
};

const Par<TTipo_Pagamento> kPagamento[] = {
    {"ACEITA_QUALQUER_VALOR", tpAceita_Qualquer_Valor},
    {"ACEITA_VALORES_ENTRE_MINIMO_MAXIMO", tpAceita_Valores_entre_Minimo_Maximo},
    {"NAO_ACEITA_VALOR_DIVERGENTE", tpNao_Aceita_Valor_Divergente},
    {"SOMENTE_VALOR_MINIMO", tpSomente_Valor_Minimo},
};

// "s" gives atSim. An unknown text such as "X" also gives atSim, because atSim is the first entry,
// but ok is set to false.
const Par<TRIRiAceiteTitulo> kAceite[] = {{"S", atSim}, {"N", atNao}};

const Par<TMetodoHTTP> kMetodos[] = {
    {"POST", htPOST}, {"GET", htGET}, {"PATCH", htPATCH}, {"PUT", htPUT}, {"DELETE", htDELETE},
};

}  // namespace

TOperacao TextoToOperacao(const QString& texto, bool* ok) { return textoParaValor(kOperacoes, texto, ok); }
QString OperacaoToTexto(TOperacao valor) { return valorParaTexto(kOperacoes, valor); }

TRIRiCodigoJuros TextoToCodigoJuros(const QString& texto, bool* ok) { return textoParaValor(kJuros, texto, ok); }
QString CodigoJurosToTexto(TRIRiCodigoJuros valor) { return valorParaTexto(kJuros, valor); }

TRIRiCodigoNegativacao TextoToCodigoNegativacao(const QString& texto, bool* ok) {
    return textoParaValor(kNegativacao, texto, ok);
}

TTipo_Pagamento TextoToTipoPagamento(const QString& texto, bool* ok) {
    return textoParaValor(kPagamento, texto, ok);
}
QString TipoPagamentoToTexto(TTipo_Pagamento valor) { return valorParaTexto(kPagamento, valor); }

TRIRiAceiteTitulo TextoToAceite(const QString& texto, bool* ok) { return textoParaValor(kAceite, texto, ok); }
QString AceiteToTexto(TRIRiAceiteTitulo valor) { return valorParaTexto(kAceite, valor); }

QString MetodoHTTPToTexto(TMetodoHTTP valor) { return valorParaTexto(kMetodos, valor); }

}  // namespace zc::boletos
