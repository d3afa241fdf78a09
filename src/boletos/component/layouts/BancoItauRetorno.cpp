// Itaú return files (the CNAB 400 reader; CNAB 240 is the base reader with this layout's columns)
// and the code tables both directions use: occurrences, rejection reasons, settlement channels
// and remittance instructions.

#include "boletos/component/layouts/BancoItau.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Titulo.h"
#include "boletos/component/layouts/RetornoCampos.h"
#include "boletos/component/layouts/TabelaMotivos.h"

namespace zc::boletos {

namespace {

// Reads Itaú CNAB 400 return files into the boleto's title list and the beneficiary, and
// translates between the bank's numeric codes and the library's occurrence kinds, rejection-reason
// texts, settlement-channel texts and remittance codes. Fixed-width fields are cut with col, which
// takes 1-based inclusive columns as a layout lists them, so col(linha, 77, 79) is the three
// characters starting at index 76. Every translation that depends on the layout asks
// boleto().LayoutRemessa() whether it is c240, and porCodigo and porTipo then search the
// layout-only table before the common one. LerRetorno400 checks the bank and record widths, fills
// the beneficiary from the header and first detail, then builds one title per type-1 record and
// attaches each type-3 PIX payload to the title read just before it.
QString col(const QString& linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

// A field whose number reads as zero, such as "000000", yields an invalid QDate instead of being
// handed to DataRetorno, so absent credit or write-off dates stay null on the title.
QDate dataSeNaoZero(const QString& campo) { return NumeroRetorno(campo, 0) != 0 ? DataRetorno(campo) : QDate(); }

// One row of the occurrence tables: the bank's numeric code, the library's kind, and a UTF-8 label
// that repeats the code as two digits. The same rows serve both directions: porCodigo reads code
// to kind, and porTipo reads kind to code and label.
struct CodigoTipo {
    int codigo;
    TRIRiTipoOcorrencia tipo;
    // Read through QString::fromUtf8 in TipoOcorrenciaToDescricao, so the accented literals must
    // remain UTF-8.
    const char* texto;
};

// Codes valid in both layouts. Codes missing from this table and from the layout's own table, such
// as 1, 22 or 31, are mapped by CodOcorrenciaToTipo to toRetornoOutrasOcorrencias.
const CodigoTipo kComuns[] = {
    {2, toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {4, toRetornoAlteracaoDadosNovaEntrada, "04-Alteração de Dados - Nova Entrada ou Alteração/Exclusão de Dados Acatada"},
    {5, toRetornoAlteracaoDadosBaixa, "05-Alteração de Dados - Baixa"},
    {6, toRetornoLiquidado, "06-Liquidação Normal"},
    {8, toRetornoLiquidadoEmCartorio, "08-Liquidação em Cartório"},
    {9, toRetornoBaixaSimples, "09-Baixa Simples"},
    {10, toRetornoBaixaPorTerSidoLiquidado, "10-Baixa por ter sido Liquidado"},
    {11, toRetornoTituloEmSer, "11-Em Ser"},
    {12, toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {13, toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {15, toRetornoBaixaRejeitada, "15-Baixas Rejeitadas"},
    {16, toRetornoInstrucaoRejeitada, "16-Instruções Rejeitadas"},
    {17, toRetornoAlteracaoDadosRejeitados, "17-Alteração/Exclusão de Dados Rejeitados"},
    {18, toRetornoCobrancaContratual, "18-Cobrança Contratual - Instruções/Alterações Rejeitadas/Pendentes"},
    {19, toRetornoRecebimentoInstrucaoProtestar, "19-Confirma Recebimento de Instrução de Protesto"},
    {20, toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirma Recebimento de Instrução de Sustação de Protesto/Tarifa"},
    {21, toRetornoRecebimentoInstrucaoNaoProtestar, "21-Confirma Recebimento de Instrução de Não Protestar"},
    {23, toRetornoEncaminhadoACartorio, "23-Título Enviado a Cartório/Tarifa"},
    {24, toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, "24-Instrução de Protesto Rejeitada/Sustada/Pendente"},
    {25, toRetornoAlegacaoDoSacado, "25-Alegações do Pagador"},
    {26, toRetornoTarifaAvisoCobranca, "26-Tarifa de Aviso de Cobrança"},
    {27, toRetornoTarifaExtratoPosicao, "27-Tarifa de Extrato Posição"},
    {28, toRetornoTarifaDeRelacaoDasLiquidacoes, "28-Tarifa de Relação das Liquidações"},
    {29, toRetornoTarifaDeManutencaoDeTitulosVencidos, "29-Tarifa de Manutenção de Títulos Vencidos"},
    {30, toRetornoDebitoTarifas, "30-Débito Mensal de Tarifas (para Entradas e Baixas)"},
    {32, toRetornoBaixaPorProtesto, "32-Baixa por ter sido Protestado"},
    {33, toRetornoCustasProtesto, "33-Custas de Protesto"},
    {34, toRetornoCustasSustacao, "34-Custas de Sustação"},
    {35, toRetornoCustasCartorioDistribuidor, "35-Custas de Cartório Distribuidor"},
    {36, toRetornoCustasEdital, "36-Custas de Edital"},
    {37, toRetornoTarifaEmissaoBoletoEnvioDuplicata, "37-Tarifa de Emissão de Boleto/Tarifa de Envio de Duplicata"},
    {38, toRetornoTarifaInstrucao, "38-Tarifa de Instrução"},
    {39, toRetornoTarifaOcorrencias, "39-Tarifa de Ocorrências"},
    {40, toRetornoTarifaMensalEmissaoBoletoEnvioDuplicata,
     "40-Tarifa Mensal de Emissão de Boleto/Tarifa Mensal de Envio de Duplicata"},
    {41, toRetornoDebitoMensalTarifasExtradoPosicao, "41-Débito Mensal de Tarifas – Extrato de Posição"},
    {42, toRetornoDebitoMensalTarifasOutrasInstrucoes, "42-Débito Mensal de Tarifas – Outras Instruções"},
    {43, toRetornoDebitoMensalTarifasManutencaoTitulosVencidos,
     "43-Débito Mensal de Tarifas – Manutenção de Títulos Vencidos"},
    {44, toRetornoDebitoMensalTarifasOutrasOcorrencias, "44-Débito Mensal de Tarifas – Outras Ocorrências"},
    {45, toRetornoDebitoMensalTarifasProtestos, "45-Débito Mensal de Tarifas – Protesto"},
    {46, toRetornoDebitoMensalTarifasSustacaoProtestos, "46-Débito Mensal de Tarifas – Sustação de Protesto"},
    {47, toRetornoBaixaTransferenciaParaDesconto, "47-Baixa com Transferência para Desconto"},
    {48, toRetornoCustasSustacaoJudicial, "48-Custas de Sustação Judicial"},
    {51, toRetornoTarifaMensalRefEntradasBancosCorrespCarteira,
     "51-Tarifa Mensal Referente a Entradas Bancos Correspondentes na Carteira"},
    {52, toRetornoTarifaMensalBaixasCarteira, "52-Tarifa Mensal Baixas na Carteira"},
    {53, toRetornoTarifaMensalBaixasBancosCorrespCarteira, "53-Tarifa Mensal Baixas em Bancos Correspondentes na Carteira"},
    {54, toRetornoTarifaMensalLiquidacoesCarteira, "54-Tarifa Mensal de Liquidações na Carteira"},
    {55, toRetornoTarifaMensalLiquidacoesBancosCorrespCarteira,
     "55-Tarifa Mensal de Liquidações em Bancos Correspondentes na Carteira"},
    {56, toRetornoCustasIrregularidade, "56-Custas de Irregularidade"},
    {57, toRetornoInstrucaoCancelada, "57-Instrução Cancelada"},
    {60, toRetornoEntradaRejeitadaCarne, "60-Entrada Rejeitada Carnê"},
    {61, toRetornoTarifaEmissaoAvisoMovimentacaoTitulos, "61-Tarifa Emissão Aviso de Movimentação de Títulos"},
    {62, toRetornoDebitoMensalTarifaAvisoMovimentacaoTitulos,
     "62-Débito Mensal de Tarifa – Aviso de Movimentação de Títulos"},
    {63, toRetornoTituloSustadoJudicialmente, "63-Título Sustado Judicialmente"},
    {74, toRetornoInstrucaoNegativacaoExpressaRejeitada, "74-Instrução de Negativação Expressa Rejeitada"},
    {75, toRetornoConfRecebimentoInstEntradaNegativacaoExpressa,
     "75-Confirmação de Recebimento de Instrução de Entrada em Negativação Expressa"},
    {77, toRetornoConfRecebimentoInstExclusaoEntradaNegativacaoExpressa,
     "77-Confirmação de Recebimento de Instrução de Exclusão de Entrada em Negativação Expressa"},
    {78, toRetornoConfRecebimentoInstCancelamentoNegativacaoExpressa,
     "78-Confirmação de Recebimento de Instrução de Cancelamento da Negativação Expressa"},
    {79, toRetornoNegativacaoExpressaInformacional, "79-Negativação Expressa Informacional"},
    {80, toRetornoConfEntradaNegativacaoExpressaTarifa, "80-Confirmação de Entrada em Negativação Expressa – Tarifa"},
    {82, toRetornoConfCancelamentoNegativacaoExpressaTarifa,
     "82-Confirmação do Cancelamento de Negativação Expressa – Tarifa"},
    {83, toRetornoConfExclusaoEntradaNegativacaoExpressaPorLiquidacaoTarifa,
     "83-Confirmação da Exclusão/Cancelamento da Negativação Expressa por Liquidação – Tarifa"},
    {85, toRetornoTarifaPorBoletoAte03EnvioCobrancaAtivaEletronica,
     "85-Tarifa por Boleto (até 03 envios) Cobrança Ativa Eletrônica"},
    {86, toRetornoTarifaEmailCobrancaAtivaEletronica, "86-Tarifa Email Cobrança Ativa Eletrônica"},
    {87, toRetornoTarifaSMSCobrancaAtivaEletronica, "87-Tarifa SMS Cobrança Ativa Eletrônica"},
    {88, toRetornoTarifaMensalPorBoletoAte03EnvioCobrancaAtivaEletronica,
     "88-Tarifa Mensal por Boleto (até 03 envios) Cobrança Ativa Eletrônica"},
    {89, toRetornoTarifaMensalEmailCobrancaAtivaEletronica, "89-Tarifa Mensal Email Cobrança Ativa Eletrônica"},
    {90, toRetornoTarifaMensalSMSCobrancaAtivaEletronica, "90-Tarifa Mensal SMS Cobrança Ativa Eletrônica"},
    {91, toRetornoTarifaMensalExclusaoEntradaNegativacaoExpressa,
     "91-Tarifa Mensal de Exclusão de Entrada em Negativação Expressa"},
    {92, toRetornoTarifaMensalCancelamentoNegativacaoExpressa,
     "92-Tarifa Mensal de Cancelamento de Negativação Expressa"},
    {93, toRetornoTarifaMensalExclusaoNegativacaoExpressaPorLiquidacao,
     "93-Tarifa Mensal de Exclusão/Cancelamento de Negativação Expressa por Liquidação"},
};

// Codes searched only when the layout is not c240. Under c240, code 7 is not found here, is absent
// from kComuns too, and so becomes toRetornoOutrasOcorrencias.
const CodigoTipo kSo400[] = {
    {7, toRetornoLiquidadoParcialmente, "07-Liquidação Parcial – Cobrança Inteligente"},
    {59, toRetornoBaixaCreditoCCAtravesSispag, "59-Baixa por Crédito em C/C Através do SISPAG"},
    {64, toRetornoEntradaConfirmadaRateioCredito, "64-Entrada Confirmada com Rateio de Crédito"},
    {65, toRetornoChequePendenteCompensacao, "65-Pagamento com Cheque – Aguardando Compensação"},
    {69, toRetornoChequeDevolvido, "69-Cheque Devolvido"},
    {71, toRetornoEntradaRegistradaAguardandoAvaliacao, "71-Entrada Registrada, Aguardando Avaliação"},
    {72, toRetornoBaixaCreditoCCAtravesSispagSemTituloCorresp,
     "72-Baixa por Crédito em C/C Através do SISPAG sem Título Correspondente"},
    {73, toRetornoConfirmacaoEntradaCobrancaSimples,
     "73-Confirmação de Entrada na Cobrança Simples – Entrada não Aceita na Cobrança Contratual"},
    {76, toRetornoChequeCompensado, "76-Cheque Compensado"},
};

// The single code searched only under c240. Its code and kind appear in neither kComuns nor
// kSo400.
const CodigoTipo kSo240[] = {
    {94, toRetornoConfirmaRecebimentoInstrucaoNaoNegativar, "94-Confirma Recebimento de Instrução de não Negativar"},
};

// Looks a code or a kind up in the layout's own list, then in the common one.
const CodigoTipo* porCodigo(bool cnab240, int codigo) {
    // The layout table is searched first. As the tables stand, no layout-only code also appears in
    // kComuns, so the order would only matter if a duplicate were added, in which case the
    // layout-only row would win.
    if (cnab240) {
        for (const CodigoTipo& c : kSo240)
            if (c.codigo == codigo) return &c;
    } else {
        for (const CodigoTipo& c : kSo400)
            if (c.codigo == codigo) return &c;
    }
    // Within one table the first matching row is returned. A code listed twice would therefore
    // always resolve to its earlier row.
    for (const CodigoTipo& c : kComuns)
        if (c.codigo == codigo) return &c;
    // Callers turn a null result into their own default: an "other" kind, or an empty string.
    return nullptr;
}

// The reverse lookup, by kind, with the same layout-first order. Its result supplies both the
// two-digit code and the label, so both always come from the same row.
const CodigoTipo* porTipo(bool cnab240, TRIRiTipoOcorrencia tipo) {
    if (cnab240) {
        for (const CodigoTipo& c : kSo240)
            if (c.tipo == tipo) return &c;
    } else {
        for (const CodigoTipo& c : kSo400)
            if (c.tipo == tipo) return &c;
    }
    for (const CodigoTipo& c : kComuns)
        if (c.tipo == tipo) return &c;
    // Returned for kinds that no table of this layout lists, including every remittance kind.
    // TipoOcorrenciaToCod and TipoOcorrenciaToDescricao then return an empty string.
    return nullptr;
}

// ---- Rejection reasons ----

struct Motivo {
    // The kind scopes the code. The same number means different things under different kinds: 4 is
    // an invalid state abbreviation under toRetornoAlteracaoDadosRejeitados but a duplicate nosso
    // número under toRetornoBaixaRejeitada. Lookups must therefore match both fields.
    TRIRiTipoOcorrencia tipo;
    int codigo;
    const char* texto;
};

// Scanned linearly by CodMotivoRejeicaoToDescricao for an exact (kind, code) pair. In the 400
// reader, the four-digit codes of payer allegations, cancelled instructions and protest pendencies
// come from columns 302-305. Other kinds, including the three informational reasons of a confirmed
// entry, come from the two-digit pairs at the end of the record.
const Motivo kMotivos[] = {
    {toRetornoAlegacaoDoSacado, 1313, "SOLICITA A PRORROGAÇÃO DO VENCIMENTO E O ENVIO DE NOVO BOLETO"},
    {toRetornoAlegacaoDoSacado, 1321, "SOLICITA A DISPENSA DOS JUROS DE MORA"},
    {toRetornoAlegacaoDoSacado, 1339, "NÃO RECEBEU A MERCADORIA"},
    {toRetornoAlegacaoDoSacado, 1347, "A MERCADORIA CHEGOU ATRASADA"},
    {toRetornoAlegacaoDoSacado, 1354, "A MERCADORIA CHEGOU AVARIADA"},
    {toRetornoAlegacaoDoSacado, 1362, "A MERCADORIA CHEGOU INCOMPLETA"},
    {toRetornoAlegacaoDoSacado, 1370, "A MERCADORIA NÃO CONFERE COM O PEDIDO"},
    {toRetornoAlegacaoDoSacado, 1388, "A MERCADORIA ESTÁ À DISPOSIÇÃO"},
    {toRetornoAlegacaoDoSacado, 1396, "DEVOLVEU A MERCADORIA"},
    {toRetornoAlegacaoDoSacado, 1404, "NÃO RECEBEU A FATURA"},
    {toRetornoAlegacaoDoSacado, 1412, "A FATURA ESTÁ EM DESACORDO COM A NOTA FISCAL"},
    {toRetornoAlegacaoDoSacado, 1420, "O PEDIDO DE COMPRA FOI CANCELADO"},
    {toRetornoAlegacaoDoSacado, 1438, "A DUPLICATA FOI CANCELADA"},
    {toRetornoAlegacaoDoSacado, 1446, "QUE NADA DEVE OU COMPROU"},
    {toRetornoAlegacaoDoSacado, 1453, "QUE MANTÉM ENTENDIMENTOS COM O SACADOR"},
    {toRetornoAlegacaoDoSacado, 1461, "QUE PAGARÁ O TÍTULO EM DATA INFORMADA"},
    {toRetornoAlegacaoDoSacado, 1479, "QUE PAGOU O TÍTULO DIRETAMENTE AO BENEFICIÁRIO"},
    {toRetornoAlegacaoDoSacado, 1487, "QUE PAGARÁ O TÍTULO DIRETAMENTE AO BENEFICIÁRIO"},
    {toRetornoAlegacaoDoSacado, 1495, "QUE O VENCIMENTO CORRETO É OUTRO"},
    {toRetornoAlegacaoDoSacado, 1503, "QUE TEM DESCONTO OU ABATIMENTO"},
    {toRetornoAlegacaoDoSacado, 1719, "PAGADOR NÃO FOI LOCALIZADO; CONFIRMAR ENDEREÇO"},
    {toRetornoAlegacaoDoSacado, 1727, "PAGADOR ESTÁ EM REGIME DE CONCORDATA"},
    {toRetornoAlegacaoDoSacado, 1735, "PAGADOR ESTÁ EM REGIME DE FALÊNCIA"},
    {toRetornoAlegacaoDoSacado, 1750, "PAGADOR SE RECUSA A PAGAR JUROS BANCÁRIOS"},
    {toRetornoAlegacaoDoSacado, 1768, "PAGADOR SE RECUSA A PAGAR COMISSÃO DE PERMANÊNCIA"},
    {toRetornoAlegacaoDoSacado, 1776, "NÃO FOI POSSÍVEL A ENTREGA DO BOLETO AO PAGADOR"},
    {toRetornoAlegacaoDoSacado, 1784, "BOLETO NÃO ENTREGUE, MUDOU-SE/DESCONHECIDO"},
    {toRetornoAlegacaoDoSacado, 1792, "BOLETO NÃO ENTREGUE, CEP ERRADO/INCOMPLETO"},
    {toRetornoAlegacaoDoSacado, 1800, "BOLETO NÃO ENTREGUE, NÚMERO NÃO EXISTE/ENDEREÇO INCOMPLETO"},
    {toRetornoAlegacaoDoSacado, 1818, "BOLETO NÃO RETIRADO PELO PAGADOR. REENVIADO PELO CORREIO"},
    {toRetornoAlegacaoDoSacado, 1826, "ENDEREÇO DE E-MAIL INVÁLIDO. BOLETO ENVIADO PELO CORREIO"},
    {toRetornoAlegacaoDoSacado, 1834, "BOLETO DDA, DÍVIDA RECONHECIDA PELO PAGADOR"},
    {toRetornoAlegacaoDoSacado, 1842, "BOLETO DDA, DÍVIDA NÃO RECONHECIDA PELO PAGADOR"},

    {toRetornoAlteracaoDadosRejeitados, 2, "AGÊNCIA COBRADORA INVÁLIDA OU COM O MESMO CONTEÚDO"},
    {toRetornoAlteracaoDadosRejeitados, 4, "SIGLA DO ESTADO INVÁLIDA"},
    {toRetornoAlteracaoDadosRejeitados, 5, "DATA DE VENCIMENTO INVÁLIDA OU COM O MESMO CONTEÚDO"},
    {toRetornoAlteracaoDadosRejeitados, 6, "VALOR DO TÍTULO COM OUTRA ALTERAÇÃO SIMULTÂNEA"},
    {toRetornoAlteracaoDadosRejeitados, 8, "NOME DO PAGADOR COM O MESMO CONTEÚDO"},
    {toRetornoAlteracaoDadosRejeitados, 9, "AGÊNCIA/CONTA INCORRETA"},
    {toRetornoAlteracaoDadosRejeitados, 11, "CEP INVÁLIDO"},
    {toRetornoAlteracaoDadosRejeitados, 12, "NÚMERO DE INSCRIÇÃO INVÁLIDO DO SACADOR AVALISTA"},
    {toRetornoAlteracaoDadosRejeitados, 13, "SEU NÚMERO COM O MESMO CONTEÚDO"},
    {toRetornoAlteracaoDadosRejeitados, 16, "ABATIMENTO/ALTERAÇÃO DO VALOR DO TÍTULO OU SOLICITAÇÃO DE BAIXA BLOQUEADOS"},
    {toRetornoAlteracaoDadosRejeitados, 20, "ESPÉCIE INVÁLIDA"},
    {toRetornoAlteracaoDadosRejeitados, 21, "AGÊNCIA COBRADORA NÃO CONSTA NO CADASTRO DE DEPOSITÁRIA OU EM ENCERRAMENTO"},
    {toRetornoAlteracaoDadosRejeitados, 23, "DATA DE EMISSÃO DO TÍTULO INVÁLIDA OU COM O MESMO CONTEÚDO"},
    {toRetornoAlteracaoDadosRejeitados, 41, "CAMPO NÃO PERMITIDO PARA ESTA CARTEIRA"},
    {toRetornoAlteracaoDadosRejeitados, 42, "CAMPO NÃO PERMITIDO PARA TÍTULO COM RATEIO DE CRÉDITO"},
    {toRetornoAlteracaoDadosRejeitados, 43, "DADOS DO PAGADOR COM OUTRA ALTERAÇÃO SIMULTÂNEA"},
    {toRetornoAlteracaoDadosRejeitados, 53, "INSTRUÇÃO COM O MESMO CONTEÚDO"},
    {toRetornoAlteracaoDadosRejeitados, 54, "DATA DE VENCIMENTO PARA BANCOS CORRESPONDENTES INFERIOR AO ACEITO PELO BANCO"},
    {toRetornoAlteracaoDadosRejeitados, 55, "ALTERAÇÕES IGUAIS PARA O MESMO CONTROLE (AGÊNCIA/CONTA/CARTEIRA/NOSSO NÚMERO)"},
    {toRetornoAlteracaoDadosRejeitados, 56, "CNPJ/CPF INVÁLIDO, NÃO NUMÉRICO OU ZERADO"},
    {toRetornoAlteracaoDadosRejeitados, 57, "PRAZO DE VENCIMENTO INFERIOR A 15 DIAS"},
    {toRetornoAlteracaoDadosRejeitados, 60, "VALOR DE IOF - ALTERAÇÃO NÃO PERMITIDA PARA CARTEIRAS DE MOEDA VARIÁVEL"},
    {toRetornoAlteracaoDadosRejeitados, 61, "TÍTULO JÁ BAIXADO OU LIQUIDADO OU NÃO EXISTE TÍTULO CORRESPONDENTE NO SISTEMA"},
    {toRetornoAlteracaoDadosRejeitados, 66, "ALTERAÇÃO NÃO PERMITIDA, CARTEIRA DE MOEDA VARIÁVEL"},
    {toRetornoAlteracaoDadosRejeitados, 67, "NOME INVÁLIDO DO SACADOR AVALISTA"},
    {toRetornoAlteracaoDadosRejeitados, 72, "ENDEREÇO INVÁLIDO – SACADOR AVALISTA"},
    {toRetornoAlteracaoDadosRejeitados, 73, "BAIRRO INVÁLIDO – SACADOR AVALISTA"},
    {toRetornoAlteracaoDadosRejeitados, 74, "CIDADE INVÁLIDA – SACADOR AVALISTA"},
    {toRetornoAlteracaoDadosRejeitados, 75, "SIGLA DO ESTADO INVÁLIDA – SACADOR AVALISTA"},
    {toRetornoAlteracaoDadosRejeitados, 76, "CEP INVÁLIDO – SACADOR AVALISTA"},
    {toRetornoAlteracaoDadosRejeitados, 81, "ALTERAÇÃO BLOQUEADA – TÍTULO COM NEGATIVAÇÃO EXPRESSA/PROTESTO"},
    {toRetornoAlteracaoDadosRejeitados, 87, "ALTERAÇÃO BLOQUEADA – TÍTULO COM RATEIO DE CRÉDITO"},

    {toRetornoBaixaRejeitada, 1, "CARTEIRA/Nº NÚMERO NÃO NUMÉRICO"},
    {toRetornoBaixaRejeitada, 4, "NOSSO NÚMERO EM DUPLICIDADE NUM MESMO MOVIMENTO"},
    {toRetornoBaixaRejeitada, 5, "SOLICITAÇÃO DE BAIXA PARA TÍTULO JÁ BAIXADO OU LIQUIDADO"},
    {toRetornoBaixaRejeitada, 6, "SOLICITAÇÃO DE BAIXA PARA TÍTULO NÃO REGISTRADO NO SISTEMA"},
    {toRetornoBaixaRejeitada, 7, "COBRANÇA PRAZO CURTO – SOLICITAÇÃO DE BAIXA PARA TÍTULO NÃO REGISTRADO NO SISTEMA"},
    {toRetornoBaixaRejeitada, 8, "SOLICITAÇÃO DE BAIXA PARA TÍTULO EM FLOATING"},
    {toRetornoBaixaRejeitada, 10, "VALOR DO TÍTULO FAZ PARTE DE GARANTIA DE EMPRÉSTIMO"},
    {toRetornoBaixaRejeitada, 11, "PAGO ATRAVÉS DO SISPAG POR CRÉDITO EM C/C E NÃO BAIXADO"},

    {toRetornoChequeDevolvido, 11, "CHEQUE SEM FUNDOS - PRIMEIRA APRESENTAÇÃO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {toRetornoChequeDevolvido, 12, "CHEQUE SEM FUNDOS - SEGUNDA APRESENTAÇÃO - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {toRetornoChequeDevolvido, 13, "CONTA ENCERRADA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {toRetornoChequeDevolvido, 14, "PRÁTICA ESPÚRIA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {toRetornoChequeDevolvido, 20, "FOLHA DE CHEQUE CANCELADA POR SOLICITAÇÃO DO CORRENTISTA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {toRetornoChequeDevolvido, 21, "CONTRA-ORDEM OU OPOSIÇÃO AO PAGAMENTO - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {toRetornoChequeDevolvido, 22, "DIVERGÊNCIA OU INSUFICIÊNCIA DE ASSINATURA - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {toRetornoChequeDevolvido, 23, "CHEQUES EMITIDOS POR ENTIDADES E ÓRGÃOS DA ADMINISTRAÇÃO PÚBLICA - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {toRetornoChequeDevolvido, 24, "BLOQUEIO JUDICIAL OU DETERMINAÇÃO DO BANCO CENTRAL - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {toRetornoChequeDevolvido, 25, "CANCELAMENTO DE TALONÁRIO PELO BANCO SACADO - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {toRetornoChequeDevolvido, 28, "CONTRA-ORDEM OU OPOSIÇÃO AO PAGAMENTO POR FURTO OU ROUBO - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {toRetornoChequeDevolvido, 29, "CHEQUE BLOQUEADO POR FALTA DE CONFIRMAÇÃO DO RECEBIMENTO DO TALONÁRIO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {toRetornoChequeDevolvido, 30, "FURTO OU ROUBO DE MALOTES - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {toRetornoChequeDevolvido, 31, "ERRO FORMAL - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {toRetornoChequeDevolvido, 32, "AUSÊNCIA OU IRREGULARIDADE NA APLICAÇÃO DO CARIMBO DE COMPENSAÇÃO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {toRetornoChequeDevolvido, 33, "DIVERGÊNCIA DE ENDOSSO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {toRetornoChequeDevolvido, 34, "CHEQUE APRESENTADO POR ESTABELECIMENTO QUE NÃO O INDICADO NO CRUZAMENTO EM PRETO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {toRetornoChequeDevolvido, 35, "CHEQUE FRAUDADO, EMITIDO SEM PRÉVIO CONTROLE OU RESPONSABILIDADE DO ESTABELECIMENTO - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {toRetornoChequeDevolvido, 36, "CHEQUE EMITIDO COM MAIS DE UM ENDOSSO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {toRetornoChequeDevolvido, 40, "MOEDA INVÁLIDA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {toRetornoChequeDevolvido, 41, "CHEQUE APRESENTADO A BANCO QUE NÃO O SACADO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {toRetornoChequeDevolvido, 42, "CHEQUE NÃO COMPENSÁVEL NA SESSÃO OU SISTEMA DE COMPENSAÇÃO EM QUE FOI APRESENTADO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {toRetornoChequeDevolvido, 43, "CHEQUE DEVOLVIDO ANTERIORMENTE PELOS MOTIVOS 21, 22, 23, 24, 31 E 34 - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {toRetornoChequeDevolvido, 44, "CHEQUE PRESCRITO - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {toRetornoChequeDevolvido, 45, "CHEQUE EMITIDO POR ENTIDADE OBRIGADA A EMITIR ORDEM BANCÁRIA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {toRetornoChequeDevolvido, 48, "CHEQUE DE VALOR SUPERIOR AO PERMITIDO SEM IDENTIFICAÇÃO DO BENEFICIÁRIO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {toRetornoChequeDevolvido, 49, "REMESSA NULA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},

    {toRetornoCobrancaContratual, 16, "ABATIMENTO/ALTERAÇÃO DO VALOR DO TÍTULO OU SOLICITAÇÃO DE BAIXA BLOQUEADA"},
    {toRetornoCobrancaContratual, 40, "NÃO APROVADA DEVIDO AO IMPACTO NA ELEGIBILIDADE DE GARANTIAS"},
    {toRetornoCobrancaContratual, 41, "AUTOMATICAMENTE REJEITADA"},
    {toRetornoCobrancaContratual, 42, "CONFIRMA RECEBIMENTO DE INSTRUÇÃO – PENDENTE DE ANÁLISE"},

    {toRetornoRegistroRecusado, 3, "AG. COBRADORA - NÃO FOI POSSÍVEL ATRIBUIR A AGÊNCIA PELO CEP OU CEP SEM ATENDIMENTO DE PROTESTO"},
    {toRetornoRegistroRecusado, 4, "ESTADO -SIGLA DO ESTADO INVÁLIDA"},
    {toRetornoRegistroRecusado, 5, "DATA VENCIMENTO - PRAZO DA OPERAÇÃO MENOR QUE O MÍNIMO OU MAIOR QUE O MÁXIMO"},
    {toRetornoRegistroRecusado, 7, "VALOR DO TÍTULO - VALOR DO TÍTULO MAIOR QUE 10.000.000,00"},
    {toRetornoRegistroRecusado, 8, "NOME DO PAGADOR - NÃO INFORMADO OU DESLOCADO"},
    {toRetornoRegistroRecusado, 9, "AGÊNCIA/CONTA - AGÊNCIA ENCERRADA"},
    {toRetornoRegistroRecusado, 10, "LOGRADOURO - NÃO INFORMADO OU DESLOCADO"},
    {toRetornoRegistroRecusado, 11, "CEP - CEP NÃO NUMÉRICO OU CEP INVÁLIDO"},
    {toRetornoRegistroRecusado, 12, "SACADOR/AVALISTA - NOME NÃO INFORMADO OU DESLOCADO (BANCOS CORRESPONDENTES)"},
    {toRetornoRegistroRecusado, 13, "ESTADO/CEP - CEP INCOMPATÍVEL COM A SIGLA DO ESTADO"},
    {toRetornoRegistroRecusado, 14, "NOSSO NÚMERO - NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"},
    {toRetornoRegistroRecusado, 15, "NOSSO NÚMERO - NOSSO NÚMERO EM DUPLICIDADE NO MESMO MOVIMENTO"},
    {toRetornoRegistroRecusado, 18, "DATA DE ENTRADA - DATA DE ENTRADA INVÁLIDA PARA OPERAR COM ESTA CARTEIRA"},
    {toRetornoRegistroRecusado, 19, "OCORRÊNCIA - OCORRÊNCIA INVÁLIDA"},
    {toRetornoRegistroRecusado, 21, "AG. COBRADORA - CARTEIRA NÃO ACEITA DEPOSITÁRIA CORRESPONDENTE OU AGÊNCIA NÃO CADASTRADA"},
    {toRetornoRegistroRecusado, 22, "CARTEIRA - CARTEIRA NÃO PERMITIDA (NECESSÁRIO CADASTRAR FAIXA LIVRE)"},
    {toRetornoRegistroRecusado, 26, "AGÊNCIA/CONTA - AGÊNCIA/CONTA NÃO LIBERADA PARA OPERAR COM COBRANÇA"},
    {toRetornoRegistroRecusado, 27, "CNPJ INAPTO - CNPJ DO BENEFICIÁRIO INAPTO"},
    {toRetornoRegistroRecusado, 29, "CÓDIGO EMPRESA - CATEGORIA DA CONTA INVÁLIDA"},
    {toRetornoRegistroRecusado, 30, "ENTRADA BLOQUEADA - ENTRADAS BLOQUEADAS, CONTA SUSPENSA EM COBRANÇA"},
    {toRetornoRegistroRecusado, 31, "AGÊNCIA/CONTA - CONTA NÃO TEM PERMISSÃO PARA PROTESTAR (CONTATE SEU GERENTE)"},
    {toRetornoRegistroRecusado, 35, "VALOR DO IOF - IOF MAIOR QUE 5%"},
    {toRetornoRegistroRecusado, 36, "QUANTIDADE DE MOEDA - QUANTIDADE DE MOEDA INCOMPATÍVEL COM O VALOR DO TÍTULO"},
    {toRetornoRegistroRecusado, 37, "CNPJ/CPF DO PAGADOR - NÃO NUMÉRICO OU IGUAL A ZEROS"},
    {toRetornoRegistroRecusado, 42, "NOSSO NÚMERO - NOSSO NÚMERO FORA DE FAIXA"},
    {toRetornoRegistroRecusado, 52, "AG. COBRADORA - EMPRESA NÃO ACEITA BANCO CORRESPONDENTE"},
    {toRetornoRegistroRecusado, 53, "AG. COBRADORA - EMPRESA NÃO ACEITA BANCO CORRESPONDENTE - COBRANÇA MENSAGEM"},
    {toRetornoRegistroRecusado, 54, "DATA DE VENCIMENTO - BANCO CORRESPONDENTE - TÍTULO COM VENCIMENTO INFERIOR A 15 DIAS"},
    {toRetornoRegistroRecusado, 55, "DEP/BCO CORRESP - CEP NÃO PERTENCE À DEPOSITÁRIA INFORMADA"},
    {toRetornoRegistroRecusado, 56, "DATA DE VENCIMENTO/BANCO CORRESPONDENTE - VENCIMENTO SUPERIOR A 180 DIAS DA DATA DE ENTRADA"},
    {toRetornoRegistroRecusado, 57, "DATA DE VENCIMENTO - CEP SÓ DEPOSITÁRIA BANCO DO BRASIL COM VENCIMENTO INFERIOR A 8 DIAS"},
    {toRetornoRegistroRecusado, 60, "ABATIMENTO - VALOR DO ABATIMENTO INVÁLIDO"},
    {toRetornoRegistroRecusado, 61, "JUROS DE MORA - JUROS DE MORA MAIOR QUE O PERMITIDO"},
    {toRetornoRegistroRecusado, 62, "DESCONTO - VALOR DO DESCONTO MAIOR QUE O VALOR DO TÍTULO"},
    {toRetornoRegistroRecusado, 63, "DESCONTO DE ANTECIPAÇÃO - VALOR DA IMPORTÂNCIA POR DIA DE DESCONTO (IDD) NÃO PERMITIDO"},
    {toRetornoRegistroRecusado, 64, "DATA DE EMISSÃO - DATA DE EMISSÃO DO TÍTULO INVÁLIDA"},
    {toRetornoRegistroRecusado, 65, "TAXA FINANCIAMENTO - TAXA INVÁLIDA (VENDOR)"},
    {toRetornoRegistroRecusado, 66, "DATA DE VENCIMENTO - INVÁLIDA/FORA DE PRAZO DE OPERAÇÃO (MÍNIMO/MÁXIMO)"},
    {toRetornoRegistroRecusado, 67, "VALOR/QUANTIDADE - VALOR DO TÍTULO/QUANTIDADE DE MOEDA INVÁLIDO"},
    {toRetornoRegistroRecusado, 68, "CARTEIRA - CARTEIRA INVÁLIDA OU NÃO CADASTRADA NO INTERCÂMBIO DA COBRANÇA"},
    {toRetornoRegistroRecusado, 69, "CARTEIRA - CARTEIRA INVÁLIDA PARA TÍTULOS COM RATEIO DE CRÉDITO"},
    {toRetornoRegistroRecusado, 70, "AGÊNCIA/CONTA - BENEFICIÁRIO NÃO CADASTRADO PARA FAZER RATEIO DE CRÉDITO"},
    {toRetornoRegistroRecusado, 78, "AGÊNCIA/CONTA - DUPLICIDADE DE AGÊNCIA/CONTA BENEFICIÁRIA DO RATEIO DE CRÉDITO"},
    {toRetornoRegistroRecusado, 80, "AGÊNCIA/CONTA - QUANTIDADE DE CONTAS BENEFICIÁRIAS DO RATEIO MAIOR QUE O PERMITIDO"},
    {toRetornoRegistroRecusado, 81, "AGÊNCIA/CONTA - CONTA PARA RATEIO DE CRÉDITO INVÁLIDA/NÃO PERTENCE AO ITAÚ"},
    {toRetornoRegistroRecusado, 82, "DESCONTO/ABATIMENTO - NÃO PERMITIDO PARA TÍTULOS COM RATEIO DE CRÉDITO"},
    {toRetornoRegistroRecusado, 83, "VALOR DO TÍTULO - VALOR DO TÍTULO MENOR QUE A SOMA DOS VALORES ESTIPULADOS PARA RATEIO"},
    {toRetornoRegistroRecusado, 84, "AGÊNCIA/CONTA - AGÊNCIA/CONTA BENEFICIÁRIA DO RATEIO É A CENTRALIZADORA DE CRÉDITO DO BENEFICIÁRIO"},
    {toRetornoRegistroRecusado, 85, "AGÊNCIA/CONTA - AGÊNCIA/CONTA DO BENEFICIÁRIO É CONTRATUAL/RATEIO DE CRÉDITO NÃO PERMITIDO"},
    {toRetornoRegistroRecusado, 86, "TIPO DE VALOR - CÓDIGO DO TIPO DE VALOR INVÁLIDO/NÃO PREVISTO PARA TÍTULOS COM RATEIO DE CRÉDITO"},
    {toRetornoRegistroRecusado, 87, "AGÊNCIA/CONTA - REGISTRO TIPO 4 SEM INFORMAÇÃO DE AGÊNCIAS/CONTAS BENEFICIÁRIAS DO RATEIO"},
    {toRetornoRegistroRecusado, 90, "NÚMERO DA LINHA - COBRANÇA MENSAGEM - NÚMERO DA LINHA INVÁLIDO OU QUANTIDADE DE LINHAS EXCEDIDA"},
    {toRetornoRegistroRecusado, 91, "DATA DA MULTA - DATA DA MULTA INVÁLIDA OU ANTERIOR AO VENCIMENTO"},
    {toRetornoRegistroRecusado, 92, "VALOR DA MULTA - PERCENTUAL OU VALOR DA MULTA INVÁLIDO"},
    {toRetornoRegistroRecusado, 93, "DATA DE JUROS - DATA DE JUROS DE MORA INVÁLIDA"},
    {toRetornoRegistroRecusado, 94, "CÓDIGO DE JUROS - CÓDIGO DE JUROS DE MORA INVÁLIDO"},
    {toRetornoRegistroRecusado, 95, "CÓDIGO DE DESCONTO - CÓDIGO DE DESCONTO INVÁLIDO"},
    {toRetornoRegistroRecusado, 96, "DATA DE DESCONTO - DATA DE DESCONTO INVÁLIDA"},
    {toRetornoRegistroRecusado, 97, "SEM MENSAGEM - COBRANÇA MENSAGEM SEM MENSAGEM, PORÉM COM REGISTRO DO TIPO 7 OU 8"},
    {toRetornoRegistroRecusado, 98, "FLASH INVÁLIDO - REGISTRO MENSAGEM SEM FLASH CADASTRADO OU FLASH DIFERENTE DO CADASTRADO"},
    {toRetornoRegistroRecusado, 99, "FLASH INVÁLIDO - CONTA DE COBRANÇA COM FLASH CADASTRADO E SEM REGISTRO DE MENSAGEM"},

    {toRetornoInstrucaoCancelada, 1156, "NÃO PROTESTAR"},
    {toRetornoInstrucaoCancelada, 2261, "DISPENSAR JUROS/COMISSÃO DE PERMANÊNCIA"},

    {toRetornoInstrucaoNegativacaoExpressaRejeitada, 6007, "INCLUSÃO BLOQUEADA FACE A DETERMINAÇÃO JUDICIAL"},
    {toRetornoInstrucaoNegativacaoExpressaRejeitada, 6015, "INCONSISTÊNCIAS NAS INFORMAÇÕES DE ENDEREÇO"},
    {toRetornoInstrucaoNegativacaoExpressaRejeitada, 6023, "CANCELAMENTO NÃO PROCESSADO POR FALTA DE REGISTRO DE INCLUSÃO"},
    {toRetornoInstrucaoNegativacaoExpressaRejeitada, 6031, "PRAZO PARA NEGATIVAÇÃO EXPRESSA INFERIOR AO MÍNIMO PERMITIDO"},
    {toRetornoInstrucaoNegativacaoExpressaRejeitada, 6163, "CPF/CNPJ DO PAGADOR INVÁLIDO PARA NEGATIVAÇÃO EXPRESSA"},
    {toRetornoInstrucaoNegativacaoExpressaRejeitada, 6171, "VALOR DO TÍTULO INFERIOR AO MÍNIMO PARA NEGATIVAÇÃO EXPRESSA"},
    {toRetornoInstrucaoNegativacaoExpressaRejeitada, 6379, "NEGATIVAÇÃO EXPRESSA NÃO PERMITIDA PARA A ESPÉCIE DO TÍTULO"},

    {toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 1610, "DOCUMENTAÇÃO SOLICITADA AO CEDENTE"},

    {toRetornoInstrucaoRejeitada, 1, "INSTRUÇÃO/OCORRÊNCIA NÃO EXISTENTE"},
    {toRetornoInstrucaoRejeitada, 3, "CONTA NÃO TEM PERMISSÃO PARA PROTESTAR (CONTATE SEU GERENTE)"},
    {toRetornoInstrucaoRejeitada, 6, "NOSSO NÚMERO IGUAL A ZEROS"},
    {toRetornoInstrucaoRejeitada, 9, "CNPJ/CPF DO SACADOR/AVALISTA INVÁLIDO"},
    {toRetornoInstrucaoRejeitada, 10, "VALOR DO ABATIMENTO IGUAL OU MAIOR QUE O VALOR DO TÍTULO"},
    {toRetornoInstrucaoRejeitada, 11, "SEGUNDA INSTRUÇÃO/OCORRÊNCIA NÃO EXISTENTE"},
    {toRetornoInstrucaoRejeitada, 14, "REGISTRO EM DUPLICIDADE"},
    {toRetornoInstrucaoRejeitada, 15, "CNPJ/CPF INFORMADO SEM NOME DO SACADOR/AVALISTA"},
    {toRetornoInstrucaoRejeitada, 19, "VALOR DO ABATIMENTO MAIOR QUE 90% DO VALOR DO TÍTULO"},
    {toRetornoInstrucaoRejeitada, 20, "EXISTE SUSTAÇÃO DE PROTESTO PENDENTE PARA O TÍTULO"},
    {toRetornoInstrucaoRejeitada, 21, "TÍTULO NÃO REGISTRADO NO SISTEMA"},
    {toRetornoInstrucaoRejeitada, 22, "TÍTULO BAIXADO OU LIQUIDADO"},
    {toRetornoInstrucaoRejeitada, 23, "INSTRUÇÃO NÃO ACEITA POR TER SIDO EMITIDO ÚLTIMO AVISO AO PAGADOR"},
    {toRetornoInstrucaoRejeitada, 24, "INSTRUÇÃO INCOMPATÍVEL - EXISTE INSTRUÇÃO DE PROTESTO PARA O TÍTULO"},
    {toRetornoInstrucaoRejeitada, 25, "INSTRUÇÃO INCOMPATÍVEL - NÃO EXISTE INSTRUÇÃO DE PROTESTO PARA O TÍTULO"},
    {toRetornoInstrucaoRejeitada, 27, "INSTRUÇÃO NÃO ACEITA POR NÃO TER SIDO EMITIDA A ORDEM DE PROTESTO AO CARTÓRIO"},
    {toRetornoInstrucaoRejeitada, 28, "JÁ EXISTE UMA MESMA INSTRUÇÃO CADASTRADA ANTERIORMENTE PARA O TÍTULO"},
    {toRetornoInstrucaoRejeitada, 29, "VALOR LÍQUIDO + VALOR DO ABATIMENTO DIFERENTE DO VALOR DO TÍTULO REGISTRADO"},
    {toRetornoInstrucaoRejeitada, 30, "EXISTE UMA INSTRUÇÃO DE NÃO PROTESTAR ATIVA PARA O TÍTULO"},
    {toRetornoInstrucaoRejeitada, 31, "EXISTE UMA OCORRÊNCIA DO PAGADOR QUE BLOQUEIA A INSTRUÇÃO"},
    {toRetornoInstrucaoRejeitada, 32, "DEPOSITÁRIA DO TÍTULO = 9999 OU CARTEIRA NÃO ACEITA PROTESTO"},
    {toRetornoInstrucaoRejeitada, 33, "ALTERAÇÃO DE VENCIMENTO IGUAL À REGISTRADA NO SISTEMA OU QUE TORNA O TÍTULO VENCIDO"},
    {toRetornoInstrucaoRejeitada, 34, "INSTRUÇÃO DE EMISSÃO DE AVISO DE COBRANÇA PARA TÍTULO VENCIDO ANTES DO VENCIMENTO"},
    {toRetornoInstrucaoRejeitada, 35, "SOLICITAÇÃO DE CANCELAMENTO DE INSTRUÇÃO INEXISTENTE"},
    {toRetornoInstrucaoRejeitada, 36, "TÍTULO SOFRENDO ALTERAÇÃO DE CONTROLE (AGÊNCIA/CONTA/CARTEIRA/NOSSO NÚMERO)"},
    {toRetornoInstrucaoRejeitada, 37, "INSTRUÇÃO NÃO PERMITIDA PARA A CARTEIRA"},
    {toRetornoInstrucaoRejeitada, 38, "INSTRUÇÃO NÃO PERMITIDA PARA TÍTULO COM RATEIO DE CRÉDITO"},
    {toRetornoInstrucaoRejeitada, 40, "INSTRUÇÃO INCOMPATÍVEL - NÃO EXISTE INSTRUÇÃO DE NEGATIVAÇÃO EXPRESSA PARA O TÍTULO"},
    {toRetornoInstrucaoRejeitada, 41, "INSTRUÇÃO NÃO PERMITIDA - TÍTULO COM ENTRADA EM NEGATIVAÇÃO EXPRESSA"},
    {toRetornoInstrucaoRejeitada, 42, "INSTRUÇÃO NÃO PERMITIDA - TÍTULO COM NEGATIVAÇÃO EXPRESSA CONCLUÍDA"},
    {toRetornoInstrucaoRejeitada, 43, "PRAZO INVÁLIDO PARA NEGATIVAÇÃO EXPRESSA - MÍNIMO DE 02 DIAS CORRIDOS APÓS O VENCIMENTO"},
    {toRetornoInstrucaoRejeitada, 45, "INSTRUÇÃO INCOMPATÍVEL PARA O MESMO TÍTULO NESTA DATA"},
    {toRetornoInstrucaoRejeitada, 47, "INSTRUÇÃO NÃO PERMITIDA - ESPÉCIE INVÁLIDA"},
    {toRetornoInstrucaoRejeitada, 48, "DADOS DO PAGADOR INVÁLIDOS (CPF/CNPJ/NOME)"},
    {toRetornoInstrucaoRejeitada, 49, "DADOS DO ENDEREÇO DO PAGADOR INVÁLIDOS"},
    {toRetornoInstrucaoRejeitada, 50, "DATA DE EMISSÃO DO TÍTULO INVÁLIDA"},
    {toRetornoInstrucaoRejeitada, 51, "INSTRUÇÃO NÃO PERMITIDA - TÍTULO COM NEGATIVAÇÃO EXPRESSA AGENDADA"},

    {toRetornoRegistroConfirmado, 1, "CEP SEM ATENDIMENTO DE PROTESTO NO MOMENTO"},
    {toRetornoRegistroConfirmado, 2,
     "ESTADO COM DETERMINAÇÃO LEGAL QUE IMPEDE A INSCRIÇÃO DE INADIMPLENTES NOS CADASTROS DE PROTEÇÃO AO "
     "CRÉDITO NO PRAZO SOLICITADO"},
    {toRetornoRegistroConfirmado, 3,
     "BOLETO NÃO LIQUIDADO NO DESCONTO DE DUPLICATAS E TRANSFERIDO PARA COBRANÇA SIMPLES"},
};

// Informational notices of the express negativation, identified by code only.
const int kNegativacaoInformacional[] = {6049, 6056, 6064, 6072, 6080, 6098, 6106, 6114, 6122, 6130,
                                         6148, 6155, 6478, 6486, 6494, 6502, 6510, 6528, 6536, 6544,
                                         6551, 6569, 6577, 6585, 6593, 6601, 6618, 6627, 6635, 6643};

// The bank's modulus-10 check digit of a three-digit number (weights 2 and 1 from the right).
int digitoModulo10(int numero) {
    int soma = 0;
    int peso = 2;
    // Digits are consumed from the rightmost one. A zero or negative input skips the loop entirely
    // and yields check digit 0.
    for (int n = numero; n > 0; n /= 10) {
        // A two-digit product is folded into the sum of its digits. For example, digit 7 with
        // weight 2 gives 14, which becomes 1 + 4 = 5.
        int p = (n % 10) * peso;
        if (p > 9) p = p / 10 + p % 10;
        soma += p;
        // Weights alternate 2, 1, 2 from the right, so the units and hundreds digits of a
        // three-digit number get weight 2.
        peso = peso == 2 ? 1 : 2;
    }
    // The outer % 10 turns a sum that is already a multiple of 10 into digit 0 instead of 10.
    // Traced for 310: 0×2 = 0, then 1×1 = 1, then 3×2 = 6, so the sum is 7 and the digit is (10 −
    // 7) % 10 = 3.
    return (10 - soma % 10) % 10;
}

// The 89 protest notices from the notary: 310 to 398, each followed by its check digit.
bool codigoDeCartorio(int codigo) {
    // Dropping the last digit leaves the three-digit notice number. For example, 3103 gives base
    // 310 and check digit 3.
    const int base = codigo / 10;
    // A code is accepted only when the base lies in 310..398 (89 bases) and the last digit equals
    // the computed check digit. So 3103 passes, while 3104, 3090 and 3990 fail.
    return codigo >= 3100 && codigo <= 3989 && base >= 310 && base <= 398 && codigo % 10 == digitoModulo10(base);
}

// A two-character settlement channel as it appears in the detail record, paired with its display
// text.
struct CanalLiquidacao {
    const char* codigo;
    const char* texto;
};

// Matched by CodigoLiquidacao_Descricao after trimming and ignoring case. A code not listed here,
// including a blank one, yields an empty description.
const CanalLiquidacao kCanais[] = {
    {"AA", "CAIXA ELETRÔNICO BANCO ITAÚ"},
    {"AC", "PAGAMENTO EM CARTÓRIO AUTOMATIZADO"},
    {"AO", "ACERTO ONLINE"},
    {"BC", "BANCOS CORRESPONDENTES"},
    {"BF", "ITAÚ BANKFONE"},
    {"BL", "ITAÚ BANKLINE"},
    {"B0", "OUTROS BANCOS – RECEBIMENTO OFF-LINE"},
    {"B1", "OUTROS BANCOS – PELO CÓDIGO DE BARRAS"},
    {"B2", "OUTROS BANCOS – PELA LINHA DIGITÁVEL"},
    {"B3", "OUTROS BANCOS – PELO AUTO ATENDIMENTO"},
    {"B4", "OUTROS BANCOS – RECEBIMENTO EM CASA LOTÉRICA"},
    {"B5", "OUTROS BANCOS – CORRESPONDENTE"},
    {"B6", "OUTROS BANCOS – TELEFONE"},
    {"B7", "OUTROS BANCOS – ARQUIVO ELETRÔNICO"},
    {"CC", "AGÊNCIA ITAÚ – COM CHEQUE DE OUTRO BANCO ou (CHEQUE ITAÚ)"},
    {"CI", "CORRESPONDENTE ITAÚ"},
    {"CK", "SISPAG – SISTEMA DE CONTAS A PAGAR ITAÚ"},
    {"CP", "AGÊNCIA ITAÚ – POR DÉBITO EM CONTA CORRENTE, CHEQUE ITAÚ OU DINHEIRO"},
    {"DG", "AGÊNCIA ITAÚ – CAPTURADO EM OFF-LINE"},
    {"LC", "PAGAMENTO EM CARTÓRIO DE PROTESTO COM CHEQUE"},
    {"EA", "TERMINAL DE CAIXA"},
    {"Q0", "AGENDAMENTO – PAGAMENTO AGENDADO VIA BANKLINE OU OUTRO CANAL ELETRÔNICO E LIQUIDADO NA DATA INDICADA"},
    {"RA", "DIGITAÇÃO – REALIMENTAÇÃO AUTOMÁTICA"},
    {"ST", "PAGAMENTO VIA SELTEC"},
};

// Maps the numeric document kind from columns 174-175 to the library's abbreviation. 0 becomes
// "99", and any value not listed, such as 10, 14 or -1, falls to "DV".
QString especieDoCodigo(qint64 codigo) {
    switch (codigo) {
    case 0: return QStringLiteral("99");
    case 1: return QStringLiteral("DM");
    case 2: return QStringLiteral("NP");
    case 3: return QStringLiteral("NS");
    case 4: return QStringLiteral("ME");
    case 5: return QStringLiteral("RC");
    case 6: return QStringLiteral("CT");
    case 7: return QStringLiteral("CS");
    case 8: return QStringLiteral("DS");
    case 9: return QStringLiteral("LC");
    case 13: return QStringLiteral("ND");
    case 15: return QStringLiteral("DD");
    case 16: return QStringLiteral("EC");
    case 17: return QStringLiteral("PS");
    default: return QStringLiteral("DV");
    }
}

}  // namespace

// Both positions are 1-based columns. The 400 value, 63, is where LerRetorno400 also starts the
// eight-character nosso número (63-70).
int TRIRiBancoItau::DefinePosicaoNossoNumeroRetorno() { return boleto().LayoutRemessa() == c240 ? 41 : 63; }
// The 400 value matches the carteira columns 83-85 read by LerRetorno400.
int TRIRiBancoItau::DefinePosicaoCarteiraRetorno() { return boleto().LayoutRemessa() == c240 ? 38 : 83; }

// Performs the bank and record-width checks itself, then lets the base class parse with this
// layout's column positions.
void TRIRiBancoItau::LerRetorno240(const QStringList& ARetorno) {
    // The bank code is the first three characters of the header. An empty file, or a header whose
    // number differs from fpNumero, goes to retornoDeOutroBanco before any width check.
    if (ARetorno.isEmpty() || NumeroRetorno(ARetorno[0].left(3), -1) != fpNumero) retornoDeOutroBanco();
    ConferirLinhasRetorno(ARetorno, 240);
    try {
        // If the base parse throws a boleto exception partway through, the titles it has already
        // created are cleared before rethrowing. This keeps the caller from seeing a partial list.
        TRIRiBancoClass::LerRetorno240(ARetorno);
    } catch (const ERIRiBoletoException&) {
        boleto().ListadeBoletos().Clear();
        throw;
    }
}

void TRIRiBancoItau::LerRetorno400(const QStringList& ARetorno) {
    // In the 400 header the bank number sits at columns 77-79, not at the start of the line as in
    // CNAB 240.
    if (ARetorno.isEmpty() || NumeroRetorno(col(ARetorno[0], 77, 79), -1) != fpNumero) retornoDeOutroBanco();
    ConferirLinhasRetorno(ARetorno, 400);
    // At least a header, one detail and a trailer are required. With exactly three lines, only the
    // second one is parsed as a detail.
    if (ARetorno.size() < 3)
        throw ERIRiBoletoException(QStringLiteral("O arquivo de retorno não tem registros de títulos."));
    TRIRiBoleto& comp = boleto();
    TRIRiCedente& c = cedente();
    const QString& h = ARetorno[0];
    // Header fields: beneficiary name at 47-76, agency at 27-30, account at 33-37 and its digit at
    // 38. All except the one-character digit are trimmed.
    const QString nome = col(h, 47, 76).trimmed();
    const QString agencia = col(h, 27, 30).trimmed();
    const QString conta = col(h, 33, 37).trimmed();
    const QString contaDigito = col(h, 38, 38);
    const QString& primeira = ARetorno[1];
    // The inscription type in columns 2-3 of the first detail decides the document width. Value 1
    // reads an 11-character CPF from columns 7-17. Any other value, including blanks, reads a
    // 14-character CNPJ from columns 4-17.
    const bool cpf = NumeroRetorno(col(primeira, 2, 3), 0) == 1;
    const QString documento = cpf ? col(primeira, 7, 17) : col(primeira, 4, 17);

    // The agency, account and document are validated before anything on the beneficiary is
    // changed.
    ValidarDadosRetorno(agencia, conta, documento);
    // The beneficiary takes the file's data only when its document is accepted.
    const TRIRiPessoa tipoAnterior = c.TipoInscricao();
    // The kind is set before the document and put back if setCNPJCPF throws. A rejected document
    // therefore leaves the beneficiary's kind as it was, and name, agency and account are written
    // only after the document is accepted.
    c.setTipoInscricao(cpf ? pFisica : pJuridica);
    try {
        c.setCNPJCPF(documento);
    } catch (const ERIRiBoletoException&) {
        c.setTipoInscricao(tipoAnterior);
        throw;
    }
    c.setNome(nome);
    c.setAgencia(agencia);
    // The agency digit is always set to "0", because no header column is read for it.
    c.setAgenciaDigito(QStringLiteral("0"));
    c.setConta(conta);
    c.setContaDigito(contaDigito);
    // Header file number from columns 109-113, file date from 95-100, and credit date from
    // 114-119. These dates go straight to DataRetorno, without the zero check used for detail
    // dates.
    comp.setNumeroArquivo(int(NumeroRetorno(col(h, 109, 113), 0)));
    comp.setDataArquivo(DataRetorno(col(h, 95, 100)));
    comp.setDataCreditoLanc(DataRetorno(col(h, 114, 119)));

    // The list is emptied before parsing so that titles from an earlier read are not mixed with
    // this file's.
    comp.ListadeBoletos().Clear();
    // Tracks the last title created, so that a following type-3 record can attach its PIX payload
    // to it.
    TRIRiTitulo* atual = nullptr;
    // Starts after the header and stops before the last line, which is treated as the trailer and
    // never parsed. For a five-line file, indexes 1, 2 and 3 are read.
    for (qsizetype i = 1; i + 1 < ARetorno.size(); ++i) {
        const QString& l = ARetorno[i];
        // A type-3 record carries the PIX EMV text in columns 2-391. `atual` is set as soon as a
        // title is created, so the payload still attaches to that title even if reading its detail
        // threw partway through.
        if (l.startsWith(u'3')) {
            // A PIX payload before any title has nothing to attach to and is skipped.
            if (atual) atual->QrCode().setemv(col(l, 2, 391).trimmed());
            continue;
        }
        // Records of any type other than 1 or 3 are ignored.
        if (!l.startsWith(u'1')) continue;
        try {
            TRIRiTitulo& t = comp.CriarTituloNaLista();
            atual = &t;
            t.setSeuNumero(col(l, 38, 62));
            t.setNumeroDocumento(col(l, 117, 126));
            t.setCarteira(col(l, 83, 85));
            // The occurrence code from columns 109-110 is mapped with the table chosen by
            // LayoutRemessa. If the boleto is set to c240 while reading this file, 400-only codes
            // such as 7 come back as toRetornoOutrasOcorrencias.
            const TRIRiTipoOcorrencia tipo = CodOcorrenciaToTipo(int(NumeroRetorno(col(l, 109, 110), 0)));
            t.OcorrenciaOriginal().setTipo(tipo);
            t.Sacado().setNomeSacado(col(l, 325, 354));
            // These three kinds carry one four-digit reason in columns 302-305. For example, an
            // allegation with 1339 adds "1339" and "NÃO RECEBEU A MERCADORIA". All other kinds use
            // up to four two-digit reasons.
            if (tipo == toRetornoAlegacaoDoSacado || tipo == toRetornoInstrucaoCancelada ||
                tipo == toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente) {
                const qint64 motivo = NumeroRetorno(col(l, 302, 305), 0);
                // A zero reason is not recorded. When a reason is recorded, the raw code and its
                // description are appended together, so the two lists stay index-aligned.
                if (motivo != 0) {
                    t.MotivoRejeicaoComando() << col(l, 302, 305);
                    t.DescricaoMotivoRejeicaoComando() << CodMotivoRejeicaoToDescricao(tipo, int(motivo));
                }
            } else {
                // mid is zero-based, so the pairs are columns 378-379, 380-381, 382-383 and
                // 384-385. For a rejected entry with "03150000", the codes "03" and "15" are added
                // with their descriptions, and the two "00" pairs are skipped.
                for (int k = 0; k < 4; ++k) {
                    const QString codigo = l.mid(377 + 2 * k, 2);
                    const qint64 motivo = NumeroRetorno(codigo, 0);
                    if (motivo == 0) continue;
                    t.MotivoRejeicaoComando() << codigo;
                    // Each pair is looked up with the record's kind. The same "04" therefore gets
                    // a different text on a rejected entry than on a rejected write-off.
                    t.DescricaoMotivoRejeicaoComando() << CodMotivoRejeicaoToDescricao(tipo, int(motivo));
                }
            }
            // The occurrence date in columns 111-116 is also used below as the write-off date.
            // There it passes through the zero check, which is not applied here.
            t.setDataOcorrencia(DataRetorno(col(l, 111, 116)));
            t.setEspecieDoc(especieDoCodigo(NumeroRetorno(col(l, 174, 175), -1)));
            t.setVencimento(DataRetorno(col(l, 147, 152)));
            // Monetary fields are 13 characters each: document value at 153-165, IOF at 215-227,
            // rebate at 228-240, discount at 241-253, late interest at 267-279, other credits at
            // 280-292, amount received at 254-266, and collection expense at 176-188.
            t.setValorDocumento(ValorRetorno(col(l, 153, 165)));
            t.setValorIOF(ValorRetorno(col(l, 215, 227)));
            t.setValorAbatimento(ValorRetorno(col(l, 228, 240)));
            t.setValorDesconto(ValorRetorno(col(l, 241, 253)));
            t.setValorMoraJuros(ValorRetorno(col(l, 267, 279)).toDouble());
            t.setValorOutrosCreditos(ValorRetorno(col(l, 280, 292)));
            t.setValorRecebido(ValorRetorno(col(l, 254, 266)));
            // The nosso número is the eight characters at 63-70, the column reported by
            // DefinePosicaoNossoNumeroRetorno for CNAB 400.
            t.setNossoNumero(col(l, 63, 70));
            t.setValorDespesaCobranca(ValorRetorno(col(l, 176, 188)));
            // The settlement channel in columns 393-394 is stored raw and then described through
            // kCanais. An unknown or blank channel leaves the description empty.
            t.setCodigoLiquidacao(col(l, 393, 394));
            t.setCodigoLiquidacaoDescricao(CodigoLiquidacao_Descricao(t.CodigoLiquidacao()));
            // The paying bank number comes from columns 166-168 and its agency from 169-172. The
            // origin is always cleared, because this layout has no column for it.
            t.Liquidacao().setBanco(int(NumeroRetorno(col(l, 166, 168), -1)));
            t.Liquidacao().setAgencia(col(l, 169, 172));
            t.Liquidacao().setOrigem(QString());
            // The credit date at 296-301 is null when zero-filled.
            t.setDataCredito(dataSeNaoZero(col(l, 296, 301)));
            // The write-off date is taken from the occurrence date for every kind of occurrence,
            // not only write-offs, whenever that date is non-zero.
            t.setDataBaixa(dataSeNaoZero(col(l, 111, 116)));
        } catch (const ERIRiBoletoException& e) {
            // A failing detail is reported with its 1-based position in the file (the header is
            // position 1), and the loop continues with the next record. A title already created
            // stays in the list with the fields set before the failure.
            falhaNaLinhaRetorno(i + 1, e.mensagem());
        }
    }
}

// Codes absent from both tables of the current layout become toRetornoOutrasOcorrencias.
TRIRiTipoOcorrencia TRIRiBancoItau::CodOcorrenciaToTipo(int CodOcorrencia) {
    const CodigoTipo* c = porCodigo(boleto().LayoutRemessa() == c240, CodOcorrencia);
    return c ? c->tipo : toRetornoOutrasOcorrencias;
}

// The code is left-padded to two digits, so 2 gives "02" and 94 stays "94". A kind not in the
// current layout's tables gives an empty string.
QString TRIRiBancoItau::TipoOcorrenciaToCod(TRIRiTipoOcorrencia TipoOcorrencia) {
    const CodigoTipo* c = porTipo(boleto().LayoutRemessa() == c240, TipoOcorrencia);
    return c ? QString::number(c->codigo).rightJustified(2, u'0') : QString();
}

// Returns the row's full label, code prefix included, for example "06-Liquidação Normal". Unknown
// kinds give an empty string.
QString TRIRiBancoItau::TipoOcorrenciaToDescricao(TRIRiTipoOcorrencia TipoOcorrencia) {
    const CodigoTipo* c = porTipo(boleto().LayoutRemessa() == c240, TipoOcorrencia);
    return c ? QString::fromUtf8(c->texto) : QString();
}

// The checks run in a fixed order: the (kind, code) table first, then notary protest pendencies,
// then informational negativation codes, and finally OutrosMotivos. Under the protest-pendency
// kind, 1610 comes from the table, 3103 gives "PENDÊNCIA INFORMADA PELO CARTÓRIO DE PROTESTO -
// CÓDIGO 3103", and 3104 falls through to OutrosMotivos.
QString TRIRiBancoItau::CodMotivoRejeicaoToDescricao(TRIRiTipoOcorrencia TipoOcorrencia, int CodMotivo) {
    for (const Motivo& m : kMotivos)
        if (m.tipo == TipoOcorrencia && m.codigo == CodMotivo) return QString::fromUtf8(m.texto);
    if (TipoOcorrencia == toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente && codigoDeCartorio(CodMotivo))
        return QStringLiteral("PENDÊNCIA INFORMADA PELO CARTÓRIO DE PROTESTO - CÓDIGO %1").arg(CodMotivo);
    // The informational list is consulted only for this kind. The same four-digit code under any
    // other kind skips it.
    if (TipoOcorrencia == toRetornoNegativacaoExpressaInformacional)
        for (int codigo : kNegativacaoInformacional)
            if (codigo == CodMotivo)
                return QStringLiteral("INFORMAÇÃO DA NEGATIVAÇÃO EXPRESSA - CÓDIGO %1").arg(CodMotivo);
    return OutrosMotivos(CodMotivo);
}

// The input is trimmed and compared ignoring case, so " bl" and "BL" both give "ITAÚ BANKLINE". No
// match returns an empty string.
QString TRIRiBancoItau::CodigoLiquidacao_Descricao(const QString& codigo) const {
    const QString c = codigo.trimmed();
    for (const CanalLiquidacao& k : kCanais)
        if (c.compare(QLatin1String(k.codigo), Qt::CaseInsensitive) == 0) return QString::fromUtf8(k.texto);
    return {};
}

// Maps a remittance instruction code to its kind. Any code not listed, including 1, becomes
// toRemessaRegistrar.
TRIRiTipoOcorrencia TRIRiBancoItau::CodOcorrenciaToTipoRemessa(int CodOcorrencia) {
    switch (CodOcorrencia) {
    case 2: return toRemessaBaixar;
    case 4: return toRemessaConcederAbatimento;
    case 5: return toRemessaCancelarAbatimento;
    case 6: return toRemessaAlterarVencimento;
    case 7: return toRemessaAlterarUsoEmpresa;
    case 8: return toRemessaAlterarSeuNumero;
    case 9: return toRemessaProtestar;
    case 10: return toRemessaCancelarInstrucaoProtesto;
    case 11: return toRemessaProtestoFinsFalimentares;
    case 18: return toRemessaCancelarInstrucaoProtestoBaixa;
    case 30: return toRemessaExcluirSacadorAvalista;
    case 31: return toRemessaOutrasAlteracoes;
    case 34: return toRemessaBaixaporPagtoDiretoCedente;
    case 35: return toRemessaCancelarInstrucao;
    case 37: return toRemessaAlterarVencimentoSustarProtesto;
    case 38: return toRemessaCedenteDiscordaSacado;
    case 47: return toRemessaCedenteSolicitaDispensaJuros;
    case 49: return toRemessaAlterarOutrosDados;
    case 71: return toRemessaHibrido;
    default: return toRemessaRegistrar;
    }
}

// Under c240, only write-off (02), rebate grant and cancel (04, 05), due-date change (06),
// stop-protest (18) and protest-instruction cancel (10) have their own codes. Every other kind is
// "01". Under 400, each listed kind has its own code, for example protest gives "09" instead of
// "01".
QString TRIRiBancoItau::TipoOcorrenciaToCodRemessa(TRIRiTipoOcorrencia TipoOcorrencia) {
    const bool cnab240 = boleto().LayoutRemessa() == c240;
    const char* codigo = nullptr;
    switch (TipoOcorrencia) {
    case toRemessaBaixar: codigo = "02"; break;
    case toRemessaConcederAbatimento: codigo = "04"; break;
    case toRemessaCancelarAbatimento: codigo = "05"; break;
    case toRemessaAlterarVencimento: codigo = "06"; break;
    case toRemessaProtestar: codigo = cnab240 ? "01" : "09"; break;
    case toRemessaSustarProtesto: codigo = "18"; break;
    // This is the one case where 400 gives "01" and c240 gives a distinct code, the reverse of the
    // neighbouring cases.
    case toRemessaCancelarInstrucaoProtesto: codigo = cnab240 ? "10" : "01"; break;
    case toRemessaAlterarSeuNumero: codigo = cnab240 ? "01" : "08"; break;
    case toRemessaAlterarUsoEmpresa: codigo = cnab240 ? "01" : "07"; break;
    case toRemessaNaoProtestar: codigo = cnab240 ? "01" : "10"; break;
    case toRemessaProtestoFinsFalimentares: codigo = cnab240 ? "01" : "11"; break;
    case toRemessaBaixaporPagtoDiretoCedente: codigo = cnab240 ? "01" : "34"; break;
    case toRemessaCancelarInstrucao: codigo = cnab240 ? "01" : "35"; break;
    case toRemessaAlterarVencSustarProtesto: codigo = cnab240 ? "01" : "37"; break;
    case toRemessaCedenteDiscordaSacado: codigo = cnab240 ? "01" : "38"; break;
    case toRemessaCedenteSolicitaDispensaJuros: codigo = cnab240 ? "01" : "47"; break;
    case toRemessaOutrasAlteracoes: codigo = cnab240 ? "01" : "31"; break;
    case toRemessaHibrido: codigo = cnab240 ? "01" : "71"; break;
    // Unlisted kinds, including toRemessaRegistrar, send "01" in both layouts.
    default: codigo = "01"; break;
    }
    // The codes are plain two-digit ASCII literals, so fromLatin1 converts them without loss.
    return QString::fromLatin1(codigo);
}

}  // namespace zc::boletos
