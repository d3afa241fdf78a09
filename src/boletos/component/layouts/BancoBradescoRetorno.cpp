// Bradesco return files: the layout base reads them; this layout gives the bank's occurrence and
// reason tables and the CNAB 400 type-4 record that carries the title's PIX QR code.

#include "boletos/component/layouts/BancoBradesco.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/Titulo.h"
#include "boletos/component/layouts/RetornoCampos.h"
#include "boletos/component/layouts/TabelaMotivos.h"

namespace zc::boletos {

namespace {

// Pairs a numeric occurrence code of the bank with the component's occurrence kind. Tables of this
// type are read in both directions, by porCodigo and by porTipo.
struct CodigoTipo {
    int codigo;
    TRIRiTipoOcorrencia tipo;
};

// Codes read only when the remittance layout is CNAB 240. Several numbers mean something else in
// kCodigos400; for example, 15 is franco de pagamento here but liquidation in a notary office
// there. So this table is searched before kCodigosComuns and must stay apart from the 400 table.
const CodigoTipo kCodigos240[] = {
    {4, toRetornoTransferenciaCarteiraEntrada},
    {5, toRetornoTransferenciaCarteiraBaixa},
    {7, toRetornoRecebimentoInstrucaoConcederDesconto},
    {8, toRetornoRecebimentoInstrucaoCancelarDesconto},
    {15, toRetornoBaixadoFrancoPagamento},
    {24, toRetornoRetiradoDeCartorio},
    {25, toRetornoBaixaPorProtesto},
    {26, toRetornoComandoRecusado},
    {27, toRetornoRecebimentoInstrucaoAlterarDados},
    {33, toRetornoAcertoDadosRateioCredito},
    {34, toRetornoCancelamentoDadosRateio},
    {36, toRetornoConfirmacaoEmailSMS},
    {37, toRetornoEmailSMSRejeitado},
    {38, toRetornoAlterarPrazoLimiteRecebimento},
    {39, toRetornoDispensarPrazoLimiteRecebimento},
    {40, toRetornoAlteracaoSeuNumero},
    {41, toRetornoAcertoControleParticipante},
    {42, toRetornoRecebimentoInstrucaoAlterarNomeSacado},
    {43, toRetornoAlterarSacadorAvalista},
    {44, toRetornoChequeDevolvido},
    {45, toRetornoChequeCompensado},
    {46, toRetornoRecebimentoInstrucaoSustarProtesto},
    {47, toRetornoProtestoImediatoFalencia},
    {48, toRemessaTransferenciaCarteira},
    {49, toRetornoTipoCobrancaAlterado},
    {50, toRetornoChequePendenteCompensacao},
    {51, toRetornoTituloDDAReconhecidoPagador},
    {52, toRetornoTituloDDANaoReconhecidoPagador},
    {53, toRetornoTituloDDARecusadoCIP},
    {54, toRetornoBaixaTituloNegativadoSemProtesto},
};

// Codes read only when the layout is not CNAB 240. Some kinds also appear in kCodigos240 under
// another number. For instance, toRetornoComandoRecusado is 26 there and 32 here, so the reverse
// lookup gives a code that depends on the layout.
const CodigoTipo kCodigos400[] = {
    {10, toRetornoBaixadoInstAgencia},
    {15, toRetornoLiquidadoEmCartorio},
    {16, toRetornoTituloPagoEmCheque},
    {18, toRetornoAcertoDepositaria},
    {21, toRetornoAcertoControleParticipante},
    {22, toRetornoTituloPagamentoCancelado},
    {24, toRetornoEntradaRejeitaCEPIrregular},
    {25, toRetornoProtestoImediatoFalencia},
    {27, toRetornoBaixaRejeitada},
    {32, toRetornoComandoRecusado},
    {33, toRetornoRecebimentoInstrucaoAlterarDados},
    {34, toRetornoRetiradoDeCartorio},
    {40, toRetornoEstornoPagamento},
    {55, toRetornoTituloSustadoJudicialmente},
    {68, toRetornoAcertoDadosRateioCredito},
    {69, toRetornoCancelamentoDadosRateio},
    {74, toRetornoConfirmacaoPedidoExclNegativacao},
};

// Codes with the same meaning in both layouts, searched only after the layout table finds nothing.
// A kind listed here and also in a layout table is shadowed by the layout entry. For example,
// toRetornoRecebimentoInstrucaoSustarProtesto is 20 here but 46 in kCodigos240, so under CNAB 240
// TipoOcorrenciaToCod yields 46.
const CodigoTipo kCodigosComuns[] = {
    {2, toRetornoRegistroConfirmado},
    {3, toRetornoRegistroRecusado},
    {6, toRetornoLiquidado},
    {9, toRetornoBaixadoViaArquivo},
    {11, toRetornoTituloEmSer},
    {12, toRetornoAbatimentoConcedido},
    {13, toRetornoAbatimentoCancelado},
    {14, toRetornoVencimentoAlterado},
    {17, toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {19, toRetornoRecebimentoInstrucaoProtestar},
    {20, toRetornoRecebimentoInstrucaoSustarProtesto},
    {23, toRetornoEncaminhadoACartorio},
    {28, toRetornoDebitoTarifas},
    {29, toRetornoOcorrenciasDoSacado},
    {30, toRetornoAlteracaoOutrosDadosRejeitada},
    {35, toRetornoDesagendamentoDebitoAutomatico},
    {73, toRetornoConfirmacaoRecebPedidoNegativacao},
};

// Descriptions for kCodigos240, keyed by the same numbers. TipoOcorrenciaToDescricao reaches them
// through the code that TipoOcorrenciaToCod returns. A number added to kCodigos240 without a text
// here is looked up next in kTextosComuns.
const MotivoTexto kTextos240[] = {
    {4, "04-Transferência de Carteira/Entrada"},
    {5, "05-Transferência de Carteira/Baixa"},
    {7, "07-Confirmação do Recebimento da Instrução de Desconto"},
    {8, "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {15, "15-Franco de Pagamento"},
    {24, "24-Retirada de Cartório e Manutenção em Carteira"},
    {25, "25-Protestado e Baixado"},
    {26, "26-Instrução Rejeitada"},
    {27, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {33, "33-Confirmação da Alteração dos Dados do Rateio de Crédito"},
    {34, "34-Confirmação do Cancelamento dos Dados do Rateio de Crédito"},
    {36, "36-Confirmação de Envio de E-mail/SMS"},
    {37, "37-Envio de E-mail/SMS Rejeitado"},
    {38, "38-Confirmação de Alteração do Prazo Limite de Recebimento"},
    {39, "39-Confirmação de Dispensa de Prazo Limite de Recebimento"},
    {40, "40-Confirmação da Alteração do Número do Título Dado pelo Beneficiario"},
    {41, "41-Confirmação da Alteração do Número Controle do Participante"},
    {42, "42-Confirmação da Alteração dos Dados do Pagador"},
    {43, "43-Confirmação da Alteração dos Dados do Beneficiário Final"},
    {44, "44-Título Pago com Cheque Devolvido"},
    {45, "45-Título Pago com Cheque Compensado"},
    {46, "46-Instrução para Cancelar Protesto Confirmada"},
    {47, "47-Instrução para Protesto para Fins Falimentares Confirmada"},
    {48, "48-Confirmação de Instrução de Transferência de Carteira/Modalidade de Cobrança"},
    {49, "49-Alteração de Contrato de Cobrança"},
    {50, "50-Título Pago com Cheque Pendente de Liquidação"},
    {51, "51-Título DDA Reconhecido pelo Pagador"},
    {52, "52-Título DDA não Reconhecido pelo Pagador"},
    {53, "53-Título DDA recusado pela CIP"},
    {54, "54-Confirmação da Instrução de Baixa de Título Negativado sem Protesto"},
};

// Descriptions for kCodigos400, read on the same path as kTextos240 when the layout is not CNAB
// 240.
const MotivoTexto kTextos400[] = {
    {10, "10-Baixado Conforme Instruções da Agência"},
    {15, "15-Liquidação em Cartório"},
    {16, "16-Titulo Pago em Cheque - Vinculado"},
    {18, "18-Acerto de Depositária"},
    {21, "21-Acerto do Controle do Participante"},
    {22, "22-Titulo com Pagamento Cancelado"},
    {24, "24-Entrada Rejeitada por CEP Irregular"},
    {25, "25-Confirmação Recebimento Instrução de Protesto Falimentar"},
    {27, "27-Baixa Rejeitada"},
    {32, "32-Instrução Rejeitada"},
    {33, "33-Confirmação Pedido Alteração Outros Dados"},
    {34, "34-Retirado de Cartório e Manutenção Carteira"},
    {40, "40-Estorno de Pagamento"},
    {55, "55-Sustado Judicial"},
    {68, "68-Acerto dos Dados do Rateio de Crédito"},
    {69, "69-Cancelamento dos Dados do Rateio"},
    {74, "74-Confirmação Pedido de Exclusão de Negatativação"},
};

// Descriptions of the shared codes, the second lookup in TipoOcorrenciaToDescricao. Its 02 entry
// is also the text given to any kind that no code table holds, because TipoOcorrenciaToCod falls
// back to "02".
const MotivoTexto kTextosComuns[] = {
    {2, "02-Entrada Confirmada"},
    {3, "03-Entrada Rejeitada"},
    {6, "06-Liquidação Normal"},
    {9, "09-Baixado Automaticamente via Arquivo"},
    {11, "11-Em Ser - Arquivo de Títulos Pendentes"},
    {12, "12-Abatimento Concedido"},
    {13, "13-Abatimento Cancelado"},
    {14, "14-Vencimento Alterado"},
    {17, "17-Liquidação após baixa ou Título não registrado"},
    {19, "19-Confirmação Recebimento Instrução de Protesto"},
    {20, "20-Confirmação Recebimento Instrução Sustação de Protesto"},
    {23, "23-Entrada do Título em Cartório"},
    {28, "28-Débito de tarifas/custas"},
    {29, "29-Ocorrências do Pagador"},
    {30, "30-Alteração de Outros Dados Rejeitados"},
    {35, "35-Desagendamento do débito automático"},
    {73, "73-Confirmação Recebimento Pedido de Negativação"},
};

// ---- Reason texts, by occurrence kind ----

const MotivoTexto kBaixadoInstAgencia[] = {
    {0, "00-Baixado conforme instrucoes na agencia"},
    {14, "14-Titulo protestado"},
    {15, "15-Titulo excluido"},
    {16, "16-Titulo baixado pelo banco por decurso de prazo"},
    {20, "20-Titulo baixado e transferido para desconto"},
};

// Reason texts for toRetornoBaixadoViaArquivo. Each reason table is keyed by the number parsed
// from the trimmed reason code, so "00" and " 0" both reach entry 0.
const MotivoTexto kBaixadoViaArquivo[] = {
    {0, "00-Ocorrencia aceita"},
    {10, "10=Baixa comandada pelo cliente"},
};

// Reason texts for toRetornoBaixaRejeitada. A number missing from the table yields the received
// code followed by " - Outros Motivos".
const MotivoTexto kBaixaRejeitada[] = {
    {4, "04-Codigo de ocorrencia nao permitido para a carteira"},
    {7, "07-Agencia/Conta/Digito invalidos"},
    {8, "08-Nosso numero invalido"},
    {10, "10-Carteira invalida"},
    {15, "15-Caracteristicas da cobranca incompativeis"},
    {40, "40-Titulo com ordem de protesto emitido"},
    {42, "42-Codigo para baixa/devolucao invalido"},
    {60, "60-Movimento para titulo nao cadastrado"},
    {77, "70-Transferencia para desconto nao permitido para a carteira"},
    {85, "85-Titulo com pagamento vinculado"},
};

// Reason texts for toRetornoDesagendamentoDebitoAutomatico. Only the four numbers listed get a
// specific text.
const MotivoTexto kDesagendamento[] = {
    {81, "81-Tentativas esgotadas, baixado"},
    {82, "82-Tentativas esgotadas, pendente"},
    {83, "83-Cancelado pelo Pagador e Mantido Pendente, conforme negociação"},
    {84, "84-Cancelado pelo Pagador e baixado, conforme negociação"},
};

// Single reason text for toRetornoEntradaRejeitaCEPIrregular. Any other reason, including 0, falls
// to the generic text.
const MotivoTexto kCepIrregular[] = {{48, "48-CEP invalido"}};

// Reason texts for toRetornoLiquidado only. The other two liquidation kinds use
// kLiquidadoCartorio.
const MotivoTexto kLiquidado[] = {
    {0, "00-Titulo pago com dinheiro"},
    {15, "15-Titulo pago com cheque"},
    {42, "42-Rateio nao efetuado"},
};

// Shared by toRetornoLiquidadoEmCartorio and toRetornoLiquidadoAposBaixaOuNaoRegistro, whose
// switch cases fall into the same lookup.
const MotivoTexto kLiquidadoCartorio[] = {
    {0, "00-Pago com dinheiro"},
    {15, "15-Pago com cheque"},
};

// Reason texts for toRetornoOcorrenciasDoSacado. The key 116 shows a reason number can exceed two
// digits. This works because the reason is parsed to an int rather than matched as fixed-width
// text.
const MotivoTexto kOcorrenciasPagador[] = {
    {78, "78-Pagador alega que faturamento e indevido"},
    {116, "116-Pagador aceita/reconhece o faturamento"},
};

// Reason texts for toRetornoAlteracaoOutrosDadosRejeitada. The same number can carry different
// wording in different tables, so the table is picked by the occurrence kind before the number is
// looked up.
const MotivoTexto kOutrosDadosRejeitada[] = {
    {1, "01-Código do Banco inválido"},
    {4, "04-Código de ocorrência não permitido para a carteira"},
    {5, "05-Código da ocorrência não numérico"},
    {8, "08-Nosso número inválido"},
    {15, "15-Característica da cobrança incompatível"},
    {16, "16-Data de vencimento inválida"},
    {17, "17-Data de vencimento anterior a data de emissão"},
    {18, "18-Vencimento fora do prazo de operação"},
    {24, "24-Data de emissão inválida"},
    {26, "26-Código de juros de mora inválido"},
    {27, "27-Valor/taxa de juros de mora inválido"},
    {28, "28-Código de desconto inválido"},
    {29, "29-Valor do desconto maior/igual ao valor do título"},
    {30, "30-Desconto a conceder não confere"},
    {31, "31-Concessão de desconto já existente (desconto anterior)"},
    {32, "32-Valor do IOF inválido"},
    {33, "33-Valor do abatimento inválido"},
    {34, "34-Valor do abatimento maior/igual ao valor do título"},
    {38, "38-Prazo para protesto/negativação inválido"},
    {39, "39-Pedido de protesto/negativação não permitido para o título"},
    {40, "40-Título com ordem/pedido de protesto/negativação emitido"},
    {42, "42-Código para baixa/devolução inválido"},
    {46, "46-Tipo/número de inscrição do pagador inválidos"},
    {48, "48-CEP inválido"},
    {53, "53-Tipo/número de inscrição do pagador/avalista inválidos"},
    {54, "54-Pagador/avalista não informado"},
    {57, "57-Código da multa inválido"},
    {58, "58-Data da multa inválida"},
    {60, "60-Movimento para título não cadastrado"},
    {79, "79-Data de juros de mora inválida"},
    {80, "80-Data do desconto inválida"},
    {85, "85-Título com pagamento vinculado"},
    {88, "88-E-mail Pagador não lido no prazo 5 dias"},
    {91, "91-E-mail Pagador não recebido"},
};

// Reason texts for toRetornoComandoRecusado. CodOcorrenciaToTipo yields that kind for code 26
// under CNAB 240 and for code 32 otherwise, so both layouts share these reasons.
const MotivoTexto kComandoRecusado[] = {
    {1, "01-Código do Banco inválido"},
    {2, "02-Código do registro detalhe inválido"},
    {4, "04-Código de ocorrência não permitido para a carteira"},
    {5, "05-Código de ocorrência não numérico"},
    {7, "07-Agência/Conta/dígito inválidos"},
    {8, "08-Nosso número inválido"},
    {10, "10-Carteira inválida"},
    {15, "15-Características da cobrança incompatíveis"},
    {16, "16-Data de vencimento inválida"},
    {17, "17-Data de vencimento anterior a data de emissão"},
    {18, "18-Vencimento fora do prazo de operação"},
    {20, "20-Valor do título inválido"},
    {21, "21-Espécie do título inválida"},
    {22, "22-Espécie não permitida para a carteira"},
    {24, "24-Data de emissão inválida"},
    {28, "28-Código de desconto via Telebradesco inválido"},
    {29, "29-Valor do desconto maior/igual ao valor do título"},
    {30, "30-Desconto a conceder não confere"},
    {31, "31-Concessão de desconto - já existe desconto anterior"},
    {33, "33-Valor do abatimento inválido"},
    {34, "34-Valor do abatimento maior/igual ao valor do título"},
    {36, "36-Concessão de abatimento - já existe abatimento anterior"},
    {38, "38-Prazo para protesto/negativação inválido"},
    {39, "39-Pedido de protesto/negativação não permitido para o título"},
    {40, "40-Título com ordem/pedido de protesto/negativação emitido"},
    {41, "41-Pedido de cancelamento/sustação para título sem instrução de protesto/negativação"},
    {42, "42-Código para baixa/devolução inválido"},
    {45, "45-Nome do Pagador não informado"},
    {46, "46-Tipo/número de inscrição do Pagador inválidos"},
    {47, "47-Endereço do Pagador não informado"},
    {48, "48-CEP inválido"},
    {50, "50-CEP referente a um Banco correspondente"},
    {53, "53-Tipo de inscrição do pagador/avalista inválido"},
    {60, "60-Movimento para título não cadastrado"},
    {85, "85-Título com pagamento vinculado"},
    {86, "86-Seu número inválido"},
    {94, "94-Título Penhorado – Instrução Não Liberada pela Agência"},
};

// Reason texts for toRetornoDebitoTarifas, where the reason number names the fee or cost charged.
// Numbers above 99 are keyed as plain ints like the rest.
const MotivoTexto kTarifas[] = {
    {2, "02-Tarifa de permanência título cadastrado"},
    {3, "03-Tarifa de sustação/exclusão de negativação"},
    {4, "04-Tarifa de protesto/inclusão de negativação"},
    {5, "05-Tarifa de outras instruções"},
    {6, "06-Tarifa de outras ocorrências"},
    {8, "08-Custas de protesto"},
    {12, "12-Tarifa de registro"},
    {13, "13-Tarifa titulo pago no Bradesco"},
    {14, "14-Tarifa titulo pago compensação"},
    {15, "15-Tarifa título baixado não pago"},
    {16, "16-Tarifa alteração de vencimento"},
    {17, "17-Tarifa concessão abatimento"},
    {18, "18-Tarifa cancelamento de abatimento"},
    {19, "19-Tarifa concessão desconto"},
    {20, "20-Tarifa cancelamento desconto"},
    {21, "21-Tarifa título pago CICS"},
    {22, "22-Tarifa título pago Internet"},
    {23, "23-Tarifa título pago terminal gerencial serviços"},
    {24, "24-Tarifa título pago Pag-Contas"},
    {25, "25-Tarifa título pago Fone Fácil"},
    {26, "26-Tarifa título débito postagem"},
    {27, "27-Tarifa impressão de títulos pendentes"},
    {28, "28-Tarifa título pago BDN"},
    {29, "29-Tarifa título pago terminal multifunção"},
    {30, "30-Impressão de títulos baixados"},
    {31, "31-Impressão de títulos pagos"},
    {32, "32-Tarifa título pago Pagfor"},
    {33, "33-Tarifa registro/pagamento guichê caixa"},
    {34, "34-Tarifa título pago retaguarda"},
    {35, "35-Tarifa título pago subcentro"},
    {36, "36-Tarifa título pago cartão de crédito"},
    {37, "37-Tarifa título pago compensação eletrônica"},
    {38, "38-Tarifa título baixado pago em cartório"},
    {39, "39-Tarifa título baixado acerto banco"},
    {40, "40-Baixa registro em duplicidade"},
    {41, "41-Tarifa título baixado decurso de prazo"},
    {42, "42-Tarifa título baixado judicialmente"},
    {43, "43-Tarifa título baixado via remessa"},
    {44, "44-Tarifa título baixado rastreamento"},
    {45, "45-Tarifa título baixado conforme pedido"},
    {46, "46-Tarifa título baixado protestado"},
    {47, "47-Tarifa título baixado para devolução"},
    {48, "48-Tarifa título baixado franco de pagamento"},
    {49, "49-Tarifa título baixado sustado/retirado de cartório"},
    {50, "50-Tarifa título baixado sustado sem remessa a cartório"},
    {51, "51-Tarifa título transferido para desconto"},
    {52, "52-Cobrado baixa manual"},
    {53, "53-Baixa por acerto cliente"},
    {54, "54-Tarifa baixa por contabilidade"},
    {55, "55-Tarifa tentativa de consulta de débito automático"},
    {56, "56-Tarifa crédito on-line"},
    {57, "57-Tarifa registro/pagamento Bradesco Net Empresa"},
    {58, "58-Tarifa emissão papeleta"},
    {59, "59-Tarifa fornecimento papeleta semipreenchida"},
    {60, "60-Acondicionador de papeletas (RPB)"},
    {61, "61-Acondicionador de papeletas (RPB) personalizado"},
    {62, "62-Papeleta formulário branco"},
    {63, "63-Formulário A4 serrilhado"},
    {64, "64-Fornecimento de softwares de transmissão"},
    {65, "65-Fornecimento de softwares de consulta"},
    {66, "66-Fornecimento de microcomputador completo"},
    {67, "67-Fornecimento de modem"},
    {68, "68-Fornecimento de máquinas ópticas"},
    {69, "69-Fornecimento de impressoras"},
    {70, "70-Reativação de título"},
    {71, "71-Alteração de produto negociado"},
    {72, "72-Tarifa emissão de contra-recibo"},
    {73, "73-Tarifa emissão segunda via de papeleta"},
    {74, "74-Tarifa regravação de arquivo retorno"},
    {75, "75-Arquivo retorno extrato de posição"},
    {76, "76-Arquivo retorno segunda via de papeleta"},
    {77, "77-Tarifa de transmissão de arquivo retorno"},
    {78, "78-Tarifa de envio de aviso ao pagador"},
    {79, "79-Tarifa de envio de e-mail ao pagador"},
    {80, "80-Tarifa de envio de SMS ao pagador"},
    {81, "81-Tarifa de alteração de dados do pagador"},
    {82, "82-Tarifa de alteração de seu número"},
    {83, "83-Tarifa de alteração do controle do participante"},
    {84, "84-Tarifa de alteração de outros dados"},
    {85, "85-Sem uso"},
    {86, "86-Tarifa de débito automático"},
    {87, "87-Tarifa de cadastro de débito automático"},
    {88, "88-Tarifa de rateio de crédito"},
    {89, "89-Tarifa de cancelamento de rateio de crédito"},
    {90, "90-Tarifa de negativação"},
    {91, "91-Tarifa de exclusão de negativação"},
    {92, "92-Tarifa de protesto para fins falimentares"},
    {93, "93-Tarifa de transferência de carteira"},
    {94, "94-Tarifa de título DDA"},
    {95, "95-Tarifa de manutenção de título DDA"},
    {96, "96-Tarifa de título pago via PIX"},
    {97, "97-Tarifa de registro com QR Code PIX"},
    {98, "98-Tarifa de alteração de QR Code PIX"},
    {99, "99-Tarifa de baixa de QR Code PIX"},
    {100, "100-Tarifa de título pago em correspondente"},
    {101, "101-Tarifa de título pago em casa lotérica"},
    {102, "102-Tarifa de título pago no autoatendimento"},
    {103, "103-Tarifa de título pago em outro banco"},
    {104, "104-Tarifa de consulta de título"},
    {105, "105-Tarifa de segunda via de boleto"},
    {106, "106-Tarifa de impressão de boleto pelo banco"},
    {107, "107-Tarifa de postagem de boleto"},
    {110, "110-Tarifa reg/pagto Bradesco Expresso"},
};

// Reason texts for toRetornoRegistroConfirmado. Letter codes such as P1 do not parse as numbers,
// so they arrive here as 999 and find nothing. They are then matched against kPix by their text.
const MotivoTexto kRegistroConfirmado[] = {
    {0, "00-Ocorrencia aceita"},
    {1, "01-Codigo do Banco invalido"},
    {4, "04-Codigo do movimento nao permitido para a carteira"},
    {15, "15-Caracteristicas da cobranca incompativeis"},
    {17, "17-Data de vencimento anterior a data de emissao"},
    {21, "21-Especie do titulo invalido"},
    {24, "24-Data da emissao invalida"},
    {38, "38-Prazo para protesto/negativacao invalido"},
    {39, "39-Pedido para protesto/negativacao nao permitido para o titulo"},
    {43, "43-Prazo para baixa e devolucao invalido"},
    {45, "45-Nome do pagador invalido"},
    {46, "46-Tipo/numero de inscricao do pagador invalidos"},
    {47, "47-Endereco do pagador nao informado"},
    {48, "48-CEP invalido"},
    {50, "50-CEP referente a banco correspondente"},
    {53, "53-Numero de inscricao do pagador/avalista invalidos (CPF/CNPJ)"},
    {54, "54-Pagador/avalista nao informado"},
    {67, "67-Débito automático agendado"},
    {68, "68-Debito nao agendado - erro nos dados de remessa"},
    {69, "69-Debito nao agendado - pagador nao consta no cadastro de autorizante"},
    {70, "70-Debito nao agendado - beneficiario nao autorizado pelo pagador"},
    {71, "71-Debito nao agendado - beneficiario nao participa da modalidade de debito automatico"},
    {72, "72-Debito nao agendado - codigo de moeda diferente de R$"},
    {73, "73-Debito nao agendado - data de vencimento invalida"},
    {75, "75-Debito nao agendado - tipo do numero de inscricao do pagador debitado invalido"},
    {76, "76-Pagador eletronico DDA"},
    {86, "86-Seu numero do documento invalido"},
    {89, "89-Email pagador nao enviado - Titulo com debito automatico"},
    {90, "90-Email pagador nao enviado - Titulo de cobranca sem registro"},
};

// Pairs a non-numeric reason code with its text. Matching is by trimmed text because these codes
// cannot go through toInt.
struct CodigoTextoPix {
    const char* codigo;
    const char* texto;
};

// PIX registration reasons, consulted only for toRetornoRegistroConfirmado and only after the
// numeric table gave no text. Worked case: reason "P2" fails toInt, becomes 999 and finds no entry
// in kRegistroConfirmado. It then matches "P2" here and yields "P2-Registrado sem QR CODE PIX".
const CodigoTextoPix kPix[] = {
    {"P1", "P1-Registrado com QR CODE PIX"},
    {"P2", "P2-Registrado sem QR CODE PIX"},
    {"P3", "P3-Chave Pix Inválida"},
    {"P4", "P4-Chave Pix sem Cadastro no DICT"},
    {"P5", "P5-Chave Pix não Compatível CNPJ/CPF ou Agência/Conta Informada"},
    {"P6", "P6-Identificador (TXID) em Duplicidade"},
    {"P7", "P7-Identificador (TXID) Inválido ou Não Encontrado"},
    {"P8", "P8-Alteração Não Permitida - QR CODE concluído, removido pelo PSP ou removido pelo usuário recebedor"},
};

// Reason texts for toRetornoRegistroRecusado, looked up by number like the other reason tables.
const MotivoTexto kRegistroRecusado[] = {
    {2, "02-Codigo do registro detalhe invalido"},
    {3, "03-Codigo da ocorrencia invalida"},
    {4, "04-Codigo de ocorrencia nao permitida para a carteira"},
    {5, "05-Codigo de Ocorrencia nao numerico"},
    {7, "Agencia/conta/digito invalido"},
    {8, "Nosso numero invalido"},
    {9, "Nosso numero duplicado"},
    {10, "Carteira invalida"},
    {13, "Identificacao da emissao do boleto invalida"},
    {16, "Data de vencimento invalida"},
    {18, "Vencimento fora do prazo de operacao"},
    {20, "Valor do titulo invalido"},
    {21, "Especie do titulo invalida"},
    {22, "Especie nao permitida para a carteira"},
    {24, "Data de emissao invalida"},
    {28, "Codigo do desconto invalido"},
    {38, "Prazo para protesto/negativacao invalido"},
    {44, "Agencia beneficiario nao prevista"},
    {45, "Nome do pagador nao informado"},
    {46, "Tipo/numero de inscricao do pagador invalidos"},
    {47, "Endereco do pagador nao informado"},
    {48, "CEP invalido"},
    {50, "CEP irregular - banco correspondente"},
    {63, "Entrada para titulo ja cadastrado"},
    {65, "Limite excedido"},
    {66, "Numero autorizacao inexistente"},
    {68, "Debito nao agendado - erro nos dados de remessa"},
    {69, "Debito nao agendado - pagador nao consta no cadastro de autorizante"},
    {70, "Debito nao agendado - beneficiario nao autorizado pelo pagador"},
    {71, "Debito nao agendado - beneficiario nao participa do debito automatico"},
    {72, "Debito nao agendado - codigo de moeda diferente de R$"},
    {73, "Debito nao agendado - data de vencimento invalida"},
    {74, "Debito nao agendado - Conforme seu pedido titulo nao registrado"},
    {75, "Debito nao agendado - tipo de numero de inscricao do debitado invalido"},
};

// Linear search by code. The array reference lets N be deduced, so each table is passed by name.
// It returns a pointer into the static table, or nullptr when the code is absent; if a code
// repeated, the first entry would win.
template <std::size_t N>
const CodigoTipo* porCodigo(const CodigoTipo (&t)[N], int codigo) {
    for (const CodigoTipo& c : t)
        if (c.codigo == codigo) return &c;
    return nullptr;
}

// Reverse search by kind, used to build codes. The first entry with that kind wins, and nullptr
// tells the caller to try the next table.
template <std::size_t N>
const CodigoTipo* porTipo(const CodigoTipo (&t)[N], TRIRiTipoOcorrencia tipo) {
    for (const CodigoTipo& c : t)
        if (c.tipo == tipo) return &c;
    return nullptr;
}

// Runs a base reader so that a file it cannot read leaves no title behind.
template <typename F>
void lerInteiro(TRIRiBoleto& comp, F&& ler) {
    // Only ERIRiBoletoException is caught. The titles read so far are dropped and the same
    // exception object is rethrown. Any other exception passes through without clearing the list.
    try {
        ler();
    } catch (const ERIRiBoletoException&) {
        comp.ListadeBoletos().Clear();
        throw;
    }
}

}  // namespace

void TRIRiBancoBradesco::LerRetorno400(const QStringList& ARetorno) {
    // The empty test comes first, so ARetorno[0] is never read on an empty list. The CNAB 400
    // header carries the bank number at columns 77-79 (mid(76, 3)), and it is compared with
    // fpNumero, 237.
    if (ARetorno.isEmpty() || NumeroRetorno(ARetorno[0].mid(76, 3), -1) != fpNumero) retornoDeOutroBanco();
    // Line lengths are checked against 400 ahead of the base reader, so no title is read from a
    // file whose lines have the wrong size.
    ConferirLinhasRetorno(ARetorno, 400);
    // The base reader runs inside lerInteiro, so a read error clears the titles already added and
    // the error reaches the caller.
    lerInteiro(boleto(), [&] { TRIRiBancoClass::LerRetorno400(ARetorno); });
}

void TRIRiBancoBradesco::LerRetorno240(const QStringList& ARetorno) {
    // CNAB 240 puts the bank number in the first three columns of the header. Otherwise the steps
    // follow the same order as LerRetorno400, with lines checked against 240.
    if (ARetorno.isEmpty() || NumeroRetorno(ARetorno[0].left(3), -1) != fpNumero) retornoDeOutroBanco();
    ConferirLinhasRetorno(ARetorno, 240);
    lerInteiro(boleto(), [&] { TRIRiBancoClass::LerRetorno240(ARetorno); });
}

void TRIRiBancoBradesco::LerRetorno400Transacao4(TRIRiTitulo& titulo, const QString& ALinha) {
    // The base reader takes its own fields from the type-4 line first. This layout then reads the
    // PIX data from the same line.
    TRIRiBancoClass::LerRetorno400Transacao4(titulo, ALinha);
    // The QR URL sits in columns 29-105 (77 characters) and the transaction id in columns 106-140
    // (35 characters). Both have their padding trimmed.
    const QString url = ALinha.mid(28, 77).trimmed();
    const QString txId = ALinha.mid(105, 35).trimmed();
    // The dynamic QR code is set only when both fields are non-blank. A line with either field
    // blank leaves the title's QR code as the base reader left it.
    if (!url.isEmpty() && !txId.isEmpty()) titulo.QrCode().PIXQRCodeDinamico(url, txId, titulo);
}

TRIRiTipoOcorrencia TRIRiBancoBradesco::CodOcorrenciaToTipo(int CodOcorrencia) {
    // The table is chosen by the component's remittance layout setting, not by the file being
    // read. Example: code 15 gives toRetornoBaixadoFrancoPagamento under c240 and
    // toRetornoLiquidadoEmCartorio otherwise.
    const CodigoTipo* c = boleto().LayoutRemessa() == c240 ? porCodigo(kCodigos240, CodOcorrencia)
                                                           : porCodigo(kCodigos400, CodOcorrencia);
    if (!c) c = porCodigo(kCodigosComuns, CodOcorrencia);
    // A code found neither in the layout table nor in the shared one, such as 99, becomes
    // toRetornoOutrasOcorrencias.
    return c ? c->tipo : toRetornoOutrasOcorrencias;
}

// Reverse of CodOcorrenciaToTipo over the same tables in the same order. A kind present in both a
// layout table and the shared one takes the layout's number.
QString TRIRiBancoBradesco::TipoOcorrenciaToCod(TRIRiTipoOcorrencia TipoOcorrencia) {
    const CodigoTipo* c = boleto().LayoutRemessa() == c240 ? porTipo(kCodigos240, TipoOcorrencia)
                                                           : porTipo(kCodigos400, TipoOcorrencia);
    if (!c) c = porTipo(kCodigosComuns, TipoOcorrencia);
    // Codes are zero-padded to two characters, so 6 becomes "06". A kind that no table holds gets
    // "02".
    return c ? QString::number(c->codigo).rightJustified(2, u'0') : QStringLiteral("02");
}

QString TRIRiBancoBradesco::TipoOcorrenciaToDescricao(TRIRiTipoOcorrencia TipoOcorrencia) {
    // Descriptions go from kind to code to text, so they follow the same layout choice and the
    // same "02" fallback as TipoOcorrenciaToCod. For example, toRetornoBaixadoInstAgencia under
    // c240 gets code 02 and the text "02-Entrada Confirmada".
    const int codigo = TipoOcorrenciaToCod(TipoOcorrencia).toInt();
    QString texto = boleto().LayoutRemessa() == c240 ? TextoDoCodigo(kTextos240, codigo)
                                                     : TextoDoCodigo(kTextos400, codigo);
    if (texto.isEmpty()) texto = TextoDoCodigo(kTextosComuns, codigo);
    return texto;
}

QString TRIRiBancoBradesco::CodMotivoRejeicaoToDescricao(TRIRiTipoOcorrencia TipoOcorrencia,
                                                         const QString& CodMotivo) {
    // A reason that is not a whole number after trimming (a PIX code, letters or blank) is keyed
    // as 999. No reason table holds 999, so such a reason gets no numeric text.
    bool numerico = false;
    const int n = CodMotivo.trimmed().toInt(&numerico);
    const int motivo = numerico ? n : 999;
    QString texto;
    switch (TipoOcorrencia) {
    // For these three kinds only the text code P8 has a description. Any numeric reason leaves
    // texto empty and ends in the generic text.
    case toRetornoAbatimentoCancelado:
    case toRetornoAbatimentoConcedido:
    case toRetornoVencimentoAlterado:
        // The match is on the trimmed text, so " P8" also counts. This P8 wording differs from the
        // kPix entry, which is used only for confirmed registrations.
        if (CodMotivo.trimmed() == QLatin1String("P8"))
            texto = QStringLiteral("P8-Alteração não Permitida - QR CODE Pago ou Cancelado");
        break;
    case toRetornoBaixadoInstAgencia: texto = TextoDoCodigo(kBaixadoInstAgencia, motivo); break;
    case toRetornoBaixadoViaArquivo: texto = TextoDoCodigo(kBaixadoViaArquivo, motivo); break;
    case toRetornoBaixaRejeitada: texto = TextoDoCodigo(kBaixaRejeitada, motivo); break;
    case toRetornoDesagendamentoDebitoAutomatico: texto = TextoDoCodigo(kDesagendamento, motivo); break;
    case toRetornoEntradaRejeitaCEPIrregular: texto = TextoDoCodigo(kCepIrregular, motivo); break;
    case toRetornoLiquidado: texto = TextoDoCodigo(kLiquidado, motivo); break;
    case toRetornoLiquidadoAposBaixaOuNaoRegistro:
    case toRetornoLiquidadoEmCartorio: texto = TextoDoCodigo(kLiquidadoCartorio, motivo); break;
    case toRetornoOcorrenciasDoSacado: texto = TextoDoCodigo(kOcorrenciasPagador, motivo); break;
    case toRetornoAlteracaoOutrosDadosRejeitada: texto = TextoDoCodigo(kOutrosDadosRejeitada, motivo); break;
    case toRetornoComandoRecusado: texto = TextoDoCodigo(kComandoRecusado, motivo); break;
    case toRetornoDebitoTarifas: texto = TextoDoCodigo(kTarifas, motivo); break;
    case toRetornoRegistroConfirmado:
        texto = TextoDoCodigo(kRegistroConfirmado, motivo);
        // PIX codes are tried only after the numeric table fails, so a numeric reason listed in
        // kRegistroConfirmado is never replaced by a PIX text.
        if (texto.isEmpty())
            for (const CodigoTextoPix& p : kPix)
                if (CodMotivo.trimmed() == QLatin1String(p.codigo)) texto = QString::fromUtf8(p.texto);
        break;
    case toRetornoRegistroRecusado: texto = TextoDoCodigo(kRegistroRecusado, motivo); break;
    // Kinds without a case here, such as toRetornoTituloEmSer, get no specific text.
    default: break;
    }
    // The fallback keeps the reason as received, untrimmed. For example, reason "99" on
    // toRetornoLiquidado gives "99 - Outros Motivos".
    return texto.isEmpty() ? CodMotivo + QStringLiteral(" - Outros Motivos") : texto;
}

}  // namespace zc::boletos
